/*
 * Carries out drive-level library calls on the object found for an address. Where one class can
 * take the call, forward gives the lambda a typed pointer. Where several can, dispatch gets a list
 * of class names and gives the lambda a plain RaidObject with a kind number, which decides the
 * cast. The helpers in the unnamed namespace translate task numbers for startTask and spread one
 * setting over a controller's devices for setITNexusLossTime. Results travel back as Ret values,
 * and no state is kept between calls.
 */
#include "RaidLib/Util/StorLibPlugin.h"

// The per-address operations of hard drives and other physical devices:
// firmware, tasks, write cache, JBOD, state, hot spares, identification,
// initialisation, pass-through, diagnostics, the IT nexus loss time and the
// ATA password. Each goes to the device object's own operation.

#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"

STOR_NAMESPACE_BEGIN

namespace {

// A task of the library's task list as a hard drive knows it; a task
// without one is drive task 0, which the drive refuses.
EnumHardDriveTask hardDriveTaskOf(EnumTaskType task) {
  // The two enums number the same work differently, so a direct cast would start the wrong task.
  // Library task 5, for example, must become drive task 1, and library task 1 must become drive
  // task 3.
  switch (static_cast<int>(task)) {
    case 1:
      return static_cast<EnumHardDriveTask>(3);
    case 4:
      return static_cast<EnumHardDriveTask>(2);
    case 5:
      return static_cast<EnumHardDriveTask>(1);
    case 13:
      return static_cast<EnumHardDriveTask>(4);
    case 18:
      return static_cast<EnumHardDriveTask>(5);
    // Library task 7, for example, has no case and becomes 0. startTask still makes the call with
    // it, so the caller receives the drive's own Ret and not one made here.
    default:
      return static_cast<EnumHardDriveTask>(0);
  }
}

// The one task that hands the caller's text to the drive.
constexpr int kTaskWithText = 13;

// A logical drive's tasks: verify, synchronise and initialise.
constexpr int kLogicalDriveInitialize = 1;
// These values are in the numbering of EnumTaskType, the same 1, 4 and 5 that hardDriveTaskOf maps
// to 3, 2 and 1 for a hard drive.
constexpr int kLogicalDriveSynchronize = 4;
constexpr int kLogicalDriveVerify = 5;
// startTask has no parameters for a method or a priority, so an initialisation started as a task
// uses these two fixed values. Callers who need to choose them use initializeLogicalDrive.
const EnumInitMethod kTaskInitMethod = static_cast<EnumInitMethod>(1);
const EnumPriorityLevel kTaskInitPriority = PRIORITY_HIGH;

// The gate in front of startLogicalDriveTask. A task added to one of the two must be added to the
// other as well.
bool isLogicalDriveTask(EnumTaskType task) {
  const int code = static_cast<int>(task);
  return code == kLogicalDriveInitialize || code == kLogicalDriveSynchronize || code == kLogicalDriveVerify;
}

// Call this only with a task that isLogicalDriveTask accepts. The switch names 5 and 4 and treats
// anything else as initialise, so an unfiltered task 13 would start an initialisation of the
// logical drive.
Ret startLogicalDriveTask(LogicalDrive& drive, EnumTaskType task) {
  switch (static_cast<int>(task)) {
    case kLogicalDriveVerify:
      return drive.verify();
    case kLogicalDriveSynchronize:
      return drive.synchronize();
    default:
      return drive.initializeLogicalDrive(kTaskInitMethod, kTaskInitPriority);
  }
}

// Each physical device of the controller in turn; the last record that is
// not a success is the answer.
Ret setITNexusLossTimeOfAll(Adapter& adapter, unsigned short time) {
  // Stays a default record if no device reports a failure, and also if the controller has no
  // physical devices at all.
  Ret answer;
  // A default record, kept only to compare against: a device's result that differs from it counts
  // as not a success.
  const Ret cleared;
  // The index runs from 0 until getPhysicalDevice returns null, so the devices must be numbered
  // without gaps for all of them to be reached.
  for (unsigned long n = 0; PhysicalDevice* device = adapter.getPhysicalDevice(n); ++n) {
    const Ret ret = device->setITNexusLossTime(time);
    // A failure does not end the loop, so later devices still get the new time. If the second of
    // three devices fails and the third succeeds, the second's record is returned; if both fail,
    // the third's replaces it.
    if (ret != cleared) answer = ret;
  }
  return answer;
}

}  // namespace

// The caller picks between this and the SATA form to suit the drive. path is passed on as a bare
// pointer, so its text must stay valid until the call returns.
Ret StorLibPlugin::upgradeSASDriveMicrocode(const Addr& address, const char* path, unsigned long mode,
                                            unsigned char flag) {
  return forward<HardDrive>("StorLib::upgradeSASDriveMicrocode()", address, "HardDrive",
                            [&](HardDrive* drive) { return drive->upgradeSASDriveFirmware(path, mode, flag); });
}

