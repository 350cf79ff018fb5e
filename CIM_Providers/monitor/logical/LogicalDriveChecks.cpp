// The logical drives of a controller seen without a previous picture: one
// event for each bad state and for blocked host access.
#include "CIM_Providers/monitor/BaseRaidMonitor.h"
#include "CIM_Providers/monitor/logical/LogicalDriveEventRows.h"
#include "CIM_Providers/monitor/logical/LogicalDrivePair.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

// Reports the current state of a controller's logical drives without an earlier tree to compare
// against. The list is walked once, and each valid drive goes through the single-drive check,
// which raises at most one state event and, separately, one for blocked access. The comparison
// also runs that single-drive check on a drive it has just reported as added.
CIM_NAMESPACE_BEGIN

void BaseRaidMonitor::checkLogicalDrives(NRMEventCollection& ecIN, Adapter* adapterIN) {
  if (adapterIN == nullptr) {
    if (isDebugEnabled(kDebugErrorLines))
      logDebugMsg("ERROR: BaseRaidMonitor::checkLogicalDrives adapterIN is NULL!!!\n");
    return;
  }
  if (isDebugEnabled(kDebugMonitorSteps))
    logDebugMsg("\tEntering checkLogicalDrives(&ecIN, ADPT: %d)\n", static_cast<int>(adapterIN->getAddr2().adapterID));
  std::vector<STORLIB_NS::RaidObject*> drives;
  adapterIN->getChildren(drives, "LogicalDrive", true, true);
  for (STORLIB_NS::RaidObject* entry : drives) {
    // The type test has to come before the static_cast, which checks nothing itself; a bad entry
    // is skipped and the rest are still examined.
    if (entry == nullptr || !entry->isInstanceOf("LogicalDrive")) {
      if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: BaseRaidMonitor::checkLogicalDrives LD is NULL!!!\n");
      continue;
    }
    LogicalDrive* drive = static_cast<LogicalDrive*>(entry);
    if (!isValidLogicalDrive(adapterIN, drive)) continue;
    checkLogicalDrive(ecIN, adapterIN, drive);
  }
}

void BaseRaidMonitor::checkLogicalDrive(NRMEventCollection& ecIN, Adapter* adapterIN, LogicalDrive* drive) {
  if (adapterIN == nullptr || drive == nullptr) return;
  const int state = static_cast<int>(drive->getState());
  const int subState = drive->getSubState();
  if (isDebugEnabled(kDebugMonitorSteps))
    logDebugMsg("\t\tEntering checkLogicalDrive(&ecIN, LD: %d) State = %d.\n",
                static_cast<int>(drive->getAddr2().logicalDriveID), state);

  const std::vector<std::string> arguments{getEventID(drive)};
  EventSubject subject;
  subject.adapter = adapterIN;
  subject.logicalDrive = drive;
  // An offline drive with sub-state 6 matches none of the later branches either, so it raises no
  // state event.
  if (state == kStateOffline && subState != kSubStateNotReportedOffline)
    raiseEvent(ecIN, logicalrows::kOffline, arguments, subject);
  else if (isCriticalState(state))
    raiseEvent(ecIN, logicalrows::kCritical, arguments, subject);
  else if (isDegradedState(state))
    raiseEvent(ecIN, logicalrows::kDegraded, arguments, subject);

  // Stands outside the chain, so a blocked drive in state 3 raises kCritical and then kBlocked.
  if (drive->getBlockedAccess()) raiseEvent(ecIN, logicalrows::kBlocked, arguments, subject);
}

CIM_NAMESPACE_END
