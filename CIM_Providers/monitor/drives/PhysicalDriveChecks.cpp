// The drives of a controller seen without a previous picture: a failed drive
// and a drive that predicts its own failure.
#include "CIM_Providers/monitor/BaseRaidMonitor.h"
#include "CIM_Providers/monitor/drives/DriveComparison.h"
#include "CIM_Providers/monitor/drives/DriveEventRows.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/HardDrive.h"

// Goes through the hard drives below one controller and raises events from their present values
// alone. checkPhysicalDrives filters the list and passes each valid drive to checkPhysicalDrive,
// which the comparison also calls directly for an added drive. Nothing here remembers earlier
// calls.
CIM_NAMESPACE_BEGIN

void BaseRaidMonitor::checkPhysicalDrives(NRMEventCollection& ecIN, Adapter* adapterIN) {
  if (adapterIN == nullptr) {
    if (isDebugEnabled(kDebugErrorLines))
      logDebugMsg("ERROR: BaseRaidMonitor::checkPhysicalDrives adapterIN is NULL!!!\n");
    return;
  }
  if (isDebugEnabled(kDebugMonitorSteps))
    logDebugMsg("\tEntering checkPhysicalDrives(&ecIN, ADPT: %d)\n", static_cast<int>(adapterIN->getAddr2().adapterID));
  std::vector<STORLIB_NS::RaidObject*> drives;
  adapterIN->getChildren(drives, "HardDrive", true, true);
  for (STORLIB_NS::RaidObject* entry : drives) {
    // The type test has to precede the static_cast, which checks nothing at run time; a bad entry
    // is skipped and the rest are still checked.
    if (entry == nullptr || !entry->isInstanceOf("HardDrive")) {
      if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: BaseRaidMonitor::checkPhysicalDrives PD is NULL!!!\n");
      continue;
    }
    HardDrive* drive = static_cast<HardDrive*>(entry);
    if (isValidPhysicalDrive(adapterIN, drive)) checkPhysicalDrive(ecIN, adapterIN, drive);
  }
}

void BaseRaidMonitor::checkPhysicalDrive(NRMEventCollection& ecIN, Adapter* adapterIN, HardDrive* drive) {
  if (adapterIN == nullptr || drive == nullptr) return;
  if (isDebugEnabled(kDebugMonitorSteps))
    logDebugMsg("\t\tEntering checkPhysicalDrive(&ecIN, PD: %d) State = %d.\n",
                static_cast<int>(drive->getAddr2().deviceID), stateOf(drive));
  // The null previous controller is harmless here, since raise and poolSize read only the live
  // one.
  const DriveComparison check{*this, ecIN, adapterIN, nullptr};
  const std::vector<std::string> arguments{getEventID(drive), getReplacementID(drive), check.poolSize()};
  const bool hasReplacement = !arguments[1].empty();
  const bool hasFru = !fruText(drive).empty();
  if (stateOf(drive) == kDriveDead)
    check.raise(driverows::defunctRow(drive->VandrellAssigned, hasReplacement, hasFru), arguments, drive);
  // Not an else branch: a dead drive with a FRU number that also predicts failure raises both code
  // 404 and code 405.
  if (drive->getPfaSupported() && drive->getPfaError())
    check.raise(driverows::pfaRow(hasReplacement, hasFru), arguments, drive);
}

CIM_NAMESPACE_END
