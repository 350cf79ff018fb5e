// What a client puts into the pool and logical-drive methods: chunk texts,
// InPools and InExtents entries and setting identifiers, through their
// readers; and the numbers of a request (size, drive count, levels) through
// the creation engine's free-space search over a fixed controller and the
// migration engine's capacity arithmetic. A reader that accepts a text gives
// exactly what the text says; no number makes the arithmetic divide by zero
// or read past a table (the sanitizers watch).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CIM_Providers/access/creation/ChunkSpecText.h"
#include "CIM_Providers/access/creation/PathEntries.h"
#include "CIM_Providers/access/creation/StorLibCreate.h"
#include "CIM_Providers/access/creation/StorLibModify.h"
#include "RaidLib/Util/LogicalDriveSpec.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "tests/support/ConfigurationTree.h"

using namespace qel::cim::access;
using namespace qel;

namespace {

// One controller with four drives on channel 0, two of them with chunks.
const char kTree[] =
    "<System typeName=\"System\" attachmentType=\"none\"><Controller typeName=\"Adapter\" attachmentType=\"none\" "
    "storlibType=\"9\" controllerID=\"0\" controllerType=\"1280\" controllerStatus=\"0\" reservedInBeginning=\"16\" "
    "reservedInEnd=\"32\"><Channel typeName=\"SASChannel\" attachmentType=\"none\" storlibType=\"9\" "
    "controllerID=\"0\" channelID=\"0\" channelType=\"4\" type=\"sas\">"
    "<HardDrive typeName=\"HardDrive\" attachmentType=\"none\" storlibType=\"9\" controllerID=\"0\" channelID=\"0\" "
    "deviceID=\"0\" deviceType=\"0\" vendor=\"V\" model=\"M\" serialNumber=\"S0\" firmwareLevel=\"1\" fruNumber=\"\" "
    "state=\"0\" interfaceType=\"4\" size=\"100000000\" taskInProgress=\"false\">"
    "<Chunk typeName=\"Chunk\" attachmentType=\"none\" storlibType=\"9\" controllerID=\"0\" channelID=\"0\" "
    "deviceID=\"0\" chunkID=\"1000\" consumerLogicalID=\"1\" startSector=\"1000\" numSectors=\"5000\" reserved=\"0\" "
    "group=\"0\" groupPosition=\"0\" groupSize=\"1\" chunkType=\"1\" chunkState=\"0\" startBlock=\"1000\" "
    "numBlocks=\"5000\" groupNum=\"0\"/></HardDrive>"
    "<HardDrive typeName=\"HardDrive\" attachmentType=\"none\" storlibType=\"9\" controllerID=\"0\" channelID=\"0\" "
    "deviceID=\"1\" deviceType=\"0\" vendor=\"V\" model=\"M\" serialNumber=\"S1\" firmwareLevel=\"1\" fruNumber=\"\" "
    "state=\"0\" interfaceType=\"4\" size=\"3000000000\" taskInProgress=\"false\"/>"
    "<HardDrive typeName=\"HardDrive\" attachmentType=\"none\" storlibType=\"9\" controllerID=\"0\" channelID=\"0\" "
    "deviceID=\"2\" deviceType=\"0\" vendor=\"V\" model=\"M\" serialNumber=\"S2\" firmwareLevel=\"1\" fruNumber=\"\" "
    "state=\"0\" interfaceType=\"4\" size=\"8192\" taskInProgress=\"false\"/>"
    "<HardDrive typeName=\"HardDrive\" attachmentType=\"none\" storlibType=\"9\" controllerID=\"0\" channelID=\"0\" "
    "deviceID=\"3\" deviceType=\"0\" vendor=\"V\" model=\"M\" serialNumber=\"S3\" firmwareLevel=\"1\" fruNumber=\"\" "
    "state=\"0\" interfaceType=\"4\" size=\"18446744073709551615\" taskInProgress=\"false\"/>"
    "</Channel></Controller></System>";

// Takes up to eight bytes off the front of the input and moves both the pointer and the size past
// them, so successive calls read successive numbers. When fewer than eight bytes are left, the
// rest of the value stays zero: on a little-endian machine the bytes 01 02 give 513, and an
// exhausted input gives 0.
uint64_t take64(const uint8_t*& data, size_t& size) {
  uint64_t value = 0;
  const size_t n = size < 8 ? size : 8;
  std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

// Offers the same text to every reader in turn, as one may accept what another refuses. A refused
// text is no failure: the conditions look at the outputs only after the reader has returned true.
void readTexts(const std::string& text) {
  ChunkSpec chunk;
  if (parseChunkSpecText(text, chunk)) {
    // Seven fields were there, and a free-space chunk keeps its drive.
    size_t commas = 0;
    // Adds one for each comma, as the comparison converts to 0 or 1; seven fields have six
    // separators.
    for (char c : text) commas += c == ',';
    if (commas != 6) std::abort();
    if (chunk.logicalID == 0x7fffffffUL && (chunk.channelID > 0x7fffffffUL || chunk.deviceID > 0x7fffffffUL))
      std::abort();
  }
  std::string a, b, c;
  if (readInPoolEntry(text, a, b) && a.empty()) std::abort();
  if (readExtentEntry(text, a, b, c) && a.empty()) std::abort();
  if (goalControllerText(text, a) && (a.empty() || a.size() > 5)) std::abort();
  uint16_t number = 0;
  if (serviceController(text, a, number) && a.empty()) std::abort();
}

// The first sixteen bytes give two numbers, and up to six more name the chunks' drives. The
// request's other values are cut from different bit positions of the second number, so a short
// input still runs, with zeros.
void runArithmetic(const uint8_t* data, size_t size) {
  // Built on the first call and kept for later inputs, so whatever is set on the adapter carries
  // over from one input to the next.
  static testsupport::ConfigurationTree tree(kTree);
  Adapter* adapter = tree.system.getAdapter(0);
  const uint64_t chunkSize = take64(data, size);
  const uint64_t numbers = take64(data, size);
  const auto level = static_cast<EnumRaidLevel>(numbers % 21);
  // Ranges from 0 to 39, so a request for no drives at all is tried too.
  const auto driveCount = static_cast<uint32_t>((numbers >> 8) % 40);
  LogicalDriveSpec spec;
  // The remainder is 0 to 4 while the tree has devices 0 to 3, so a chunk may name an absent
  // drive, and drives may repeat: bytes 7, 7, 9 give 2, 2, 4.
  for (size_t i = 0; i < size && i < 6; ++i)
    spec.addChunk(0, data[i] % 5, 0, 0, 0, static_cast<EnumChunkType>(0));
  // A separate variable for the search, so that the capacity calculation below still gets the size
  // as it was read.
  uint64_t chunk = chunkSize;
  // Set for every input because the adapter outlives it; the value is zero exactly when bit 16 of
  // the number is clear.
  adapter->setFeature(feat64BitLBA, static_cast<int>(numbers >> 16) % 2);
  if (StorLibCreate::getInstance()->findChunkSpace(adapter, spec, chunk, level, driveCount) == 0) {
    for (const ChunkSpec& c : spec.chunks)
      if (c.count != chunk) std::abort();
  }
  StorLibModify* modify = StorLibModify::getInstance();
  uint64_t capacity = 0;
  const uint64_t drives = (numbers >> 24) % 40;
  modify->calculateMaxDataSize(chunkSize, drives, level, (numbers >> 32) % 5, capacity);
  // The third argument is deliberately left unreduced and can reach 16777215, the largest value of
  // the 24 bits that remain after the shift.
  StorLibModify::isValid_56_65_Morph(level, drives, numbers >> 40, (numbers >> 48) % 64);
  modify->getRLMFeature(level, static_cast<EnumRaidLevel>((numbers >> 56) % 21));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The parity of the first byte picks the half to run, and that byte is not passed on.
  if (data[0] % 2 == 0) {
    readTexts(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  } else {
    runArithmetic(data + 1, size - 1);
  }
  return 0;
}
