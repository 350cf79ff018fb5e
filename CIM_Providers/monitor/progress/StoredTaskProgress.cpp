// Task events from what the storage library says runs now: every running
// task of a controller seen for the first time is reported started; at
// start the tasks are compared with the progress the last run stored, so
// only advances, starts and stops since then are reported. Every running
// task is entered in the running-task tables.
#include "CIM_Providers/monitor/NLSParser.h"
#include "CIM_Providers/monitor/RezRaidMonitor.h"
#include "CIM_Providers/monitor/progress/TaskEventRows.h"
#include "CIM_Providers/monitor/snapshot/NRMProgress.h"
#include "RaidLib/Util/Progress.h"
#include "RaidLib/Util/ProgressCollection.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/Array.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

// Builds the running-task tables and the first task events from the storage library's list of live
// tasks instead of from controller events. For each drive the live records are matched by type
// with the stored progress: a match is reported only if it has advanced, a live task without a
// match is started, and a stored one without a match is stopped. Without useStoredProgress nothing
// matches, so each running task that has rows is reported started and no stop is raised. The
// entries made here are what compareProgress later judges controller events against.
CIM_NAMESPACE_BEGIN

namespace {

// Library records and stored progress both use 2 for running; the controller's events use
// kTaskRunning, which is 0. The two scales must not be mixed.
constexpr uint64_t kRunningStatus = 2;
// Fills the array or channel part of the address when the drive has no array or channel object.
constexpr uint64_t kUnsetId = 0x7fffffff;
constexpr int kFlushType = 16;
// The collection an object's events gather in before they are queued in
// reverse: unbounded and unlogged.
constexpr int kGatherSize = 1 << 30;

const LogicalTaskRows* logicalRowsOfType(uint64_t type) {
  const auto rows = [](LogicalTaskKind kind) { return &kLogicalTaskRows[static_cast<int>(kind)]; };
  // Library task types, numbered apart from the controller functions in kindOf: a rebuild is 6
  // here but 8, 17 or 25 there. A type without rows is skipped by the caller, neither reported nor
  // entered in the tables.
  switch (type) {
    case 1: return rows(LogicalTaskKind::Initialize);
    case 4: return rows(LogicalTaskKind::Sync);
    case 5: return rows(LogicalTaskKind::SyncNoFix);
    case 6: return rows(LogicalTaskKind::Rebuild);
    case 7: return rows(LogicalTaskKind::Migration);
    case 9: return rows(LogicalTaskKind::CopyBack);
    case 10: return rows(LogicalTaskKind::Compaction);
    case 11: return rows(LogicalTaskKind::Expansion);
    case 12: return rows(LogicalTaskKind::Snapshot);
    case 16: return rows(LogicalTaskKind::Flush);
    default: return nullptr;
  }
}

// The stopped event of a stored logical-drive task; initialisation has its
// own at start.
const EventRow* storedLogicalStopped(uint64_t type) {
  if (type == 1) return &kInitializeStoppedAtStart;
  // A flush has no stopped event; its entry in kLogicalTaskRows is null as well.
  if (type == kFlushType) return nullptr;
  const LogicalTaskRows* rows = logicalRowsOfType(type);
  return rows != nullptr ? rows->stopped : nullptr;
}

const DriveTaskRows* driveRowsOfType(uint64_t type) {
  const auto rows = [](DriveTaskKind kind) { return &kDriveTaskRows[static_cast<int>(kind)]; };
  switch (type) {
    case 1: return rows(DriveTaskKind::Clear);
    case 3: return rows(DriveTaskKind::Synchronize);
    case 5: return rows(DriveTaskKind::Verify);
    case 13: return rows(DriveTaskKind::SecureErase);
    case 18: return rows(DriveTaskKind::AtaSecureErase);
    default: return nullptr;
  }
}

// Queues the gathered events last first.
void queueReversed(NRMEventCollection& gathered, NRMEventCollection& ecIN) {
  // With a start gathered first and a stop second, the stop is queued first. The reversal covers
  // one drive's events at a time, so the order of the drives themselves stays as it was.
  std::vector<NRMEvent> events = gathered.getAllEvents();
  for (auto it = events.rbegin(); it != events.rend(); ++it) ecIN.addEvent(*it);
}

}  // namespace

