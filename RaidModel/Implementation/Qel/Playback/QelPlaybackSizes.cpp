// The requested size of a logical drive in sectors and the smallest number of
// member drives of each RAID level.

#include "RaidLib/Util/RaidLevelMinimums.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackPlanner.h"

STOR_NAMESPACE_BEGIN

namespace {

// Every size unit adds this much to the requested size (10 MiB).
constexpr BLOCK_T kSizeSlackSectors = 20480;

// a * b + c in 64 bits; false when it does not fit.
bool fitsMultiplyAdd(BLOCK_T a, BLOCK_T b, BLOCK_T c, BLOCK_T& out) {
  BLOCK_T product = 0;
  if (__builtin_mul_overflow(a, b, &product)) return false;
  return !__builtin_add_overflow(product, c, &out);
}

}  // namespace

bool QelPlaybackPlanner::sizeInSectors(BLOCK_T userSize, int userSizeUnit) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelSystem::sizeInSectors(BLOCK_T userSize, int userSizeUnit)");
  BLOCK_T sectors = 0;
  bool fits = false;
  sizeTooLarge = false;
  switch (userSizeUnit) {
    case 0:  // MB
      fits = fitsMultiplyAdd(userSize, 2048, kSizeSlackSectors, sectors);
      break;
    case 1:  // GB
      fits = fitsMultiplyAdd(userSize, BLOCK_T(1) << 21, kSizeSlackSectors, sectors);
      break;
    case 2:  // TB
      fits = fitsMultiplyAdd(userSize, BLOCK_T(1) << 31, kSizeSlackSectors, sectors);
      break;
    default:
      return false;
  }
  // A size from a saved configuration that wraps around 64 bits would ask
  // for a small drive; refuse it instead.
  if (!fits) {
    sizeTooLarge = true;
    return false;
  }
  requestedSectors = sectors;
  return true;
}

const char* QelPlaybackPlanner::sizeRefusalError() const {
  return sizeTooLarge ? "Input size too large" : "Invalid input size unit";
}

const char* QelPlaybackPlanner::sizeRefusalLine() const {
  return sizeTooLarge ? "Error in creating logical drive due to an input size too large for any drive"
                      : "Error in creating logical drive due to invalid input size unit";
}

UINT QelPlaybackPlanner::getMinimumDriveCount(EnumRaidLevel level) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelSystem::getMinimumDriveCount(EnumRaidLevel raidLevel)");
  return minimumDriveCount(level);
}

STOR_NAMESPACE_END
