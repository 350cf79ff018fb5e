// Chunk "DeviceID" texts from a CIM client, one per input line, turned into a
// logical-drive request: either every instance becomes a chunk on a drive
// with channel and device in range, or the request is refused with 3 and the
// drive count left as it was.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "RaidLib/Util/LogicalDriveSpec.h"

using namespace qel::cim::fwf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<CIMInstance> instances;
  for (std::string line; std::getline(lines, line);) {
    CIMInstance instance("QEL_StorageExtent");
    instance.addCimKeyBinding(
        CIMProperty("DeviceID", CIMValue<std::string>(line, false, false), true, PDT_STRING, false));
    instances.push_back(instance);
  }
  qel::LogicalDriveSpec spec;
  unsigned drives = 12345;
  const int result = CommonFunctions::buildChunkSpec(spec, instances, drives);
  if (result == 3) {
    if (drives != 12345 || spec.chunks.size() >= instances.size()) abort();
    return 0;
  }
  if (result != 0 || spec.chunks.size() != instances.size() || drives > spec.chunks.size()) abort();
  for (const qel::ChunkSpec& chunk : spec.chunks) {
    if (chunk.channelID >= 0x7fffffff || chunk.deviceID >= 0x7fffffff) abort();
  }
  return 0;
}