void RezRaidMonitor::checkProgress(NRMEventCollection& ecIN, Adapter* adapter, bool useStoredProgress) {
  // Both passes use the adapter at once, so null must be caught before them.
  if (adapter == nullptr) {
    if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: RezRaidMonitor::checkProgress adapterIN is NULL!!!\n");
    return;
  }
  if (isDebugEnabled(kDebugMonitorSteps))
    logDebugMsg("\tEntering checkProgress (&ecIN, ADPT: %d)\n", static_cast<int>(adapter->getAddr2().adapterID));
  checkProgress_logical(ecIN, adapter, useStoredProgress);
  checkProgress_physical(ecIN, adapter, useStoredProgress);
}

void RezRaidMonitor::checkProgress_logical(NRMEventCollection& ecIN, Adapter* adapter, bool useStoredProgress) {
  const uint32_t controller = static_cast<uint32_t>(adapter->getAddr2().adapterID);
  if (isDebugEnabled(kDebugMonitorSteps))
    logDebugMsg("\t\tEntering checkProgress_logical (&ecIN, ADPT: %d)\n", static_cast<int>(controller));
  std::vector<STORLIB_NS::RaidObject*> drives;
  adapter->getChildren(drives, "LogicalDrive", true, true);
  for (STORLIB_NS::RaidObject* object : drives) {
    if (object == nullptr || !object->isInstanceOf("LogicalDrive")) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg("ERROR: BaseRaidMonitor::checkProgress_logical(persistence)  LD is NULL!!!\n");
      continue;
    }
    LogicalDrive* drive = static_cast<LogicalDrive*>(object);
    STORLIB_NS::Addr address;
    address.adapterID = controller;
    address.arrayID = drive->getArray() != nullptr ? drive->getArray()->getAddr2().arrayID : kUnsetId;
    address.logicalDriveID = drive->getAddr2().logicalDriveID;

    STORLIB_NS::ProgressCollection live;
    // If any of these conditions fails, live stays empty, and with useStoredProgress the drive's
    // stored tasks then count as no longer running.
    if (drive->isInstanceOf("QelBasicLogicalDrive") && drive->getTaskInProgress() && storLibPlugin != nullptr)
      storLibPlugin->getTasks(address, live);
    const std::vector<NRMProgress> stored = getStoredProgress(address);
    // One flag for each stored task, set when a live task matches it; those still false after the
    // live loop are the candidates for a stopped event.
    std::vector<bool> seen(stored.size(), false);
    NRMEventCollection gathered("", kGatherSize, static_cast<EnumEventType>(7));

    for (STORLIB_NS::Progress& record : live.getCollection()) {
      if (static_cast<uint64_t>(record.getStatus()) != kRunningStatus) continue;
      const uint64_t type = static_cast<uint64_t>(record.getType());
      const LogicalTaskRows* rows = logicalRowsOfType(type);
      if (rows == nullptr) continue;
      bool matched = false;
      if (useStoredProgress) {
        for (size_t i = 0; i < stored.size(); ++i) {
          // Type and running state must both agree. With a rebuild stored at 40 percent, a live
          // rebuild at 55 raises running with 55, and one still at 40 raises nothing but counts as
          // matched. If a migration runs instead, it is started and the rebuild stopped, and after
          // the reversal the stop comes first.
          if (stored[i].taskType != type || stored[i].taskState != kRunningStatus) continue;
          seen[i] = true;
          matched = true;
          // A flush has no running event.
          if (record.getPercent() > stored[i].percentageComplete)
            raiseLogicalTask(gathered, rows->running, adapter, drive, static_cast<int32_t>(record.getPercent()));
        }
      }
      // Depends on matched and not on whether an event was raised, so a known task that has not
      // advanced is not reported started again.
      if (!matched) raiseLogicalTask(gathered, rows->started, adapter, drive, 0);
      // The record is converted to the controller's event form because the tables hold that form.
      // This happens for matched tasks too, so a task that raised nothing here is still known when
      // its next controller event arrives.
      const RezEventNRM event = progressToEvent(record);
      const std::string key = getLDHash(drive);
      taskIdTable.put(TaskKey{controller, event.taskID}, key);
      runningLDTasks.put(key, event);
    }
    if (useStoredProgress) {
      for (size_t i = 0; i < stored.size(); ++i) {
        if (seen[i]) continue;
        const EventRow* row = storedLogicalStopped(stored[i].taskType);
        if (row == nullptr) continue;
        // Raised directly instead of through raiseLogicalTask, which does not set
        // withArrayAddress.
        EventSubject subject;
        subject.adapter = adapter;
        subject.logicalDrive = drive;
        subject.withArrayAddress = true;
        raiseEvent(gathered, *row, {getEventID(drive)}, subject);
      }
    }
    queueReversed(gathered, ecIN);
  }
}