Ret StorLibPlugin::upgradeSATADriveMicrocode(const Addr& address, const char* path, unsigned long mode,
                                             unsigned char flag) {
  return forward<HardDrive>("StorLib::upgradeSATADriveMicrocode()", address, "HardDrive",
                            [&](HardDrive* drive) { return drive->upgradeSATADriveFirmware(path, mode, flag); });
}

Ret StorLibPlugin::startTask(const Addr& address, EnumTaskType task, char* text) {
  // kind is the position in the list of names: 0 for HardDrive, 1 for LogicalDrive. Reordering the
  // list without changing the tests on kind would cast the object to the wrong class.
  return dispatch("StorLib::startTask()", address, {"HardDrive", "LogicalDrive"}, [&](RaidObject* object, int kind) {
    if (kind == 0) {
      // Text given with any other task is dropped. Task 4 with a text reaches the drive as drive
      // task 2 with a null pointer, while task 13 arrives as drive task 4 with the caller's
      // pointer, even if that is null.
      char* handedOn = static_cast<int>(task) == kTaskWithText ? text : nullptr;
      return static_cast<HardDrive*>(object)->startTask(hardDriveTaskOf(task), handedOn);
    }
    // A logical drive runs no other task: refused, not answered as done.
    if (!isLogicalDriveTask(task)) return badParameterRet(storlibType, pInvalidObjectString);
    // The task is now known to be 1, 4 or 5, as startLogicalDriveTask requires. text plays no part
    // for a logical drive.
    return startLogicalDriveTask(*static_cast<LogicalDrive*>(object), task);
  });
}

Ret StorLibPlugin::setPhysicalDriveCache(const Addr& address, EnumHardDriveCacheMode mode) {
  // Only the mode with the value 0 switches the write cache on; each other value is passed as
  // false and switches it off.
  return forward<HardDrive>("StorLib::setPhysicalDriveCache()", address, "HardDrive",
                            [&](HardDrive* drive) { return drive->setWriteCacheEnable(static_cast<int>(mode) == 0); });
}

Ret StorLibPlugin::createJBOD(const Addr& address) {
  return forward<HardDrive>("StorLib::createJBOD()", address, "HardDrive",
                            [&](HardDrive* drive) { return drive->createJBOD(); });
}

Ret StorLibPlugin::deleteJBOD(const Addr& address) {
  return forward<HardDrive>("StorLib::deleteJBOD()", address, "HardDrive",
                            [&](HardDrive* drive) { return drive->deleteJBOD(); });
}

// Works on PhysicalDevice and not on HardDrive, so the state can be set through the wider class
// that the pass-through calls use too.
Ret StorLibPlugin::setDeviceState(const Addr& address, EnumPhysicalDeviceState state) {
  return forward<PhysicalDevice>("StorLib::setDeviceState()", address, "PhysicalDevice",
                                 [&](PhysicalDevice* device) { return device->setState(state); });
}

Ret StorLibPlugin::createGlobalHotSpare(const Addr& address) {
  return forward<HardDrive>("StorLib::createGlobalHotSpare()", address, "HardDrive",
                            [&](HardDrive* drive) { return drive->createGlobalHotSpare(); });
}

Ret StorLibPlugin::createCandidateHotSpare(const Addr& address) {
  return forward<HardDrive>("StorLib::createCandidateHotSpare()", address, "HardDrive",
                            [&](HardDrive* drive) { return drive->createCandidateHotSpare(); });
}

// Only the hard drive's address is resolved here. The logical drives are handed on as a collection
// of addresses for the drive object to deal with.
Ret StorLibPlugin::createAssignedHotSpare(const Addr& address, const AddrCollection& logicalDrives) {
  return forward<HardDrive>("StorLib::createAssignedHotSpare()", address, "HardDrive",
                            [&](HardDrive* drive) { return drive->createAssignedHotSpare(logicalDrives); });
}

Ret StorLibPlugin::deleteHotSpare(const Addr& address) {
  return forward<HardDrive>("StorLib::deleteHotSpare()", address, "HardDrive",
                            [&](HardDrive* drive) { return drive->deleteHotSpare(); });
}

// Takes a list of logical drives, so an assignment can be removed for chosen ones. deleteHotSpare
// has no such list.
Ret StorLibPlugin::deleteAssignedHotSpare(const Addr& address, const AddrCollection& logicalDrives) {
  return forward<HardDrive>("StorLib::deleteAssignedHotSpare()", address, "HardDrive",
                            [&](HardDrive* drive) { return drive->deleteAssignedHotSpare(logicalDrives); });
}

