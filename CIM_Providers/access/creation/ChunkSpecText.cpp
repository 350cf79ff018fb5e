/*
 * Cuts a comma-joined text field by field, checks the range of each piece with parseDecimal and
 * copies the seven numbers into a local chunk. The caller's chunk is assigned only at the end, so
 * a refused text leaves it untouched.
 */
#include "CIM_Providers/access/creation/ChunkSpecText.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "CIM_Providers/access/instances/DiskIdentifiers.h"

ACCESS_NAMESPACE_BEGIN

namespace {
constexpr size_t kFields = 7;
constexpr uint64_t kLargestInt = static_cast<uint64_t>(std::numeric_limits<int>::max());
}  // namespace

bool parseChunkSpecText(const std::string& text, STORLIB_NS::ChunkSpec& chunk) {
  std::vector<uint64_t> values;
  size_t start = 0;
  for (size_t field = 0; field < kFields; ++field) {
    const size_t comma = text.find(',', start);
    const bool last = field + 1 == kFields;
    // Only the seventh field may run to the end of the text: six fields fail on the missing comma,
    // and eight fail because a comma still follows the seventh.
    if (last != (comma == std::string::npos)) return false;
    const std::string piece = text.substr(start, last ? std::string::npos : comma - start);
    uint64_t value = 0;
    if (!parseDecimal(piece, field < 5 ? kLargestInt : std::numeric_limits<uint64_t>::max(), value)) return false;
    values.push_back(value);
    start = comma + 1;
  }
  STORLIB_NS::ChunkSpec parsed;
  parsed.channelID = static_cast<unsigned long>(values[0]);
  parsed.type = static_cast<STORLIB_NS::EnumChunkType>(values[1] & 0xffffu);
  parsed.deviceID = static_cast<unsigned long>(values[2]);
  parsed.group = static_cast<unsigned long>(values[3]);
  parsed.count = values[5];
  parsed.start = values[6];
  parsed.setLogicalID(static_cast<unsigned long>(values[4]));
  chunk = parsed;
  return true;
}

ACCESS_NAMESPACE_END
