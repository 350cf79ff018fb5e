// Task events of logical drives from the controller's job-progress events:
// started, running by whole percent, ended, and stopped when another task
// takes the logical drive, judged against the running-task tables.
#include "CIM_Providers/monitor/NLSParser.h"
#include "CIM_Providers/monitor/RezRaidMonitor.h"
#include "CIM_Providers/monitor/progress/TaskEventRows.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

// Follows each logical drive's task through the controller's job-progress events and raises an
// event at each change. compareProgress hands the same event list first to the logical pass, then
// to the physical one, and each picks out its own events. In the logical pass the entry in
// runningLDTasks, filed under the drive's key, is what a new event is compared with, while
// taskIdTable leads from controller and task ID to that key. raiseTaskRow builds the arguments for
// logical-drive and hard-drive events alike.
CIM_NAMESPACE_BEGIN

namespace {

// The two-level RAID levels, whose end waits for the last member task.
constexpr uint32_t kTwoLevelFamilies = 0xF0000000u;

bool isSynchronize(int32_t function) { return function == 7 || function == 9 || function == 26; }
bool isWithoutFix(const RezEventNRM& event) { return event.taskSpecific2 == 2; }

LogicalTaskKind kindOf(const RezEventNRM& event) {
  // A function not listed counts as CoherencyCheck, which has only a running row: such a task is
  // tracked and its advances are reported, but not its start, stop or end.
  switch (event.subEventCode) {
    case 3: return LogicalTaskKind::Initialize;
    case 7: case 9: case 26: return isWithoutFix(event) ? LogicalTaskKind::SyncNoFix : LogicalTaskKind::Sync;
    case 8: case 17: case 25: return LogicalTaskKind::Rebuild;
    case 14: return LogicalTaskKind::Migration;
    case 22: return LogicalTaskKind::CopyBack;
    case 23: return LogicalTaskKind::Compaction;
    case 24: return LogicalTaskKind::Expansion;
    case 27: return LogicalTaskKind::Snapshot;
    case 29: return LogicalTaskKind::Flush;
    default: return LogicalTaskKind::CoherencyCheck;
  }
}

const LogicalTaskRows& rowsOf(const RezEventNRM& event) { return kLogicalTaskRows[static_cast<int>(kindOf(event))]; }

// The same task: the same function, and for a synchronize the same choice
// of fixing. Other functions may vary their second task word while running.
bool isSameTask(const RezEventNRM& a, const RezEventNRM& b) {
  // Functions 7 and 9 are both synchronizes, yet going from one to the other is a change of task.
  // So is 7 with second word 2 followed by 7 with 0, while a rebuild 8 stays the same task
  // whatever that word holds.
  if (a.subEventCode != b.subEventCode) return false;
  return !isSynchronize(a.subEventCode) || isWithoutFix(a) == isWithoutFix(b);
}

// Null can mean a state that is no end or a kind without such an event; the caller rules out the
// first with isEndState.
const EventRow* endRow(const LogicalTaskRows& rows, int32_t state) {
  switch (state) {
    case kTaskCompleted: return rows.completed;
    case kTaskFailed: return rows.failed;
    case kTaskAborted: return rows.aborted;
    case kTaskPreempted: return rows.preempted;
    default: return nullptr;
  }
}

bool isEndState(int32_t state) {
  return state == kTaskCompleted || state == kTaskFailed || state == kTaskAborted || state == kTaskPreempted;
}

}  // namespace

void RezRaidMonitor::compareProgress(NRMEventCollection& ecIN, Adapter* adapter, std::vector<RezEventNRM>& events) {
  // Both passes use the adapter without a test of their own, so null has to stop here.
  if (adapter == nullptr) {
    if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: BaseRaidMonitor::compareProgress adapterIN is NULL!!!\n");
    return;
  }
  if (isDebugEnabled(kDebugMonitorSteps))
    logDebugMsg("\tEntering compareProgress(&ecIN, ADPT: %d)\n", static_cast<int>(adapter->getAddr2().adapterID));
  compareProgress_logical(ecIN, adapter, events);
  compareProgress_physical(ecIN, adapter, events);
}

void RezRaidMonitor::raiseLogicalTask(NRMEventCollection& ecIN, const EventRow* row, Adapter* adapter,
                                      LogicalDrive* drive, int32_t percent) {
  if (row == nullptr) return;
  EventSubject subject;
  subject.adapter = adapter;
  subject.logicalDrive = drive;
  raiseTaskRow(ecIN, *row, subject, getEventID(drive), percent);
}

