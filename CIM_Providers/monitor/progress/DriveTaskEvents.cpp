// Task events of single drives from the controller's job-progress events,
// judged against the drive running-task table.
#include "CIM_Providers/monitor/NLSParser.h"
#include "CIM_Providers/monitor/RezRaidMonitor.h"
#include "CIM_Providers/monitor/progress/TaskEventRows.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/HardDrive.h"

// Turns the controller's job-progress events into started, running, stopped, completed or failed
// events of hard drives. The entry kept in runningPDTasks under the drive's key decides whether a
// task is new, has replaced another, has advanced or has ended. taskIdTable maps controller and
// task ID to the same key, so the two tables are changed together. The rows of the task function
// choose the event; a null row raises nothing, but the tables still change.
CIM_NAMESPACE_BEGIN

namespace {


// The rows of a drive task function; null for the exercise, which is
// tracked but never reported.
const DriveTaskRows* driveRowsOf(int32_t function) {
  // These are the controller's function numbers, not the library task types driveRowsOfType maps:
  // a synchronize is 12 here and 3 there.
  switch (function) {
    case 0: return &kDriveTaskRows[static_cast<int>(DriveTaskKind::Clear)];
    case 1: return &kDriveTaskRows[static_cast<int>(DriveTaskKind::Verify)];
    case 12: return &kDriveTaskRows[static_cast<int>(DriveTaskKind::Synchronize)];
    case 28: return &kDriveTaskRows[static_cast<int>(DriveTaskKind::SecureErase)];
    case 31: return &kDriveTaskRows[static_cast<int>(DriveTaskKind::AtaSecureErase)];
    default: return nullptr;
  }
}

// Passes a null row table on as a null row, so callers can name the event by member pointer
// without a test; raiseDriveTask drops null rows.
const EventRow* pick(const DriveTaskRows* rows, const EventRow* DriveTaskRows::*which) {
  return rows != nullptr ? rows->*which : nullptr;
}

}  // namespace

void RezRaidMonitor::raiseDriveTask(NRMEventCollection& ecIN, const EventRow* row, Adapter* adapter, HardDrive* drive,
                                    int32_t percent) {
  if (row == nullptr) return;
  EventSubject subject;
  subject.adapter = adapter;
  subject.device = drive;
  raiseTaskRow(ecIN, *row, subject, getEventID(drive), percent);
}

void RezRaidMonitor::forgetDriveTasks(const std::string& key) {
  // Repeats until remove returns false, so several entries under one key all go.
  while (runningPDTasks.remove(key)) {
  }
  taskIdTable.removeValue(key);
  forceCacheUpdate();
}

void RezRaidMonitor::compareProgress_physical(NRMEventCollection& ecIN, Adapter* adapter,
                                              std::vector<RezEventNRM>& events) {
  const uint32_t controller = static_cast<uint32_t>(adapter->getAddr2().adapterID);
  if (isDebugEnabled(kDebugMonitorSteps))
    logDebugMsg("\t\tEntering compareProgress_physical(&ecIN, ADPT: %d), with %d events\n",
                static_cast<int>(controller), static_cast<int>(events.size()));
  for (const RezEventNRM& e : events) {
    if (e.eventCode != REZ_EM_JOB_PROGRESS || !isPhysicalDeviceTask(e)) continue;
    STORLIB_NS::RaidObject* found = adapter->getObject(e.address);
    if (found == nullptr) {
      // The drive has left the configuration.
      forgetDriveTasks(getPDHash(e.address));
      continue;
    }
    if (!found->isInstanceOf("HardDrive")) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg("ERROR: RezRaidMonitor::compareProgress_physical task %d is not on a drive; skipped\n", e.taskID);
      continue;
    }
    HardDrive* drive = static_cast<HardDrive*>(found);
    const std::string key = getPDHash(drive);
    const TaskKey taskKey{controller, e.taskID};
    const int32_t percent = e.tenthsOfAPercent / 10;
    const DriveTaskRows* rows = driveRowsOf(e.subEventCode);
    RezEventNRM* stored = runningPDTasks.get(key);

    // Another function under the same key means the old task was replaced: with 0 stored and 1
    // arriving, clear is reported stopped, then verify started if it is running.
    if (stored == nullptr || stored->subEventCode != e.subEventCode) {
      if (stored != nullptr) {
        raiseDriveTask(ecIN, pick(driveRowsOf(stored->subEventCode), &DriveTaskRows::stopped), adapter, drive, percent);
        while (runningPDTasks.remove(key)) {
        }
        taskIdTable.removeValue(key);
        forceCacheUpdate();
      }
      // A task first seen in another state was never reported started, so it is neither entered
      // nor reported.
      if (e.taskState != kTaskRunning) continue;
      taskIdTable.put(taskKey, key);
      runningPDTasks.put(key, e);
      forceCacheUpdate();
      raiseDriveTask(ecIN, pick(rows, &DriveTaskRows::started), adapter, drive, percent);
      continue;
    }
    if (e.taskState == kTaskRunning) {
      // Worked out before put, which may change the entry stored points at. Whole percents count:
      // 459 to 460 tenths is 45 to 46 and is reported, 450 to 459 is not.
      const bool advanced = percent > stored->tenthsOfAPercent / 10;
      taskIdTable.put(taskKey, key);
      runningPDTasks.put(key, e);
      if (advanced) raiseDriveTask(ecIN, pick(rows, &DriveTaskRows::running), adapter, drive, percent);
      continue;
    }
    const bool completed = e.taskState == kTaskCompleted;
    // Drive tasks have no aborted or preempted row, so both states are reported as failed.
    const bool failed = e.taskState == kTaskFailed || e.taskState == kTaskAborted || e.taskState == kTaskPreempted;
    if (!completed && !failed) continue;
    taskIdTable.remove(taskKey);
    runningPDTasks.remove(key);
    forceCacheUpdate();
    raiseDriveTask(ecIN, pick(rows, completed ? &DriveTaskRows::completed : &DriveTaskRows::failed), adapter, drive,
                   percent);
  }
}

CIM_NAMESPACE_END
