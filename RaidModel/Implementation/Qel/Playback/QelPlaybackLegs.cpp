// Numbering the chunks of a spanned logical drive by leg: in request order,
// or so that every leg holds one drive of each enclosure and losing an
// enclosure costs each leg at most one drive.

#include <algorithm>
#include <array>

#include "RaidLib/Util/LogicalDriveSpec.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackPlanner.h"
#include "RaidModel/Interface/Devices/HardDrive.h"

// Assigns each chunk of a spanned request to a leg through its group field. setSpannedArrays runs
// first, from chunkSizeForLevel, and fills the legs in request order; configEnclRedundancy then
// overwrites that numbering only if the members are spread evenly over a fitting number of
// enclosures. Both set and use the planner's spanCount.
STOR_NAMESPACE_BEGIN

namespace {

constexpr unsigned long kEnclosureCount = 32;

// The smallest number of enclosures over which the level's legs are spread.
bool fitsEnclosures(EnumRaidLevel level, unsigned long enclosures) {
  // A leg with one drive per enclosure has as many members as there are enclosures, so the bounds
  // follow the leg sizes: a pair for RAID10, at least three for RAID50 and four for RAID60.
  switch (level) {
    case RAID10:
      return enclosures == 2;
    case RAID50:
      return enclosures >= 3;
    case RAID60:
    case RAID60RS:
      return enclosures >= 4;
    default:
      return false;
  }
}

}  // namespace

int QelPlaybackPlanner::setSpannedArrays() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelSystem::setSpannedArrays()");
  if (raidLevel == RAID10) spanCount = driveCount > 5 ? int(driveCount / 2) : 2;
  if (request == nullptr || spanCount < 1) return -30;
  // Six drives with a spanCount of 2 give three per leg: chunks 0 to 2 get group 0, chunks 3 to 5
  // group 1.
  const UINT perLeg = driveCount / UINT(spanCount);
  size_t next = 0;
  for (int leg = 0; leg < spanCount; ++leg) {
    for (UINT i = 0; i < perLeg; ++i, ++next) {
      if (next >= request->chunks.size()) return -30;
      request->chunks[next].group = static_cast<unsigned long>(leg);
    }
  }
  return 0;
}

void QelPlaybackPlanner::configEnclRedundancy(Adapter* adapter) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelSystem::configEnclRedundancy(Adapter *adapter)");
  if (request == nullptr) return;
  const size_t members = std::min<size_t>(driveCount, request->chunks.size());
  std::array<UINT, kEnclosureCount> counts{};
  for (size_t i = 0; i < members; ++i) {
    const HardDrive* drive = memberDrive(adapter, request->chunks[i]);
    if (drive == nullptr) continue;
    if (drive->getEnclosureID() >= kEnclosureCount) return;
    ++counts[drive->getEnclosureID()];
  }
  UINT perEnclosure = 0;
  unsigned long enclosures = 0;
  for (UINT count : counts) {
    if (count == 0) continue;
    if (perEnclosure != 0 && count != perEnclosure) return;
    perEnclosure = count;
    ++enclosures;
  }
  if (enclosures == 0) return;
  spanCount = int(driveCount / enclosures);
  if (!fitsEnclosures(raidLevel, enclosures)) return;

  for (size_t i = 0; i < members; ++i) {
    const HardDrive* drive = memberDrive(adapter, request->chunks[i]);
    if (drive == nullptr || drive->getEnclosureID() >= kEnclosureCount || counts[drive->getEnclosureID()] == 0) {
      // Some chunks may already carry enclosure-based numbers, so all are numbered again in
      // request order.
      setSpannedArrays();
      return;
    }
    // With two drives in each of three enclosures, the first drive met in each enclosure gets leg
    // 1 and the second leg 0.
    request->chunks[i].group = --counts[drive->getEnclosureID()];
  }
}

STOR_NAMESPACE_END
