#pragma once
// The smallest number of member drives a logical drive of each RAID level
// is created with.

#include "RaidLib/Util/EnumRaidLevel.h"

STOR_NAMESPACE_BEGIN

inline unsigned minimumDriveCount(EnumRaidLevel level) {
  switch (level) {
    case SIMPLE_VOLUME:
      return 1;
    case RAID1E:
    case RAID3:
    case RAID4:
    case RAID5:
      return 3;
    case RAID5E:
    case RAID5EE:
    case RAID10:
    case RAID6:
    case RAID6RS:
      return 4;
    case RAID1E0:
    case RAID50:
      return 6;
    case RAID60:
    case RAID60RS:
      return 8;
    default:
      return 2;
  }
}

STOR_NAMESPACE_END
