// The drives of a controller against the previous tree: first the drives
// that are gone or went away, then the drives that are new or changed.
#include "CIM_Providers/monitor/BaseRaidMonitor.h"
#include "CIM_Providers/monitor/ComparisonLists.h"
#include "CIM_Providers/monitor/drives/DriveComparison.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/HardDrive.h"

CIM_NAMESPACE_BEGIN

namespace {

STORLIB_NS::HardDrive* asHardDrive(STORLIB_NS::RaidObject* object) {
  if (object == nullptr || !object->isInstanceOf("HardDrive")) return nullptr;
  return static_cast<STORLIB_NS::HardDrive*>(object);
}

}  // namespace

void BaseRaidMonitor::comparePhysicalDrives(NRMEventCollection& ecIN, Adapter* newAdapter, Adapter* oldAdapter,
                                            STORLIB_NS::AddrCollection& addresses, NRM_EVENT_REFRESH_TYPE refreshType) {
  if (newAdapter == nullptr || oldAdapter == nullptr) {
    if (isDebugEnabled(kDebugErrorLines))
      logDebugMsg("ERROR: BaseRaidMonitor::comparePhysicalDrives adapter is NULL!!!\n");
    return;
  }
  if (isDebugEnabled(kDebugMonitorSteps))
    logDebugMsg("\tEntering comparePhysicalDrives(&ecIN, ADPT: %d)\n",
                static_cast<int>(newAdapter->getAddr2().adapterID));
  const ComparisonLists lists = comparisonLists(newAdapter, oldAdapter, addresses, refreshType, "HardDrive");
  const bool qv3 = oldAdapter->getFeature(STORLIB_NS::featQV3Supported) != 0;
  const DriveComparison comparison{*this, ecIN, newAdapter, oldAdapter, qv3};

  for (STORLIB_NS::RaidObject* entry : lists.previous) {
    HardDrive* previous = asHardDrive(entry);
    if (previous == nullptr) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg("ERROR: BaseRaidMonitor::comparePhysicalDrives oldPD is NULL while checking for removed PD's!!!\n");
      continue;
    }
    if (!isValidPhysicalDrive(oldAdapter, previous)) continue;
    HardDrive* live = asHardDrive(findPD(previous, newAdapter));
    // A placeholder at the drive's address stands for what the controller
    // still names there: the drive itself is gone.
    if (live != nullptr && isMissingDrive(live) && !isMissingDrive(previous)) live = nullptr;
    if (live == nullptr)
      reportDriveGone(comparison, previous);
    else if (stateOf(live) != stateOf(previous))
      reportDriveGoneAway(comparison, previous, live);
  }

  for (STORLIB_NS::RaidObject* entry : lists.live) {
    HardDrive* live = asHardDrive(entry);
    if (live == nullptr) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg("ERROR: BaseRaidMonitor::comparePhysicalDrives newPD is NULL while comparing!!!\n");
      continue;
    }
    if (!isValidPhysicalDrive(newAdapter, live)) continue;
    HardDrive* previous = asHardDrive(findPD(live, oldAdapter));
    // A drive back where the previous tree held only a placeholder arrived.
    if (previous != nullptr && isMissingDrive(previous) && !isMissingDrive(live)) previous = nullptr;
    if (previous == nullptr)
      reportDriveAdded(comparison, live);
    else
      reportDriveChanges(comparison, previous, live);
  }
}

CIM_NAMESPACE_END
