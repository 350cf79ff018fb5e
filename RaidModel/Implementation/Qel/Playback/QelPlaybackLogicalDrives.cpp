/*
 * Walks the input controller's logical drives and, for each, has createLogical send the request,
 * rebuilds the live controller and finds the new drive there to apply its power settings. Two
 * results travel separately: the bool says whether the playback may go on, while ret holds the
 * result code. Failures are put to tolerated together with the force option from the shared
 * playback state; when it agrees, the work goes on with what is left. The length of
 * createdLogicalDrives tells which live drive is the new one.
 */
#include "RaidModel/Implementation/Qel/System/QelSystem.h"

// The logical-drive phase of a playback: every top-level logical drive of
// the input controller re-created on its live partner (a RAID volume after
// its second-level drives), then the power management of each new drive.
// Each creation is followed by a rebuild of the live controller, so live
// objects are always looked up again by controller ID afterwards.

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackState.h"
#include "RaidModel/Implementation/Qel/Playback/QelPlaybackUnits.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

STOR_NAMESPACE_BEGIN

namespace {

int logicalDriveIdOf(const RaidObject* node) { return static_cast<int>(node->getAddr2().getLogicalDriveID()); }

// The same two options make buildLogicalDriveSpec scale the chunk size to the live drives.
bool forcedForLogicalDrives() {
  const EnumForceOption force = qelPlaybackState().force;
  return force == FORCE_ALL || force == FORCE_LOGICAL_DRIVES;
}

}  // namespace

bool QelSystem::playLogicalDrives(Adapter* input, unsigned long controllerID, Ret& ret) {
  const int controller = static_cast<int>(controllerID);
  createdLogicalDrives.clear();
  for (LogicalDrive* logical : input->logicalDriveList) {
    // This is the ID in the input, so the log lines name the saved drive even when the live one
    // has another ID.
    const int number = logicalDriveIdOf(logical);
    // Logs a failure of this logical drive; false when the playback stops.
    auto failed = [&](const char* kind, const char* text) {
      StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, "%s", text);
      logLine("%s %d   %s %d   %s. \n", "Controller", controller, kind, number, text);
      return tolerated(forcedForLogicalDrives());
    };
    if (logical->getHardDriveVector().empty()) {
      ret.setReturn(-1);
      if (failed("Logical Drive", "Error in creating logical drive. No Physical drive found with specified DeviceID"))
        continue;
      return false;
    }
    // Cleared so that a size left from the previous drive cannot reach this one; the size of a
    // RAID volume itself is not converted in this loop.
    requestedSectors = 0;
    raidLevel = logical->getRaidLevel();
    if (static_cast<unsigned long>(logical->getRaidLevel()) == kRaidVolumeLevel) {
      // False means that a second-level drive stopped the playback and was already logged. A
      // failure of the volume itself comes back as true with a nonzero ret and is logged below.
      if (!playRaidVolume(logical, controllerID, ret)) return false;
      if (ret.getReturn() != 0) {
        if (failed("RaidVolume", "Error in Raid Volume creation")) continue;
        return false;
      }
      StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, "Raid Volume has been created successfully");
      logLine("%s %d   %s %d   %s. \n", "Controller", controller, "RaidVolume", number,
              "Raid Volume has been created successfully");
    } else {
      if (!sizeInSectors(logical->size, logical->sizeUnit)) {
        ret.setReturn(-2);
        StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, "%s", sizeRefusalError());
        logLine("%s %d   %s %d   %s. \n", "Controller", controller, "Logical Drive", number, sizeRefusalLine());
        if (tolerated(forcedForLogicalDrives())) continue;
        return false;
      }
      // When no live controller is found, createUserSizeLogical answers the null adapter with -9,
      // so it arrives here as an ordinary creation failure.
      ret = createLogical(lastAdapterWithID(*this, controllerID), logical);
      if (ret.getReturn() != 0) {
        if (failed("Logical Drive", "Error in creating logical drive")) continue;
        return false;
      }
      StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, "Logical drive has been applied successfully");
      logLine("%s %d   %s %d   %s. \n", "Controller", controller, "Logical Drive", number,
              "Logical drive has been applied successfully");
    }

    buildChildrenForSingleAdapter(storLib, controllerID, ret);
    // The lookup below uses the number of drives created so far as its index: with two entries in
    // createdLogicalDrives, the new drive is at index 2, counted from 0. This holds only while the
    // live list starts with the drives made here.
    Adapter* live = lastAdapterWithID(*this, controllerID);
    // The new drive is the next one in the controller's list, which holds
    // the drives in creation order.
    LogicalDrive* created = live != nullptr ? live->getLogicalDrive(createdLogicalDrives.size()) : nullptr;
    if (created == nullptr) {
      ret.setReturn(-1);
      if (failed("Logical Drive", "Could not find the new logical drive in the current system")) continue;
      return false;
    }
    // Recorded only after the lookup, which needs the count without this drive. A drive skipped
    // after a failure never gets here, so it does not shift the index.
    createdLogicalDrives.push_back(logical->getAddr2().getLogicalDriveID());
    if (logical->pmEnabled && !playPowerManagement(logical, created, controllerID, ret)) return false;
  }
  return true;
}

