#include "sim/machine/SimFibRules.h"

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kPayloadSizeExtra = 48;
constexpr uint32_t kMaxPayload = 1984;
constexpr uint32_t kHighestComponent = 9;

bool knownStateFlags(uint32_t flags) { return flags == 0x100001u || flags == 0x1u || flags == 0x21u; }

// The Size a fixed command is always sent with; 0 for commands without one.
uint32_t fixedSize(uint16_t command) {
  switch (command) {
    case 300:  // NVRAM request
      return 56;
    case 701:
      return 12;
    case 703:
    case 704:
    case 706:
    case 707:
    case 708:
    case 803:
    case 906:
      return 4;
    case 907:
      return 2016;
    case 612:  // SAS PHY request
      return 20;
    case 910:  // SAS request block
      return 480;
    case 916:
      return 480;
    default:
      return 0;
  }
}

std::string describe(uint16_t command, const char* field, uint32_t value) {
  return "FIB " + std::to_string(command) + ": " + field + " " + std::to_string(value);
}

}  // namespace

std::string simFibHeaderFault(const unsigned char* fib, uint32_t fibSize) {
  const uint16_t command = recordU16(fib, 4);
  const uint32_t stateFlags = recordU32(fib, 0);
  const uint32_t size = recordU16(fib, 8);
  const uint32_t blockSize = recordU16(fib, 10);
  if (!knownStateFlags(stateFlags)) return describe(command, "StateFlags", stateFlags);
  if (blockSize != fibSize) return describe(command, "FibSize", blockSize);
  // Container sub-commands: the whole data area, or the payload rounded up to 8
  // bytes plus 48 (which may count 16 bytes past a large FIB's data area).
  if (command == 500 && recordU32(fib, kFibHeader) == kContainerConfig) {
    const bool wholeArea = size == fibSize - kFibHeader;
    const bool payloadForm = size >= kPayloadSizeExtra && size % 8 == 0 && size - kPayloadSizeExtra <= kMaxPayload;
    return wholeArea || payloadForm ? std::string() : describe(command, "Size", size);
  }
  if (size > fibSize - kFibHeader) return describe(command, "Size", size);
  const uint32_t expected = fixedSize(command);
  if (expected != 0 && size != expected) return describe(command, "Size", size);
  return std::string();
}

std::string simRevisionFault(const unsigned char* fib) {
  const uint32_t component = recordU32(fib, kFibHeader);
  const uint32_t version = recordU32(fib, kFibHeader + 4);
  if (component == 0 || component > kHighestComponent) return describe(701, "component", component);
  if (version == 0) return describe(701, "version", version);
  return std::string();
}

}  // namespace rezsim
STOR_NAMESPACE_END
