// Which RAID levels a controller offers and the minimum drive and chunk
// counts of each level.
#include "CIM_Providers/framework/CommonFunctions.h"
#include "RaidLib/Util/RaidLevelMinimums.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"

// Maps a RAID level to a controller feature, to the level of its sub-arrays, to a minimum count or
// to redundancy figures, and keeps no state. The minimums themselves come from minimumDriveCount;
// the code here picks the level to ask about and, for some spanned levels, multiplies by the
// number of sub-arrays. Only the feature lookup consults the adapter.
CIM_FWF_NAMESPACE_BEGIN

using namespace STORLIB_NS;

namespace {

struct LevelFeature {
  EnumRaidLevel level;
  FeatureEnum feature;
};

// The controller's feature flag for each level it may offer.
constexpr LevelFeature kLevelFeatures[] = {
    {RAID0, featRaid0}, {RAID1, featRaid1},     {RAID1E, featRaid1E},   {RAID4, featRaid4},
    {RAID5, featRaid5}, {RAID5EE, featRaid5EE}, {RAID10, featRaid10},   {RAID50, featRaid50},
    {RAID6, featRaid6}, {RAID60, featRaid60},   {RAID6RS, featRaid6RS}, {RAID60RS, featRaid60RS},
};

bool isVolumeLevel(EnumRaidLevel level) {
  return level == SPANNED_VOLUME || level == RAID_VOLUME || level == SIMPLE_VOLUME;
}

// A spanned level built of sub-arrays of another level.
bool spannedMemberLevel(EnumRaidLevel level, EnumRaidLevel& member) {
  switch (level) {
    case RAID00:
      member = RAID0;
      return true;
    case RAID10:
      member = RAID1;
      return true;
    case RAID1E0:
      member = RAID1E;
      return true;
    case RAID50:
      member = RAID5;
      return true;
    case RAID60:
      member = RAID6;
      return true;
    case RAID60RS:
      member = RAID6RS;
      return true;
    default:
      return false;
  }
}

}  // namespace

// Any non-zero feature value counts as valid; a caller that needs the value itself uses
// raidLevelFeatureValue.
bool CommonFunctions::isValidRAIDLevel(Adapter* adapter, EnumRaidLevel level) {
  return raidLevelFeatureValue(adapter, level) != 0;
}

int CommonFunctions::raidLevelFeatureValue(Adapter* adapter, EnumRaidLevel level) {
  // Volume levels depend on no feature flag, so they yield 1 even when the adapter is null.
  if (isVolumeLevel(level)) return 1;
  for (const LevelFeature& entry : kLevelFeatures) {
    if (entry.level != level) continue;
    // A null adapter reads as a feature value of 0, so the level counts as not offered.
    return adapter != nullptr ? adapter->getFeature(entry.feature) : 0;
  }
  return 0;
}

unsigned CommonFunctions::getMinimumDriveCount(EnumRaidLevel level) { return minimumDriveCount(level); }

unsigned CommonFunctions::getMinimumSubArrayDriveCount(EnumRaidLevel level) {
  // The level itself is the default, because spannedMemberLevel leaves member untouched for a
  // level without sub-arrays: RAID50 asks for the RAID5 minimum, RAID5 for its own.
  EnumRaidLevel member = level;
  spannedMemberLevel(level, member);
  return getMinimumDriveCount(member);
}

unsigned CommonFunctions::getMinChunks(EnumRaidLevel level, unsigned subArrays) {
  switch (level) {
    case RAID10:
    case RAID50:
    case RAID60:
    case RAID60RS:
      // If the RAID5 minimum is 3, RAID50 with 2 sub-arrays needs 2 * 3 = 6 chunks; subArrays has
      // no effect on levels that take the default branch.
      return subArrays * getMinimumSubArrayDriveCount(level);
    default:
      return getMinimumDriveCount(level);
  }
}

// Takes the plain level number, not an EnumRaidLevel. For an unlisted number it returns false and
// leaves both outputs as they were.
bool CommonFunctions::getRedundancy(unsigned level, uint16_t& dataRedundancy, uint16_t& parityRedundancy) {
  switch (level) {
    case 0:
      dataRedundancy = 0;
      parityRedundancy = 0;
      return true;
    case 1:
      dataRedundancy = 1;
      parityRedundancy = 1;
      return true;
    case 5:
      dataRedundancy = 0;
      parityRedundancy = 1;
      return true;
    case 6:
      dataRedundancy = 0;
      parityRedundancy = 2;
      return true;
    default:
      return false;
  }
}

bool CommonFunctions::IsPdNotConfigured(int, unsigned) { return false; }

CIM_FWF_NAMESPACE_END
