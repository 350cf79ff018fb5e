// Identifier texts from a CIM client, one per input line, read as a device's
// "SEDeviceID" and as a chunk's "DeviceID" and "PoolId": each is either read
// into numbers in range or refused, and a refused chunk list appends nothing.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "CIM_Providers/access/instances/ChunkInstances.h"
#include "CIM_Providers/access/instances/DeviceHelpers.h"

using namespace qel::cim::access;

namespace {

CIMProperty text(const char* name, const std::string& value) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), true, PDT_STRING, true);
}

// Lets addChunkDetails build the chunk first, then overwrites its two identifiers with raw input
// text. Both properties must exist by then, since the lookups are dereferenced directly.
CIMInstance chunkWith(const std::string& deviceId, const std::string& poolId) {
  rezCIMInstanceWrapper chunk;
  addChunkDetails(chunk, _pdiskIdf{0, 0, 0}, 1, 0, 1, static_cast<qel::EnumChunkType>(0), 0,
                  static_cast<qel::EnumChunkState>(0), 0, 0);
  chunk.getPropertyByName("DeviceID")->mutableStringValue().m_data = {deviceId};
  chunk.getPropertyByName("PoolId")->mutableStringValue().m_data = {poolId};
  return chunk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<std::string> texts;
  // Splits at newlines only, so NUL bytes stay inside a text and a blank line gives an empty one.
  for (std::string line; std::getline(lines, line);) texts.push_back(line);
  std::vector<CIMInstance> chunks;
  for (size_t i = 0; i < texts.size(); ++i) {
    CIMInstance device;
    device.addProperty(text("SEDeviceID", texts[i]));
    // Starting at -1 lets the check below see that a refused text left adapterId untouched.
    _pdiskIdf id{-1, -1, -1};
    const uint32_t result = getPdiskIdfFromCI(device, id);
    if (result == 0 && (id.adapterId < 0 || id.adapterId > 0xffff || id.channelId < 0 || id.deviceId < 0)) abort();
    if (result != 0 && (result != 18 || id.adapterId != -1)) abort();
    // Each text also serves as the previous chunk's PoolId: lines A, B, C give the pairs (A, B),
    // (B, C) and (C, "0_1").
    chunks.push_back(chunkWith(texts[i], i + 1 < texts.size() ? texts[i + 1] : "0_1"));
  }
  std::vector<qel::ChunkSpec> specs;
  const uint32_t result = rezutGetChunkSpecFromCimInst(chunks, specs);
  if (result == 4) {
    if (!specs.empty()) abort();
    return 0;
  }
  // Any result but 4 must be 0 with one spec per chunk. Empty input passes either way, as both
  // lists are then empty.
  if (result != 0 || specs.size() != chunks.size()) abort();
  for (const qel::ChunkSpec& spec : specs) {
    if (spec.channelID >= 0x7fffffff || spec.deviceID >= 0x7fffffff || spec.logicalID >= 0x7fffffff) abort();
  }
  return 0;
}
