#pragma once
// RAID levels of logical drives and of the controller's level records.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

enum EnumRaidLevel : int {
  RAID0 = 0,
  RAID1 = 1,
  RAID1E = 2,
  RAID3 = 3,
  RAID4 = 4,
  RAID5 = 5,
  RAID5E = 6,
  RAID5EE = 7,
  RAID00 = 8,
  RAID10 = 9,
  RAID1E0 = 10,
  RAID50 = 11,
  RAID5E0 = 12,
  SPANNED_VOLUME = 13,
  RAID_VOLUME = 14,
  SIMPLE_VOLUME = 15,
  RAID6 = 16,
  RAID60 = 17,
  RAID6RS = 18,
  RAID60RS = 19,
  RAID_UNKNOWN = 0x7fffffff,
};
static_assert(sizeof(EnumRaidLevel) == 4, "EnumRaidLevel is a 32-bit enumeration");

STOR_NAMESPACE_END