Ret StorLibPlugin::identifyDevice(const Addr& address, EnumIdentifyOption option) {
  // Option 0 means on, and any other value means off. The flag is worked out once so that all
  // three kinds of object get the same reading.
  const bool on = static_cast<int>(option) == 0;
  return dispatch("StorLib::identifyDevice()", address, {"PhysicalDevice", "LogicalDrive", "Channel"},
                  [&](RaidObject* object, int kind) {
                    switch (kind) {
                      case 0:
                        return static_cast<PhysicalDevice*>(object)->identifyDevice(on);
                      case 1:
                        return static_cast<LogicalDrive*>(object)->identifyDevice(on);
                      // Kind 2, the Channel, arrives here. A class added to the list of names
                      // needs its own case, or it would be cast to Channel.
                      default:
                        return static_cast<Channel*>(object)->identifyDevice(on);
                    }
                  });
}

Ret StorLibPlugin::initializeHardDrive(const Addr& address) {
  return forward<HardDrive>("StorLib::initializeHardDrive()", address, "HardDrive",
                            [&](HardDrive* drive) { return drive->initializeHardDrive(); });
}

// command is a non-const reference handed straight through, so the device works on the caller's
// own object and can leave results in it.
Ret StorLibPlugin::scsiPassThruCommand(const Addr& address, SCSICommand& command) {
  return forward<PhysicalDevice>("StorLib::scsiPassThruCommand()", address, "PhysicalDevice",
                                 [&](PhysicalDevice* device) { return device->scsiPassThruCommand(command); });
}

Ret StorLibPlugin::sataPassThruCommand(const Addr& address, SATACommand& command) {
  return forward<PhysicalDevice>("StorLib::sataPassThruCommand()", address, "PhysicalDevice",
                                 [&](PhysicalDevice* device) { return device->sataPassThruCommand(command); });
}

Ret StorLibPlugin::downHardDrive(const Addr& address, bool flag) {
  return forward<HardDrive>("StorLib::downHardDrive()", address, "HardDrive",
                            [&](HardDrive* drive) { return drive->downHardDrive(flag); });
}

Ret StorLibPlugin::setITNexusLossTime(const Addr& address, unsigned short time) {
  return dispatch("StorLib::setITNexusLossTime()", address, {"PhysicalDevice", "Adapter"},
                  [&](RaidObject* object, int kind) {
                    if (kind == 0) return static_cast<PhysicalDevice*>(object)->setITNexusLossTime(time);
                    // For a controller address the time is not stored on the Adapter itself but
                    // set on its physical devices one after another, and the answer sums up the
                    // whole run.
                    return setITNexusLossTimeOfAll(*static_cast<Adapter*>(object), time);
                  });
}

// Starting, aborting and asking for progress or results are separate calls, each with the drive's
// address. Nothing about a running diagnostic is remembered here between them.
Ret StorLibPlugin::startDiskDiagnostic(const Addr& address, EnumDiskDiagType type) {
  return forward<HardDrive>("StorLib::startDiskDiagnostic()", address, "HardDrive",
                            [&](HardDrive* drive) { return drive->startDiskDiagnostic(type); });
}

Ret StorLibPlugin::abortDiskDiagnostic(const Addr& address) {
  return forward<HardDrive>("StorLib::abortDiskDiagnostic()", address, "HardDrive",
                            [&](HardDrive* drive) { return drive->abortDiskDiagnostic(); });
}

// state is filled in by the drive through the reference; this method puts nothing in it, so look
// at the Ret first.
Ret StorLibPlugin::getDiskDiagnosticProgress(const Addr& address, DISK_DIAGNOSTIC_STATE& state) {
  return forward<HardDrive>("StorLib::getDiskDiagnosticProgress()", address, "HardDrive",
                            [&](HardDrive* drive) { return drive->getDiskDiagnosticProgress(state); });
}

Ret StorLibPlugin::getDiskDiagnosticResults(const Addr& address, DISK_DIAGNOSTIC_STATE& state) {
  return forward<HardDrive>("StorLib::getDiskDiagnosticResults()", address, "HardDrive",
                            [&](HardDrive* drive) { return drive->getDiskDiagnosticResults(state); });
}

// The task is already in the drive's own numbering, so it must not go through hardDriveTaskOf. The
// text is always null, also for drive task 4, which startTask sends with the caller's text.
Ret StorLibPlugin::startHardDriveTask(const Addr& address, EnumHardDriveTask task) {
  return forward<HardDrive>("StorLib::startHardDriveTask()", address, "HardDrive",
                            [&](HardDrive* drive) { return drive->startTask(task, nullptr); });
}

Ret StorLibPlugin::configureATAPassword(const Addr& address, const char* password, bool set) {
  return forward<HardDrive>("StorLib::configureATAPassword()", address, "HardDrive", [&](HardDrive* drive) {
    // With set false the password is cleared, not ignored, and the clearing call is given the
    // password too.
    return set ? drive->setATASecurePassword(password) : drive->clearATASecurePassword(password);
  });
}

STOR_NAMESPACE_END
