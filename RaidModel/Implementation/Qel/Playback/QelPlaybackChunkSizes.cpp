// The per-drive chunk size of a logical drive from its requested size, RAID
// level, member count and legs: once for the safety check, which tolerates
// a RAID-6 layout it cannot compute, and once for the re-creation, which
// refuses it with a code.

#include <cstdint>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackPlanner.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackUnits.h"

STOR_NAMESPACE_BEGIN

namespace {

bool isTooSmall(BLOCK_T sectors) { return sectors >= 1 && sectors < kSmallestRequest; }

// ceil(a / b) without the wrap of (a + b - 1) near 2^64.
BLOCK_T ceilDiv(BLOCK_T a, BLOCK_T b) { return a / b + (a % b != 0 ? 1 : 0); }

// The level whose RAID-6 table a spanned RAID-6 level uses.
EnumRaidLevel raid6TableLevel(EnumRaidLevel level) { return level == RAID60RS ? RAID6RS : RAID6; }

// The chunk size of the levels without legs or RAID-6 layout; false for
// another level.
bool plainChunkSize(EnumRaidLevel level, BLOCK_T s, BLOCK_T n, BLOCK_T& out) {
  switch (level) {
    case RAID0:
      out = ceilDiv(s, n);
      return true;
    case RAID1:
    case SPANNED_VOLUME:
    case SIMPLE_VOLUME:
      out = s;
      return true;
    case RAID1E:
      out = 2 * ceilDiv(s, n);
      return true;
    case RAID5:
      out = ceilDiv(s, n - 1);
      return true;
    case RAID5EE:
      out = ceilDiv(s, n - 2);
      return true;
    default:
      return false;
  }
}

}  // namespace

bool QelPlaybackPlanner::calculateChunkSize() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelSystem::calculateChunkSize()");
  const BLOCK_T s = requestedSectors;
  const UINT n = driveCount;
  const int k = spanCount;
  if (isTooSmall(s)) return false;
  if (n < getMinimumDriveCount(raidLevel) || raidLevel > RAID60RS) return false;
  if (plainChunkSize(raidLevel, s, n, chunkSize)) return true;
  switch (raidLevel) {
    case RAID10:
      if (n % 2 != 0) return false;
      spanned = true;
      chunkSize = 2 * ceilDiv(s, n);
      return true;
    case RAID50:
      if (k < 2 || n % UINT(k) != 0) return false;
      spanned = true;
      if (n / UINT(k) < 3) return false;
      chunkSize = ceilDiv(s, n - UINT(k));
      return true;
    case RAID60:
    case RAID60RS: {
      if (k < 2 || n % UINT(k) != 0) return false;
      spanned = true;
      const UINT d = n / UINT(k);
      if (d < 4) return false;
      const EnumRaidLevel table = raid6TableLevel(raidLevel);
      BLOCK_T size = chunkSize;
      if (check_raid6_limits(d, stripeSize, table) != 0 || set_raid6_chunksize(s, size, d, table) != 0) return true;
      chunkSize = size / UINT(k);
      return true;
    }
    case RAID6:
    case RAID6RS:
      chunkSize = ceilDiv(s, n - 2);
      if (check_raid6_limits(n, stripeSize, raidLevel) == 0) set_raid6_chunksize(s, chunkSize, n, raidLevel);
      return true;
    default:
      return false;
  }
}

int QelPlaybackPlanner::chunkSizeForLevel(UINT n) {
  const BLOCK_T s = requestedSectors;
  const int k = spanCount;
  if (plainChunkSize(raidLevel, s, n, chunkSize)) return 0;
  switch (raidLevel) {
    case RAID10: {
      if (n % 2 != 0) return 1;
      if (setSpannedArrays() == -30) return -30;
      spanned = true;
      chunkSize = 2 * ceilDiv(s, n);
      return 0;
    }
    case RAID50:
    case RAID60:
    case RAID60RS: {
      if (k < 2 || n % UINT(k) != 0) return 1;
      spanned = true;
      const UINT d = n / UINT(k);
      if (d < (raidLevel == RAID50 ? 3u : 4u)) return 1;
      if (setSpannedArrays() == -30) return -30;
      if (raidLevel == RAID50) {
        chunkSize = ceilDiv(s, n - UINT(k));
        return 0;
      }
      const EnumRaidLevel table = raid6TableLevel(raidLevel);
      if (int code = check_raid6_limits(d, stripeSize, table); code != 0) return code;
      if (int code = set_raid6_chunksize(s, chunkSize, d, table); code != 0) return code;
      chunkSize /= UINT(k);
      return 0;
    }
    case RAID6:
    case RAID6RS: {
      chunkSize = ceilDiv(s, n - 2);
      if (int code = check_raid6_limits(n, stripeSize, raidLevel); code != 0) return code;
      return set_raid6_chunksize(s, chunkSize, n, raidLevel);
    }
    default:
      return 1;
  }
}

void QelPlaybackPlanner::alignChunkSizeWithStripeSize() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelSystem::alignChunkSizeWithStripeSize()");
  // At least 64 KiB (128 sectors), else one stripe (a stripe of s KiB is 2s
  // sectors).
  const BLOCK_T mask = stripeSize <= 63 ? 127 : 2 * BLOCK_T(int64_t(stripeSize)) - 1;
  chunkSize = (chunkSize + mask) & ~mask;
}

STOR_NAMESPACE_END