void RezRaidMonitor::raiseTaskRow(NRMEventCollection& ecIN, const EventRow& row, EventSubject& subject,
                                  const std::string& id, int32_t percent) {
  std::vector<std::string> arguments;
  // Only rows of type 5 carry the percentage, placed before the ID: 46 percent gives the arguments
  // 46 and ID, other rows the ID alone. The percent callers pass with started, stopped or end rows
  // is therefore not used.
  if (row.type == 5) {
    subject.percentComplete = percent;
    arguments.push_back(NLSParser::itoa(percent, 10));
  }
  arguments.push_back(id);
  raiseEvent(ecIN, row, arguments, subject);
}

void RezRaidMonitor::compareProgress_logical(NRMEventCollection& ecIN, Adapter* adapter,
                                             std::vector<RezEventNRM>& events) {
  const uint32_t controller = static_cast<uint32_t>(adapter->getAddr2().adapterID);
  if (isDebugEnabled(kDebugMonitorSteps))
    logDebugMsg("\t\tEntering compareProgress_logical(&ecIN, ADPT: %d), with %d events\n", static_cast<int>(controller),
                static_cast<int>(events.size()));
  for (const RezEventNRM& e : events) {
    if (e.eventCode != REZ_EM_JOB_PROGRESS || !isLogicalDeviceTask(e)) continue;
    const TaskKey taskKey{controller, e.taskID};
    STORLIB_NS::RaidObject* container = getPrimaryContainer(adapter, e.address);
    if (container == nullptr || !container->isInstanceOf("LogicalDrive")) {
      // The container is gone: forget its task.
      const std::string* filed = taskIdTable.get(taskKey);
      const std::string gone = filed != nullptr ? *filed : std::string();
      runningLDTasks.remove(gone);
      taskIdTable.removeValue(gone);
      forceCacheUpdate();
      continue;
    }
    LogicalDrive* drive = static_cast<LogicalDrive*>(container);
    const std::string key = getLDHash(drive);
    const int32_t percent = e.tenthsOfAPercent / 10;
    RezEventNRM* stored = runningLDTasks.get(key);

    if (stored == nullptr) {
      // An end without a known start is ignored, so no end is reported for a task that was never
      // entered.
      if (e.taskState != kTaskRunning) continue;
      raiseLogicalTask(ecIN, rowsOf(e).started, adapter, drive, percent);
      runningLDTasks.put(key, e);
      taskIdTable.put(taskKey, key);
      forceCacheUpdate();
      continue;
    }
    if (!isSameTask(e, *stored)) {
      // The stopped row comes from the stored task, not from the new event, so it has to be raised
      // before remove takes that entry away.
      raiseLogicalTask(ecIN, rowsOf(*stored).stopped, adapter, drive, percent);
      runningLDTasks.remove(key);
      taskIdTable.removeValue(key);
      if (e.taskState == kTaskRunning) {
        raiseLogicalTask(ecIN, rowsOf(e).started, adapter, drive, percent);
        runningLDTasks.put(key, e);
        taskIdTable.put(taskKey, key);
      }
      forceCacheUpdate();
      continue;
    }
    if (e.taskState == kTaskRunning) {
      // Compared before put, which may change the entry stored points at; only a higher whole
      // percent is reported, but the entry is renewed either way.
      const bool advanced = percent > stored->tenthsOfAPercent / 10;
      runningLDTasks.put(key, e);
      taskIdTable.put(taskKey, key);
      if (advanced) raiseLogicalTask(ecIN, rowsOf(e).running, adapter, drive, percent);
      continue;
    }
    if (!isEndState(e.taskState)) continue;
    // Only this task's ID goes at first. While other member tasks of a two-level drive run, the
    // runningLDTasks entry stays, so their later events still find a stored task to be compared
    // with.
    taskIdTable.remove(taskKey);
    forceCacheUpdate();
    // A two-level drive ends with the last of its member tasks.
    if ((getRaidFamily(drive) & kTwoLevelFamilies) != 0 && isTaskRunning(drive)) continue;
    runningLDTasks.remove(key);
    raiseLogicalTask(ecIN, endRow(rowsOf(e), e.taskState), adapter, drive, percent);
  }
}

CIM_NAMESPACE_END
