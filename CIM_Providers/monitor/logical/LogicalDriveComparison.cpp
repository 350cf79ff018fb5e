// The logical drives of a controller against the previous tree: drives and
// SSD-cache containers removed and added, each pair's configuration and state
// changes in their fixed order, and the periodic reminder about critical
// drives.
#include "CIM_Providers/monitor/ComparisonLists.h"
#include "CIM_Providers/monitor/FieldText.h"
#include "CIM_Providers/monitor/logical/LogicalDriveEventRows.h"
#include "CIM_Providers/monitor/logical/LogicalDrivePair.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

CIM_NAMESPACE_BEGIN

namespace {

// Critical states in which a drive is reported neither removed nor added.
bool isUnreportedState(int state) { return state == 6 || state == 7; }

STORLIB_NS::LogicalDrive* asLogicalDrive(STORLIB_NS::RaidObject* object) {
  if (object == nullptr || !object->isInstanceOf("LogicalDrive")) return nullptr;
  return static_cast<STORLIB_NS::LogicalDrive*>(object);
}

int logicalState(STORLIB_NS::LogicalDrive* drive) { return static_cast<int>(drive->getState()); }

}  // namespace

bool startsLogicalDriveComparison(BaseRaidMonitor& monitor, STORLIB_NS::Adapter* newAdapter,
                                  STORLIB_NS::Adapter* oldAdapter) {
  if (newAdapter == nullptr || oldAdapter == nullptr) {
    if (isDebugEnabled(kDebugErrorLines))
      monitor.logDebugMsg("ERROR: BaseRaidMonitor::compareLogicalDrives adapter is NULL!!!\n");
    return false;
  }
  if (isDebugEnabled(kDebugMonitorSteps))
    monitor.logDebugMsg("\tEntering compareLogicalDrives(&ecIN, ADPT: %d)\n",
                        static_cast<int>(newAdapter->getAddr2().adapterID));
  return true;
}

void BaseRaidMonitor::compareLogicalDrives(NRMEventCollection& ecIN, Adapter* newAdapter, Adapter* oldAdapter,
                                           STORLIB_NS::AddrCollection& addresses, NRM_EVENT_REFRESH_TYPE refreshType) {
  if (!startsLogicalDriveComparison(*this, newAdapter, oldAdapter)) return;
  const ComparisonLists lists = comparisonLists(newAdapter, oldAdapter, addresses, refreshType, "LogicalDrive");

  // Pass 1: drives gone, and what changed in each drive still there.
  for (STORLIB_NS::RaidObject* entry : lists.previous) {
    LogicalDrive* oldLD = asLogicalDrive(entry);
    if (oldLD == nullptr) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg("ERROR: BaseRaidMonitor::compareLogicalDrives oldLD is NULL while checking for removed LD's!!!\n");
      continue;
    }
    if (!isValidLogicalDrive(oldAdapter, oldLD)) continue;
    LogicalDrive* newLD = asLogicalDrive(findLD(oldLD, newAdapter));
    const LogicalDrivePair pair{*this, ecIN, newAdapter, oldLD, newLD};
    if (newLD == nullptr) {
      if (isUnreportedState(logicalState(oldLD))) continue;
      if (oldLD->isVandrell)
        pair.raise(logicalrows::kContainerRemoved, {getEventID(oldAdapter)}, oldLD);
      else
        pair.raise(logicalrows::kRemoved, {getEventID(oldLD)}, oldLD);
      continue;
    }
    compareLayout(pair);
    comparePowerManagement(pair);
    compareSsdCacheSettings(pair);
    compareCachesAndName(pair);
    if (logicalState(oldLD) != logicalState(newLD) && logicalState(newLD) == kStateNotInBeing)
      pair.raise(logicalrows::kRemoved, {getEventID(oldLD)}, oldLD);
  }

  // Pass 2: drives new, and the state of each drive still there.
  int criticalCount = 0;
  LogicalDrive* lastCritical = nullptr;
  for (STORLIB_NS::RaidObject* entry : lists.live) {
    LogicalDrive* newLD = asLogicalDrive(entry);
    if (newLD == nullptr) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg("ERROR: BaseRaidMonitor::compareLogicalDrives newLD is NULL while comparing!!!\n");
      continue;
    }
    if (!isValidLogicalDrive(newAdapter, newLD)) continue;
    LogicalDrive* oldLD = asLogicalDrive(findLD(newLD, oldAdapter));
    const LogicalDrivePair pair{*this, ecIN, newAdapter, oldLD, newLD};
    if (oldLD == nullptr) {
      if (isUnreportedState(logicalState(newLD))) continue;
      if (newLD->isVandrell)
        pair.raise(logicalrows::kContainerAdded,
                   {getSize(newLD), getRaidLevel(newLD), getQuickInit(newLD), getEventID(newAdapter)}, newLD);
      else
        pair.raise(logicalrows::kAdded, {getEventID(newLD), getSize(newLD), getRaidLevel(newLD), getQuickInit(newLD)},
                   newLD);
      checkLogicalDrive(ecIN, newAdapter, newLD);
      continue;
    }
    if (compareStates(pair)) {
      ++criticalCount;
      lastCritical = newLD;
    }
  }

  // The reminder: each controller's own timer is asked at every comparison;
  // it names the last drive counted as critical.
  const bool due = isTimeToReportCriticalLogicalDrives(fieldText(newAdapter->serialNumber));
  if (due && criticalCount > 0) {
    const LogicalDrivePair pair{*this, ecIN, newAdapter, nullptr, lastCritical};
    pair.raise(logicalrows::kCriticalReminder, {getEventID(newAdapter)}, lastCritical);
  }
}

CIM_NAMESPACE_END
