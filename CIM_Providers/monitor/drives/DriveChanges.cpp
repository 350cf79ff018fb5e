// Drives of the live tree: new ones, and for those found in both trees the
// pool membership, the state transition, hot-spare changes and the drive's
// power, cache, predictive-failure and JBOD settings.
#include "CIM_Providers/monitor/StoredValues.h"
#include "CIM_Providers/monitor/drives/DriveComparison.h"
#include "CIM_Providers/monitor/drives/DriveEventRows.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/HardDrive.h"

CIM_NAMESPACE_BEGIN

namespace {

// A dedicated spare's logical drives changed: the live list is not empty and
// differs from the previous one by count, or fewer equal pairs of ids than
// its count are found (so {3,3} against {3,7} counts as the same list).
bool dedicatedSparesChanged(const STORLIB_NS::HardDrive* previous, const STORLIB_NS::HardDrive* live) {
  const std::vector<int32_t>& now = live->getAssignedTo();
  const std::vector<int32_t>& before = previous->getAssignedTo();
  if (now.empty()) return false;
  if (before.size() != now.size()) return true;
  size_t equalPairs = 0;
  for (int32_t id : now) {
    for (int32_t other : before) equalPairs += id == other ? 1 : 0;
  }
  return equalPairs != now.size();
}

// The first state transition that applies.
void reportStateChange(const DriveComparison& comparison, STORLIB_NS::HardDrive* previous,
                       STORLIB_NS::HardDrive* live) {
  BaseRaidMonitor& monitor = comparison.monitor;
  const int before = stateOf(previous);
  const int now = stateOf(live);
  if (now == kDriveDead) {
    // About the previous drive as the previous controller saw it, with the
    // live drive's replacement phrase.
    const std::string replacement = monitor.getReplacementID(live);
    const std::string poolSize = comparison.poolSize();
    comparison.raise(driverows::defunctRow(live->VandrellAssigned, !replacement.empty(), !fruText(previous).empty()),
                     {comparison.detailPhrase(comparison.previousAdapter, previous), replacement, poolSize}, previous,
                     {monitor.getEventID(previous), replacement, poolSize});
  } else if (before == kDriveDead) {
    comparison.raise(driverows::kDefunctReplaced, {comparison.detailPhrase(comparison.adapter, live)}, live);
  } else if (now == kDriveReady && before == kDriveRaw) {
    comparison.raise(driverows::kInitialized, {monitor.getEventID(live)}, live);
  } else if (now == kDriveRaw && before == kDriveReady) {
    comparison.raise(driverows::kUninitialized, {monitor.getEventID(live)}, live);
  } else if (before == kDriveEmpty) {
    comparison.raise(driverows::kAdded, {comparison.detailPhrase(comparison.adapter, live)}, live);
    monitor.checkPhysicalDrive(comparison.events, comparison.adapter, live);
  }
}

// Hot spares made, removed or reassigned: only where the controller does
// not report hot-spare changes as events of its own.
void reportHotSpareChange(const DriveComparison& comparison, STORLIB_NS::HardDrive* previous,
                          STORLIB_NS::HardDrive* live) {
  const int before = stateOf(previous);
  const int now = stateOf(live);
  const std::vector<std::string> arguments{comparison.monitor.getEventID(live)};
  if (now == kDriveSpare && before == kDriveReady)
    comparison.raise(driverows::kHotSpareCreated, arguments, live);
  else if (before == kDriveSpare && (now == kDriveReady || now == kDriveOnline))
    comparison.raise(driverows::kHotSpareDeleted, arguments, live);
  else if (before == kDriveSpare && now == kDriveSpare && dedicatedSparesChanged(previous, live))
    comparison.raise(driverows::kHotSpareModified, arguments, live);
}

// Power state, write cache, predicted failure and JBOD, each on its own.
void reportSettingChanges(const DriveComparison& comparison, STORLIB_NS::HardDrive* previous,
                          STORLIB_NS::HardDrive* live) {
  BaseRaidMonitor& monitor = comparison.monitor;
  if (previous->pmState != live->pmState) {
    STORLIB_NS::HardDrive* described = stateOf(live) == kDriveDead ? previous : live;
    comparison.raise(
        driverows::kPowerStateChanged,
        {comparison.detailPhrase(comparison.adapter, described), monitor.getPowerMgtStateString(live->pmState)}, live);
  }
  if (live->getWriteCacheEnableSupported() && previous->getWriteCacheEnable() != live->getWriteCacheEnable())
    comparison.raise(driverows::kCacheModeChanged,
                     {monitor.getEventID(live), monitor.getPDCacheMode(previous), monitor.getPDCacheMode(live)}, live);
  if (previous->getPfaSupported() && live->getPfaSupported() && previous->getPfaError() != live->getPfaError() &&
      live->getPfaError()) {
    const std::string replacement = monitor.getReplacementID(live);
    comparison.raise(
        driverows::pfaRow(!replacement.empty(), !fruText(live).empty()),
        {comparison.detailPhrase(comparison.adapter, live), replacement, NLSParser::itoa(live->getPfaWarn(), 10)},
        live);
  }
  if (live->jbod && !previous->jbod) comparison.raise(driverows::kJbodCreated, {monitor.getEventID(live)}, live);
  if (!live->jbod && previous->jbod) comparison.raise(driverows::kJbodDeleted, {monitor.getEventID(live)}, live);
}

bool joinsPool(const DriveComparison& comparison, const STORLIB_NS::HardDrive* live) {
  return live->VandrellAssigned && !comparison.qv3;
}

}  // namespace

void reportDriveAdded(const DriveComparison& comparison, STORLIB_NS::HardDrive* live) {
  const std::string detail = comparison.detailPhrase(comparison.adapter, live);
  if (joinsPool(comparison, live))
    comparison.raise(driverows::kAddedToPool, {detail, fruText(live), comparison.poolSize()}, live);
  else
    comparison.raise(driverows::kAdded, {detail}, live);
  comparison.monitor.checkPhysicalDrive(comparison.events, comparison.adapter, live);
}

void reportDriveChanges(const DriveComparison& comparison, STORLIB_NS::HardDrive* previous,
                        STORLIB_NS::HardDrive* live) {
  // A drive of an older snapshot file does not tell whether it was in the pool.
  if (joinsPool(comparison, live) && !previous->VandrellAssigned && !lacksStoredValue(previous, "VandrellAssigned"))
    comparison.raise(driverows::kAddedToPool,
                     {comparison.detailPhrase(comparison.adapter, live), fruText(live), comparison.poolSize()}, live);
  if (stateOf(previous) != stateOf(live)) reportStateChange(comparison, previous, live);
  if (comparison.adapter->getFeature(STORLIB_NS::featAifNotificationGrouping) == 0)
    reportHotSpareChange(comparison, previous, live);
  reportSettingChanges(comparison, previous, live);
}

CIM_NAMESPACE_END
