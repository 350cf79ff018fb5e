#include "RaidModel/Implementation/Qel/System/QelSystem.h"

// The physical-drive phase of a playback: every input drive paired with the
// live drives of its channel and device ID, which take over its write-cache setting,
// JBOD, hot-spare role and SSD-cache pool membership, in that order. A role
// is only ever added: a live drive that already has one is left alone, and
// every saved spare role left out (each dedication on its own) is logged
// with the drive and the reason.

#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackState.h"
#include "RaidModel/Implementation/Qel/Common/QelRecordValues.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

STOR_NAMESPACE_BEGIN

namespace {

int deviceOf(const HardDrive* drive) { return static_cast<int>(drive->getAddr2().getDeviceID()); }

// Device IDs repeat from one channel to the next, so a drive is known by
// both: pairing by the device ID alone would hand one drive's role (a spare,
// a JBOD) to a drive of another channel, such as a member of an array.
bool sameDrive(const HardDrive* a, const HardDrive* b) {
  return a->getAddr2().getChannelID() == b->getAddr2().getChannelID() &&
         a->getAddr2().getDeviceID() == b->getAddr2().getDeviceID();
}

bool forcedForDrives() { return qelPlaybackState().force == FORCE_ALL; }

bool protects(const HardDrive* spare, const LogicalDrive* target) {
  for (unsigned long i = 0; i < spare->getAssignedLogicalDriveCount(); ++i) {
    const LogicalDrive* held = spare->getAssignedLogicalDrive(i);
    if (held != nullptr && held->getAddr2().getLogicalDriveID() == target->getAddr2().getLogicalDriveID()) return true;
  }
  return false;
}

}  // namespace

bool QelSystem::playPhysicalDrives(Adapter* input, Adapter* live, Ret& ret) {
  const int controllerID = static_cast<int>(live->getAddr2().getAdapterID());
  if (input->hardDriveList.size() != live->hardDriveList.size()) {
    logUnequalDrives(controllerID);
    ret.setReturn(-1);
    return tolerated(forcedForDrives());
  }
  for (HardDrive* drive : input->hardDriveList) {
    bool paired = false;
    for (HardDrive* partner : live->hardDriveList) {
      if (!sameDrive(partner, drive)) continue;
      paired = true;
      if (!playDriveSettings(drive, partner, live, ret)) return false;
    }
    if (paired) continue;
    logMissingDrive(controllerID, drive);
    ret.setReturn(-1);
    if (!tolerated(forcedForDrives())) return false;
  }
  return true;
}

void QelSystem::logMissingDrive(int controllerID, const HardDrive* drive) {
  StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, "Could not find The Hard drive");
  logLine("%s %d   %s %d.\n", "Controller", controllerID, "Could not find The Hard drive with device ID",
          deviceOf(drive));
}

HardDrive* QelSystem::liveDriveWithID(const Adapter* live, unsigned long deviceID) {
  for (HardDrive* drive : live->hardDriveList) {
    if (drive->getAddr2().getDeviceID() == deviceID) return drive;
  }
  return nullptr;
}

