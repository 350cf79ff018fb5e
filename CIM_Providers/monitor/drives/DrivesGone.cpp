// Drives of the previous tree that are gone, or whose counterpart is now
// empty or ready: removal and SSD-cache pool events about the previous
// drive, worded with the live controller.
#include <strings.h>

#include "CIM_Providers/monitor/FieldText.h"
#include "CIM_Providers/monitor/drives/DriveComparison.h"
#include "CIM_Providers/monitor/drives/DriveEventRows.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/HardDrive.h"

CIM_NAMESPACE_BEGIN

namespace {

// A pool drive removed: under the third SSD-cache generation the plain form;
// otherwise by the previous controller's pool size, the last drive of the
// pool or one of several.
void reportLeftPool(const DriveComparison& comparison, STORLIB_NS::HardDrive* previous) {
  const std::string detail = comparison.detailPhrase(comparison.adapter, previous);
  if (comparison.qv3) {
    comparison.raise(driverows::kRemovedFromQV3Pool, {detail}, previous);
  } else if (comparison.previousAdapter->vandrellReadCachePoolSize == 0) {
    comparison.raise(driverows::kLastRemovedFromPool, {detail, fruText(previous), "No SSDs available in Vandrell pool"},
                     previous);
  } else {
    comparison.raise(driverows::kRemovedFromPool, {detail, fruText(previous), comparison.poolSize()}, previous);
  }
}

}  // namespace

bool isMissingDrive(const STORLIB_NS::HardDrive* drive) {
  return strcasecmp(fieldText(drive->vendor).c_str(), "*MISSING*") == 0;
}

void reportDriveGone(const DriveComparison& comparison, STORLIB_NS::HardDrive* previous) {
  if (previous->VandrellAssigned) {
    reportLeftPool(comparison, previous);
    return;
  }
  if (previous->chunkVector.size() > 1) {
    comparison.raise(driverows::kRemovedWithChunks, {comparison.detailPhrase(comparison.adapter, previous)}, previous);
    return;
  }
  if (!isMissingDrive(previous))
    comparison.raise(driverows::kRemoved, {comparison.detailPhrase(comparison.adapter, previous)}, previous);
}

void reportDriveGoneAway(const DriveComparison& comparison, STORLIB_NS::HardDrive* previous,
                         STORLIB_NS::HardDrive* live) {
  const int state = stateOf(live);
  if (state != kDriveEmpty && state != kDriveReady) return;
  if (previous->VandrellAssigned && !live->VandrellAssigned && !comparison.qv3) reportLeftPool(comparison, previous);
  if (state == kDriveEmpty)
    comparison.raise(driverows::kRemoved, {comparison.detailPhrase(comparison.adapter, previous)}, previous);
}

CIM_NAMESPACE_END