void RezRaidMonitor::checkProgress_physical(NRMEventCollection& ecIN, Adapter* adapter, bool useStoredProgress) {
  const uint32_t controller = static_cast<uint32_t>(adapter->getAddr2().adapterID);
  if (isDebugEnabled(kDebugMonitorSteps))
    logDebugMsg("\t\tEntering checkProgress_physical (&ecIN, ADPT: %d)\n", static_cast<int>(controller));
  std::vector<STORLIB_NS::RaidObject*> devices;
  adapter->getChildren(devices, "PhysicalDevice", true, true);
  for (STORLIB_NS::RaidObject* object : devices) {
    if (object == nullptr || !object->isInstanceOf("PhysicalDevice")) {
      if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: BaseRaidMonitor::checkProgress_physical PD is NULL!!!\n");
      continue;
    }
    // Other physical devices are expected among the children, so they are passed over without an
    // error line.
    if (!object->isInstanceOf("HardDrive")) continue;
    HardDrive* drive = static_cast<HardDrive*>(object);
    STORLIB_NS::Addr address;
    address.adapterID = controller;
    address.channelID = drive->getChannel() != nullptr ? drive->getChannel()->getChannelID() : kUnsetId;
    address.deviceID = drive->getAddr2().deviceID;

    STORLIB_NS::ProgressCollection live;
    // Only a drive in state 0 is asked for its tasks; in other states live stays empty and its
    // stored tasks are treated as stopped.
    if (drive->getState() == STORLIB_NS::EnumPhysicalDeviceState(0) && storLibPlugin != nullptr)
      storLibPlugin->getTasks(address, live);
    const std::vector<NRMProgress> stored = getStoredProgress(address);
    std::vector<bool> seen(stored.size(), false);
    NRMEventCollection gathered("", kGatherSize, static_cast<EnumEventType>(7));

    for (STORLIB_NS::Progress& record : live.getCollection()) {
      const uint64_t status = static_cast<uint64_t>(record.getStatus());
      const uint64_t type = static_cast<uint64_t>(record.getType());
      const DriveTaskRows* rows = driveRowsOfType(type);
      // Past this test status equals kRunningStatus, so comparing a stored state with status below
      // asks whether the stored task was running.
      if (status != kRunningStatus || rows == nullptr) continue;
      bool matched = false;
      if (useStoredProgress) {
        for (size_t i = 0; i < stored.size(); ++i) {
          if (stored[i].taskType != type || stored[i].taskState != status) continue;
          seen[i] = true;
          matched = true;
          if (record.getPercent() > stored[i].percentageComplete)
            raiseDriveTask(gathered, rows->running, adapter, drive, static_cast<int32_t>(record.getPercent()));
        }
      }
      if (!matched) raiseDriveTask(gathered, rows->started, adapter, drive, 0);
      // Entered whether or not an event was raised, under the key compareProgress_physical looks
      // up.
      const RezEventNRM event = progressToEvent(record);
      const std::string key = getPDHash(drive);
      taskIdTable.put(TaskKey{controller, event.taskID}, key);
      runningPDTasks.put(key, event);
    }
    if (useStoredProgress) {
      for (size_t i = 0; i < stored.size(); ++i) {
        if (seen[i]) continue;
        const DriveTaskRows* rows = driveRowsOfType(stored[i].taskType);
        // A type without rows and an ATA secure erase both give a null row, which raiseDriveTask
        // ignores. The 0 is not used, since stopped rows are not of type 5.
        raiseDriveTask(gathered, rows != nullptr ? rows->stopped : nullptr, adapter, drive, 0);
      }
    }
    queueReversed(gathered, ecIN);
  }
}

CIM_NAMESPACE_END
