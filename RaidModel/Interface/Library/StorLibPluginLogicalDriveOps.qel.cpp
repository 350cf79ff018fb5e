/*
 * Passes library calls for logical drives, and one for arrays, to the object behind an address.
 * Each method gives forward a lambda that makes one call on that object and returns its Ret. Most
 * arguments go through untouched; the exception is synchronizeLogicalDrive, where a flag selects
 * which operation runs. The calls are independent of each other and leave nothing behind in this
 * layer.
 */
#include "RaidLib/Util/StorLibPlugin.h"

// The per-address operations of logical drives and arrays: name, caches,
// synchronise or verify, initialisation, deletion, morphing, bootable flag,
// state, power management, snapshots and the member-drive swap. Each goes
// to the logical drive's (or array's) own operation.

#include "RaidModel/Interface/Logical/Array.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

STOR_NAMESPACE_BEGIN

Ret StorLibPlugin::setLogicalDriveName(const Addr& address, const char* name) {
  return forward<LogicalDrive>("StorLib::setLogicalDriveName()", address, "LogicalDrive",
                               [&](LogicalDrive* drive) { return drive->setName(name); });
}

// The read mode comes first and the write mode second. Both have the same enum type, so a swap
// would compile without a warning.
Ret StorLibPlugin::setLogicalDriveCache(const Addr& address, EnumLogicalDriveCacheMode readMode,
                                        EnumLogicalDriveCacheMode writeMode) {
  return forward<LogicalDrive>("StorLib::setLogicalDriveCache()", address, "LogicalDrive",
                               [&](LogicalDrive* drive) { return drive->setCache(readMode, writeMode); });
}

Ret StorLibPlugin::synchronizeLogicalDrive(const Addr& address, bool synchronize) {
  return forward<LogicalDrive>("StorLib::synchronizeLogicalDrive()", address, "LogicalDrive", [&](LogicalDrive* drive) {
    // False does not mean that nothing happens: it starts a verify in place of a synchronise. The
    // same two operations can be reached through startTask with tasks 4 and 5.
    return synchronize ? drive->synchronize() : drive->verify();
  });
}

// Here the caller chooses method and priority, while an initialisation begun through startTask
// uses fixed ones.
Ret StorLibPlugin::initializeLogicalDrive(const Addr& address, EnumInitMethod method, EnumPriorityLevel priority) {
  return forward<LogicalDrive>("StorLib::initializeLogicalDrive()", address, "LogicalDrive",
                               [&](LogicalDrive* drive) { return drive->initializeLogicalDrive(method, priority); });
}

Ret StorLibPlugin::deleteLogicalDrive(const Addr& address) {
  return forward<LogicalDrive>("StorLib::deleteLogicalDrive()", address, "LogicalDrive",
                               [&](LogicalDrive* drive) { return drive->deleteLogicalDrive(); });
}

Ret StorLibPlugin::deleteArray(const Addr& address) {
  // The address must lead to an Array here, not to a LogicalDrive as in the other methods. Logical
  // drives on the array are not looked at in this layer.
  return forward<Array>("StorLib::deleteArray()", address, "Array", [&](Array* array) { return array->deleteArray(); });
}

Ret StorLibPlugin::setStripeSize(const Addr& address, EnumStripeSize size) {
  return forward<LogicalDrive>("StorLib::setStripeSize()", address, "LogicalDrive",
                               [&](LogicalDrive* drive) { return drive->setStripeSize(size); });
}

// The added space is described by the chunks, not by a target size. An empty list is not caught
// here but goes to the drive like any other.
Ret StorLibPlugin::increaseLogicalDriveSize(const Addr& address, const std::vector<ChunkSpec>& chunks,
                                            EnumPriorityLevel priority) {
  return forward<LogicalDrive>("StorLib::increaseLogicalDriveSize()", address, "LogicalDrive",
                               [&](LogicalDrive* drive) { return drive->increaseSize(chunks, priority); });
}

// Takes a whole specification, where setStripeSize and increaseLogicalDriveSize each pass a single
// kind of change.
Ret StorLibPlugin::modifyLogicalDrive(const Addr& address, const LogicalDriveSpec& spec) {
  return forward<LogicalDrive>("StorLib::modifyLogicalDrive()", address, "LogicalDrive",
                               [&](LogicalDrive* drive) { return drive->modify(spec); });
}

Ret StorLibPlugin::setLogicalDriveBootable(const Addr& address, bool bootable) {
  return forward<LogicalDrive>("StorLib::setLogicalDriveBootable()", address, "LogicalDrive",
                               [&](LogicalDrive* drive) { return drive->setBootable(bootable); });
}

// State, command and flags are handed over in one call, so the drive sees them together. This
// layer does not check whether the combination makes sense.
Ret StorLibPlugin::setLogicalDriveState(const Addr& address, EnumLogicalDeviceState state,
                                        EnumLogicalDeviceFOCmd command, unsigned long flags) {
  return forward<LogicalDrive>("StorLib::setLogicalDriveState()", address, "LogicalDrive",
                               [&](LogicalDrive* drive) { return drive->setState(state, command, flags); });
}

Ret StorLibPlugin::setPMLogicalDriveEnabled(const Addr& address, bool enabled) {
  return forward<LogicalDrive>("StorLib::setPMLogicalDriveEnabled()", address, "LogicalDrive",
                               [&](LogicalDrive* drive) { return drive->setPMEnabled(enabled); });
}

// All three timers are unsigned long, so only their order, standby, off, verify, tells them apart.
// No unit is converted and no timer is compared with another.
Ret StorLibPlugin::setPMLogicalDriveTimers(const Addr& address, unsigned long standby, unsigned long off,
                                           unsigned long verify) {
  return forward<LogicalDrive>("StorLib::setPMLogicalDriveTimers()", address, "LogicalDrive",
                               [&](LogicalDrive* drive) { return drive->setPMTimers(standby, off, verify); });
}

// The two addresses are treated differently: address is resolved to the drive that receives the
// call, while target is passed on as an address for that drive to handle.
Ret StorLibPlugin::createSnapshot(const Addr& address, const Addr& target, bool backup) {
  return forward<LogicalDrive>("StorLib::createSnapshot()", address, "LogicalDrive",
                               [&](LogicalDrive* drive) { return drive->createSnapshot(target, backup); });
}

// Needs only one address, that of the logical drive the call is made on; the target given to
// createSnapshot is not asked for again.
Ret StorLibPlugin::removeSnapshot(const Addr& address) {
  return forward<LogicalDrive>("StorLib::removeSnapshot()", address, "LogicalDrive",
                               [&](LogicalDrive* drive) { return drive->removeSnapshot(); });
}

// No member drives are named in the call, so the logical drive itself has to determine which ones
// are swapped.
Ret StorLibPlugin::containerSwapDrives(const Addr& address) {
  return forward<LogicalDrive>("StorLib::containerSwapDrives()", address, "LogicalDrive",
                               [&](LogicalDrive* drive) { return drive->containerSwapDrives(); });
}

STOR_NAMESPACE_END
