/*
 * Translates a logical drive's RAID level and state into display text and CIM status values. Both
 * functions work from their arguments alone, call no library and give every input a result, with a
 * fallback for values they do not list.
 */
#include "CIM_Providers/access/wrappers/LogicalDriveStatus.h"

#include <cstdio>

ACCESS_NAMESPACE_BEGIN

namespace {

using namespace STORLIB_NS;

const char* raidText(EnumRaidLevel level) {
  switch (level) {
    case RAID0:
      return "RAID 0";
    case RAID1:
      return "RAID 1";
    case RAID1E:
      return "RAID 1E";
    case RAID3:
      return "RAID 3";
    case RAID5:
      return "RAID 5";
    case RAID5E:
      return "RAID 5E";
    case RAID5EE:
      return "RAID 5EE";
    case RAID10:
      return "RAID 10";
    case RAID50:
      return "RAID 50";
    case RAID_VOLUME:
      return "RAID VOLUME";
    case SIMPLE_VOLUME:
      return "SIMPLE VOLUME";
    case RAID6:
      return "RAID 6";
    case RAID60:
      return "RAID 60";
    default:
      return "INVALID RAID LEVEL";
  }
}

constexpr int kFree = 0, kOffline = 1, kOkay = 2, kCritical = 3, kMigrating = 4, kSystem = 5,
              kSuboptimalRebuilding = 13;

}  // namespace

void formRaidString(EnumRaidLevel level, char* buffer) {
  // The longest text has 18 characters and fills the 19 bytes with its terminator; a longer one
  // would be cut unless kRaidStringSize grows too.
  std::snprintf(buffer, kRaidStringSize, "%s", raidText(level));
}

void getLogicalOperationalHealthState(EnumLogicalDeviceState state, int, _CimOperationalStatus& status,
                                      _CimHealthState& health, std::string& text) {
  // Compared as a number because one branch takes a range: 2 is optimal, 1 failed, 3, 4 and 6 to
  // 13 degraded, while 0, 5 and values outside 0 to 13 are unknown.
  const int value = static_cast<int>(state);
  if (value == kOkay) {
    status = CIM_OPSTATUS_OK;
    health = CIM_HEALTH_OK;
    text = "Optimal";
  } else if (value == kOffline) {
    status = CIM_OPSTATUS_ERROR;
    health = CIM_HEALTH_CRITICAL_FAILURE;
    text = "Failed";
  } else if (value == kCritical || value == kMigrating || (value > kSystem && value <= kSuboptimalRebuilding)) {
    status = CIM_OPSTATUS_DEGRADED;
    health = CIM_HEALTH_DEGRADED;
    text = "Degraded";
  } else {
    static_assert(kFree == 0, "free, system and unknown states read as unknown");
    status = CIM_OPSTATUS_UNKNOWN;
    health = CIM_HEALTH_UNKNOWN;
    text = "Unknown";
  }
}

ACCESS_NAMESPACE_END
