#pragma once
// RaidSupportInfo: one RAID level a controller offers, with its stripe-size
// range, member counts, dedicated spares and the levels a logical drive of it
// can be expanded (its own level) or morphed into.

#include <cstdint>
#include <vector>

#include "RaidLib/Util/EnumRaidLevel.h"

STOR_NAMESPACE_BEGIN

class RaidSupportInfo {
 public:
  EnumRaidLevel raidLevel = RAID_UNKNOWN;
  uint32_t minStripeSize = 1;
  uint32_t maxStripeSize = 1;
  int64_t minMemberCount = 0;
  int64_t maxMemberCount = 0;
  int64_t maxDedicatedSpares = 0;
  std::vector<EnumRaidLevel> migrationLevels;
};

STOR_NAMESPACE_END