bool QelSystem::playRaidVolume(LogicalDrive* volume, unsigned long controllerID, Ret& ret) {
  QelPlaybackState& state = qelPlaybackState();
  state.logicalNumVector = volume->getSecondLevelLogicalVector();
  for (LogicalDrive* part : state.logicalNumVector) {
    auto line = [&](const char* text) {
      logLine("%s %d   %s %d  %s %d   %s. \n", "Controller", static_cast<int>(controllerID), "RAID Volume", logicalDriveIdOf(volume),
              "Second level logical drive", logicalDriveIdOf(part), text);
    };
    if (!sizeInSectors(part->size, part->sizeUnit)) {
      ret.setReturn(-2);
      StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, "%s", sizeRefusalError());
      line(sizeRefusalLine());
      if (tolerated(forcedForLogicalDrives())) continue;
      return false;
    }
    ret = createLogical(lastAdapterWithID(*this, controllerID), part);
    if (ret.getReturn() != 0) {
      StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, "Error in creating  second levellogical drive");
      line("Error in creating logical drive");
      if (tolerated(forcedForLogicalDrives())) continue;
      return false;
    }
    StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, "Second level logical drive has been applied successfully");
    line("Logical drive has been applied successfully");
  }
  // The second-level drives were created without a rebuild in between, so the live objects are
  // renewed before the adapter is looked up and the volume is built over them.
  buildChildren(storLib, ret);
  // This replaces the code of a tolerated second-level failure, so ret speaks for the volume
  // alone.
  ret = createLogical(lastAdapterWithID(*this, controllerID), volume);
  return true;
}

bool QelSystem::playPowerManagement(LogicalDrive* input, LogicalDrive* live, unsigned long controllerID, Ret& ret) {
  struct Step {
    const char* success;
    const char* failure;
  };
  const Step enable{"Logical drive setPMEnabled() has been applied successfully",
                    "Error in applying logical drive setPMEnabled()"};
  const Step timers{"Logical drive power management timers has been applied successfully",
                    "Error in applying logical drive power management timers"};
  // outcome reads ret, so it must directly follow the call that sets it. After a tolerated failure
  // to enable, the timers are still tried.
  auto outcome = [&](const Step& step) {
    const bool ok = ret.getReturn() == 0;
    const char* text = ok ? step.success : step.failure;
    StorErrorPrintf(STORLIB_QEL, __FILE__, __LINE__, "%s", text);
    logLine("%s %d   %s %d   %s. \n", "Controller", static_cast<int>(controllerID), "Logical Drive", logicalDriveIdOf(input), text);
    return ok || tolerated(forcedForLogicalDrives());
  };
  ret = live->setPMEnabled(true);
  if (!outcome(enable)) return false;
  ret = live->setPMTimers(static_cast<unsigned long>(input->pmStandbyTimer), static_cast<unsigned long>(input->pmOffTimer),
                          static_cast<unsigned long>(input->pmVerifyTimer));
  if (!outcome(timers)) return false;
  // Reached only when both steps succeeded or their failure was tolerated; ret keeps the result of
  // the timers.
  live->setPMState(input->pmState);
  return true;
}

STOR_NAMESPACE_END
