/*
 * Turns a level number into its display text by table index, once special and out-of-range numbers
 * are dealt with. The results are string literals, which callers must not free.
 */
#include "CIM_Providers/hhr/settings/RaidLevelName.h"

#include <array>

#include "RaidLib/Util/EnumRaidLevel.h"

HHR_NAMESPACE_BEGIN

namespace {

// Indexed by level; the levels 0-19 are contiguous.
constexpr std::array<const char*, 20> kNames = {"RAID 0",        "RAID 1",  "RAID 1E",  "RAID 3",         "RAID 4",
                                                "RAID 5",        "RAID 5E", "RAID 5EE", "RAID 00",        "RAID 10",
                                                "RAID 1E0",      "RAID 50", "RAID 5E0", "SPANNED VOLUME", "RAID VOLUME",
                                                "SIMPLE VOLUME", "RAID 6",  "RAID 60",  "RAID 6RS",       "RAID 60RS"};

// Stops the build when the last level and the table size drift apart; the order of the names is
// not checked.
static_assert(STORLIB_NS::RAID60RS + 1 == kNames.size(), "one name per level 0-19");

}  // namespace

const char* raidLevelName(uint32_t level, SimpleVolumeWording wording) {
  // Must precede the range check, which would call 2147483647 invalid.
  if (level == static_cast<uint32_t>(STORLIB_NS::RAID_UNKNOWN)) return "RAID UNKNOWN";
  // Level 19 still finds "RAID 60RS"; 20 is the first one refused.
  if (level >= kNames.size()) return "INVALID RAID LEVEL";
  if (level == STORLIB_NS::SIMPLE_VOLUME && wording == SimpleVolumeWording::RaidSimple) return "RAID SIMPLE VOLUME";
  return kNames[level];
}

HHR_NAMESPACE_END