bool QelSystem::playDriveSettings(HardDrive* input, HardDrive* live, Adapter* liveController, Ret& ret) {
  const int controllerID = static_cast<int>(liveController->getAddr2().getAdapterID());
  // Logs the outcome of the operation whose result ret holds; false when the
  // playback stops. bodyEnd is ". \n" (format C) or ".\n" (format B2).
  auto outcome = [&](const char* success, const char* failure, const char* bodyEnd) {
    const bool ok = ret.getReturn() == 0;
    const char* text = ok ? success : failure;
    StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, "%s", text);
    logLine("%s %d   %s %d   %s%s", "Controller", controllerID, "Physical Drive", deviceOf(live), text, bodyEnd);
    return ok || tolerated(forcedForDrives());
  };

  if (input->getWriteCacheEnableSupported() && live->getWriteCacheEnableSupported() &&
      input->getWriteCacheEnable() != live->getWriteCacheEnable()) {
    // Cache mode 0 is "write cache on".
    ret = live->setWriteCacheEnable(static_cast<int>(input->getWriteCacheEnable()) == 0);
    if (!outcome("Physical drive write cache has been enabled successfully",
                 "Error in enabling physical drive write cache", ". \n"))
      return false;
  }
  if (input->jbod && !live->jbod) {
    ret = live->createJBOD();
    if (!outcome("JBOD has been created successfully", "Error in JBOD creation", ". \n")) return false;
  }
  // A saved role that is not played is said in the log with the drive and
  // why, so that an administrator sees what the playback left out.
  auto notPlayed = [&](const char* why) {
    StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, "Hot spare role not played: %s", why);
    logLine("%s %d   %s %d   %s%s.\n", "Controller", controllerID, "Physical Drive", deviceOf(live),
            "Hot spare role not played: ", why);
  };
  if (live->getSpareType() != SPARE_TYPE_NONE && input->getSpareType() != live->getSpareType()) {
    notPlayed(static_cast<int>(live->getSpareType()) == kSpareGlobal ? "the drive is a global hot spare here"
                                                                    : "the drive is a dedicated hot spare here");
  }
  if (live->getSpareType() == SPARE_TYPE_DEDICATED && input->getSpareType() == SPARE_TYPE_DEDICATED) {
    // The live dedications stay as they are; a saved one the drive does not
    // hold here is said like any other role left out.
    for (unsigned long i = 0; i < input->getAssignedLogicalDriveCount(); ++i) {
      const LogicalDrive* target = liveTargetOf(input->getAssignedLogicalDrive(i), liveController);
      if (target == nullptr || !target->isInstanceOf("QelBasicLogicalDrive")) {
        notPlayed("its logical drive has no counterpart here");
      } else if (!protects(live, target)) {
        notPlayed("the drive is a dedicated hot spare of other logical drives here");
      }
    }
  }
  if (live->getSpareType() == SPARE_TYPE_NONE) {
    live->setSpareTypeProperty(input->getSpareType());
    if (static_cast<int>(input->getSpareType()) == kSpareGlobal) {
      ret = live->createGlobalHotSpare();
      if (!outcome("Global hotspare has been created successfully", "Error in creating global hot spare", ". \n"))
        return false;
    } else if (input->getSpareType() == SPARE_TYPE_DEDICATED) {
      for (unsigned long i = 0; i < input->getAssignedLogicalDriveCount(); ++i) {
        LogicalDrive* target = liveTargetOf(input->getAssignedLogicalDrive(i), liveController);
        if (target == nullptr || !target->isInstanceOf("QelBasicLogicalDrive")) {
          notPlayed("its logical drive has no counterpart here");
          continue;
        }
        ret = live->createAssignedHotSpare(target);
        if (!outcome("Dedicated hot spare has been created successfully", "Error in creating dedicated hot spare",
                     ".\n"))
          return false;
      }
    }
  }
  if (input->nonSpinning && live->nonSpinning && input->VandrellCapable && live->VandrellCapable &&
      input->VandrellAssigned && !live->VandrellAssigned) {
    AddrCollection drives;
    drives.addAddr(live->getAddr2());
    ret = liveController->addDriveToVandrellPool(drives);
    if (!outcome("Adding drive(s) to Vandrell poolhas been created successfully",
                 "Error in adding drives to Vandrell pool", ".\n"))
      return false;
  }
  return true;
}

LogicalDrive* QelSystem::liveTargetOf(const LogicalDrive* inputTarget, Adapter* liveController) const {
  if (inputTarget == nullptr) return nullptr;
  const unsigned long id = inputTarget->getAddr2().getLogicalDriveID();
  for (size_t position = 0; position < createdLogicalDrives.size(); ++position) {
    if (createdLogicalDrives[position] == id) return liveController->getLogicalDrive(position);
  }
  // A drive this playback did not create (the logical-drive phase was
  // skipped): the live drive at the position of the saved ID.
  return createdLogicalDrives.empty() ? liveController->getLogicalDrive(id) : nullptr;
}

STOR_NAMESPACE_END
