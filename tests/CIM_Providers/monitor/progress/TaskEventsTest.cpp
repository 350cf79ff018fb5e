// Task events of logical drives and drives over a controller tree built in
// code: the state machine of the controller's job-progress events (started,
// running by whole percent, ended, stopped by another task, the container
// gone, the two-level hold-back), the drive tasks, and the tasks the library
// lists at start with and without the progress the last run stored.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "CIM_Providers/monitor/RezRaidMonitor.h"
#include "CIM_Providers/monitor/snapshot/NRMSystem.h"
#include "MonitorTestSupport.h"
#include "MonitorTreeBuilder.h"
#include "RaidLib/Util/Progress.h"
#include "RaidLib/Util/ProgressCollection.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "RaidModel/Implementation/Qel/System/QelSystem.h"

namespace monitortest {
namespace {

using CIM_NS::NRMEvent;
using CIM_NS::RezEventNRM;
using CIM_NS::TaskKey;

// A library object that enumerates no controller and lists the tasks the
// test gives it per address.
class TaskLibrary : public STORLIB_NS::QelLib {
 public:
  // With an empty buildChildren the system never gets a child of its own, so the controllers a
  // test sees come only from the TreeBuilder tree.
  class NoControllers : public STORLIB_NS::QelSystem {
   public:
    void buildChildren(STORLIB_NS::StorLib*, STORLIB_NS::Ret&) override {}
  };
  STORLIB_NS::System* newSystem() override {
    STORLIB_NS::System* system = new NoControllers();
    return system;
  }
  // The lookup with operator[] adds an empty list for an address no test has filled, so an unknown
  // address gives no tasks and still returns 0 rather than an error.
  STORLIB_NS::Ret getTasks(const STORLIB_NS::Addr& address, STORLIB_NS::ProgressCollection& tasks) override {
    for (STORLIB_NS::Progress& record : running[key(address)]) tasks.add(record);
    return STORLIB_NS::Ret(0);
  }
  // The four fields must match exactly. A field the caller leaves unset takes part with its
  // default value, so a list stored under an address that sets more or fewer of them would not be
  // found.
  static std::string key(const STORLIB_NS::Addr& a) {
    return std::to_string(a.adapterID) + ":" + std::to_string(a.logicalDriveID) + ":" + std::to_string(a.channelID) +
           ":" + std::to_string(a.deviceID);
  }
  // Holds copies of the records: changing a Progress object afterwards has no effect until it is
  // assigned here again.
  std::map<std::string, std::vector<STORLIB_NS::Progress>> running;
};

// Replaces the monitor's view of the live system with the tree built by the test, while the code
// under test stays that of RezRaidMonitor.
class TaskMonitor : public CIM_NS::RezRaidMonitor {
 public:
  TaskMonitor(TaskLibrary* lib, TreeBuilder& tree) : RezRaidMonitor(lib), tree_(tree) {}
  STORLIB_NS::RaidObject* liveSystem() override { return &tree_.system; }
  std::vector<Adapter*> liveAdapters() override {
    std::vector<Adapter*> adapters;
    // The cast is unchecked, so the system in the tree may have only adapters as direct children.
    for (STORLIB_NS::RaidObject* child : tree_.system.getChildren()) adapters.push_back(static_cast<Adapter*>(child));
    return adapters;
  }

 private:
  // Held by reference, so the tree must outlive the monitor.
  TreeBuilder& tree_;
};

// Every key of the shipped catalogue echoes its key and arguments.
std::string echoOfShippedCatalogue() {
  std::ifstream in(RAID_NLS_CATALOGUE);
  std::string catalogue;
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find(" = ");
    // Only lines with the separator written as space, equals sign, space count as entries;
    // comments, blank lines and lines without it are skipped. The key is the text before the
    // separator, and the shipped message text is dropped.
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    catalogue += echoEntry(line.substr(0, eq));
  }
  return catalogue;
}

// Sets only the controller and the logical drive number; channel and device keep their defaults,
// which then form part of the library key.
STORLIB_NS::Addr logicalAt(unsigned long drive) {
  STORLIB_NS::Addr address;
  address.adapterID = 0;
  address.logicalDriveID = drive;
  return address;
}

STORLIB_NS::Addr driveAt(unsigned long channel, unsigned long device) {
  STORLIB_NS::Addr address;
  address.adapterID = 0;
  address.channelID = channel;
  address.deviceID = device;
  return address;
}

// One controller 0 with drive 3 on channel 0 and logical drive 1, which is why the tests look for
// the keys LD:0:1 and PD:0:0:3. The monitor keeps its tables between calls within a test, so the
// order of the calls matters.
class TaskEventsTest : public ::testing::Test {
 protected:
  TaskEventsTest() {
    // The catalogue is written before the monitor is created, so it is in place whenever the
    // monitor loads it.
    writeFile(root_.install("RaidNLS.properties"), echoOfShippedCatalogue());
    controller_ = tree_.addController(0, "SER-A");
    channel_ = tree_.addChannel(controller_, 0, 1);
    drive_ = tree_.addDrive(controller_, channel_, 3, "DRV-3");
    logical_ = tree_.addLogicalDrive(controller_, 1, 0x101, "Data");
    monitor_ = std::make_unique<TaskMonitor>(&library_, tree_);
  }

  // Progress is in tenths of a percent, so 375 means 37.5 %. The function goes into subEventCode,
  // and the default task ID 7 makes repeated calls describe the same task.
  RezEventNRM task(int function, int state, int tenths, int taskID = 7, int specific2 = 0) {
    RezEventNRM event;
    event.eventCode = CIM_NS::REZ_EM_JOB_PROGRESS;
    event.address.adapterID = 0;
    event.address.logicalDriveID = 1;
    event.subEventCode = function;
    event.taskID = taskID;
    event.taskState = state;
    event.tenthsOfAPercent = tenths;
    event.taskSpecific2 = specific2;
    return event;
  }
  RezEventNRM driveTask(int function, int state, int tenths, int taskID = 9) {
    RezEventNRM event = task(function, state, tenths, taskID);
    // The whole address is replaced, not just extended; otherwise logical drive 1 from task()
    // would remain in it and the event would name a logical drive.
    event.address = STORLIB_NS::Addr();
    event.address.adapterID = 0;
    event.address.channelID = 0;
    event.address.deviceID = 3;
    return event;
  }
  // Feeds one round of controller events and returns what the monitor reported for it. Fetching
  // the events also takes them out, so each result holds only the news since the previous fetch.
  std::vector<NRMEvent> compare(std::vector<RezEventNRM> events) {
    monitor_->compareProgress(*monitor_->eventCollection, controller_, events);
    return monitor_->getEvents(0);
  }
  // Same as compare, but the tasks come from the library's getTasks. With useStored the monitor
  // compares them with the progress read from the stored configuration; without it every listed
  // task counts as new.
  std::vector<NRMEvent> check(bool useStored) {
    monitor_->checkProgress(*monitor_->eventCollection, controller_, useStored);
    return monitor_->getEvents(0);
  }
  static std::vector<int> codes(const std::vector<NRMEvent>& events) {
    std::vector<int> out;
    for (const NRMEvent& event : events) out.push_back(event.code);
    return out;
  }
  std::string ldPhrase() { return monitor_->getEventID(static_cast<LogicalDrive*>(logical_)); }
  std::string pdPhrase() { return monitor_->getEventID(static_cast<HardDrive*>(drive_)); }
  // Logical drive and drive keys have different prefixes, LD and PD, so looking in both tables
  // cannot confuse the two.
  bool tracked(const std::string& key) { return monitor_->runningLDTasks.get(key) != nullptr || monitor_->runningPDTasks.get(key) != nullptr; }

  MonitorRoot root_;
  TreeBuilder tree_;
  TaskLibrary library_;
  FamilyAdapter* controller_ = nullptr;
  Channel* channel_ = nullptr;
  HardDrive* drive_ = nullptr;
  FamilyLogicalDrive* logical_ = nullptr;
  // Declared last so that it is destroyed first: it uses library_ and tree_, which must still
  // exist then.
  std::unique_ptr<TaskMonitor> monitor_;
};

TEST_F(TaskEventsTest, LogicalDriveTaskRunsByWholePercentAndEnds) {
  // Started at 37.5 %; 37.9 % says nothing; 38 % runs; a fall is stored.
  std::vector<NRMEvent> events = compare({task(3, 0, 375)});
  ASSERT_EQ(codes(events), std::vector<int>{342});
  EXPECT_EQ(events[0].description, echo("agentEventInfInitDetected", {ldPhrase()}));
  EXPECT_EQ(events[0].eventName, "EVENT_GORVANTER_LD_INITIALIZE_STARTED");
  EXPECT_EQ(events[0].address.logicalDriveID, 1u);
  // The ID table leads from controller and task ID to the key of the object the task runs on; that
  // key in turn finds the running task.
  EXPECT_EQ(*monitor_->taskIdTable.get(TaskKey{0, 7}), "LD:0:1");
  EXPECT_TRUE(monitor_->configDirty.load());
  // Cleared so that the later check proves that progress alone does not mark the configuration as
  // changed; only the start and the end do.
  monitor_->configDirty = false;

  // 375 and 379 both give 37 whole percent, so there is nothing new to report.
  EXPECT_TRUE(compare({task(3, 0, 379)}).empty());
  events = compare({task(3, 0, 380)});
  ASSERT_EQ(codes(events), std::vector<int>{384});
  EXPECT_EQ(events[0].description, echo("agentEventInfInitPercentComplete", {"38", ldPhrase()}));
  EXPECT_EQ(events[0].percentComplete, 38);
  EXPECT_EQ(events[0].type, 5);
  EXPECT_TRUE(compare({task(3, 0, 200)}).empty());
  // 21 % is reported because the fall to 20 % became the new base. Had 38 % been kept, this step
  // would still count as a fall and stay silent.
  EXPECT_EQ(codes(compare({task(3, 0, 210)})), std::vector<int>{384});
  EXPECT_FALSE(monitor_->configDirty.load());

  // An unknown state changes nothing; the end removes both entries.
  EXPECT_TRUE(compare({task(3, 7, 500)}).empty());
  EXPECT_EQ(codes(compare({task(3, 2, 1000)})), std::vector<int>{343});
  EXPECT_FALSE(tracked("LD:0:1"));
  EXPECT_EQ(monitor_->taskIdTable.count, 0);
  EXPECT_TRUE(monitor_->configDirty.load());
  // A task first seen ended says nothing.
  EXPECT_TRUE(compare({task(3, 2, 1000)}).empty());
}

TEST_F(TaskEventsTest, EndsAndReplacementsByTaskKind) {
  struct Case {
    const char* name;
    std::vector<RezEventNRM> events;
    std::vector<int> codes;
    bool stillTracked;
  };
  // All cases use logical drive 1. In the first, task 8 arrives while task 7 is tracked, giving
  // the stop of the rebuild (385) and the start of the copy-back (339). A changed taskSpecific2
  // makes a new task of a sync, but for a rebuild it is plain progress from 1 % to 2 %. States 3,
  // 4 and 6 are failed, aborted and preempted.
  const std::vector<Case> cases = {
      {"rebuild then copy-back", {task(8, 0, 10), task(22, 0, 10, 8)}, {304, 385, 339}, true},
      {"rebuild then copy-back done", {task(17, 0, 10), task(22, 2, 10, 8)}, {304, 385}, false},
      {"sync turns to sync without fix", {task(9, 0, 10, 7, 0), task(9, 0, 20, 7, 2)}, {307, 386, 307}, true},
      {"rebuild's other task word changes", {task(8, 0, 10, 7, 0), task(8, 0, 20, 7, 1)}, {304, 372}, true},
      {"flush replaced: no stopped", {task(29, 0, 10), task(3, 0, 10, 8)}, {364, 342}, true},
      {"coherency check: only running", {task(30, 0, 10), task(30, 0, 20), task(30, 2, 20)}, {436}, false},
      {"aborted rebuild is its failure", {task(25, 0, 10), task(25, 4, 10)}, {304, 306}, false},
      {"aborted sync", {task(7, 0, 10), task(7, 4, 10)}, {307, 350}, false},
      {"aborted flush", {task(29, 0, 10), task(29, 4, 10)}, {364, 366}, false},
      {"failed expansion", {task(24, 0, 10), task(24, 3, 10)}, {335, 337}, false},
      {"preempted flush", {task(29, 0, 10), task(29, 6, 10)}, {364, 367}, false},
      {"preempted migration", {task(14, 0, 10), task(14, 6, 10)}, {310, 356}, false},
  };
  for (const Case& c : cases) {
    // Some cases leave a task tracked; without emptying the tables the next case would begin with
    // the replacement of that task.
    monitor_->initRunningTasksTable();
    EXPECT_EQ(codes(compare(c.events)), c.codes) << c.name;
    EXPECT_EQ(tracked("LD:0:1"), c.stillTracked) << c.name;
  }
  // The failure events carry their recommended action, over the phrase but
  // for compaction and expansion.
  monitor_->initRunningTasksTable();
  std::vector<NRMEvent> events = compare({task(8, 0, 10), task(8, 3, 10)});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].recommendedAction, echo("raErrRebuild", {ldPhrase()}));
  monitor_->initRunningTasksTable();
  events = compare({task(23, 0, 10), task(23, 3, 10)});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].recommendedAction, rawEcho("raErrCompact"));
  EXPECT_EQ(events[1].eventName, "EVENT_GORVANTER_LD_COMPACT_FAILED");
}

TEST_F(TaskEventsTest, GoneContainerAndTwoLevelHoldBack) {
  // The container is gone: its task is forgotten, silently.
  compare({task(8, 0, 10)});
  // The start of the rebuild has set the flag, so it is cleared to show that forgetting the task
  // sets it again.
  monitor_->configDirty = false;
  RezEventNRM gone = task(8, 0, 20);
  // Logical drive 9 is not in the tree. Only task ID 7 still leads to the entry LD:0:1 that has to
  // go.
  gone.address.logicalDriveID = 9;
  EXPECT_TRUE(compare({gone}).empty());
  EXPECT_FALSE(tracked("LD:0:1"));
  EXPECT_EQ(monitor_->taskIdTable.count, 0);
  EXPECT_TRUE(monitor_->configDirty.load());

  // RAID 10: the end waits while the library still lists a member task.
  logical_->raidLevel = STORLIB_NS::EnumRaidLevel(8);
  compare({task(17, 0, 10)});
  library_.running[TaskLibrary::key(logicalAt(1))] = {
      STORLIB_NS::Progress(STORLIB_NS::EnumTaskType(6), 1UL, STORLIB_NS::EnumTaskState(2), 50)};
  EXPECT_TRUE(compare({task(17, 2, 1000)}).empty());
  EXPECT_TRUE(tracked("LD:0:1"));
  // While the end is held back the ID entry is already gone; only the entry under the drive's key
  // remains.
  EXPECT_EQ(monitor_->taskIdTable.count, 0);
  library_.running.clear();
  // Sent under task ID 12, which the ID table does not know, so the held rebuild has to be found
  // through the address of the logical drive.
  EXPECT_EQ(codes(compare({task(17, 2, 1000, 12)})), std::vector<int>{305});
  EXPECT_FALSE(tracked("LD:0:1"));
}

TEST_F(TaskEventsTest, TheSameTaskIDOnTwoControllersIsTwoTasks) {
  FamilyAdapter* second = tree_.addController(1, "SER-B");
  tree_.addLogicalDrive(second, 1, 0x201, "Other");
  compare({task(8, 0, 10)});
  RezEventNRM other = task(3, 0, 10);
  other.address.adapterID = 1;
  std::vector<RezEventNRM> list = {other};
  // Called directly because compare() always passes the first controller.
  monitor_->compareProgress(*monitor_->eventCollection, second, list);
  // Takes out the start event of the second controller, so the next result holds only the first
  // controller's events.
  monitor_->getEvents(0);
  // The first controller's rebuild ends; the second's task is untouched.
  EXPECT_EQ(codes(compare({task(8, 2, 1000)})), std::vector<int>{305});
  EXPECT_EQ(*monitor_->taskIdTable.get(TaskKey{1, 7}), "LD:1:1");
  EXPECT_TRUE(tracked("LD:1:1"));
}

TEST_F(TaskEventsTest, DriveTasks) {
  std::vector<NRMEvent> events = compare({driveTask(1, 0, 95)});
  ASSERT_EQ(codes(events), std::vector<int>{415});
  EXPECT_EQ(events[0].address.deviceID, 3u);
  EXPECT_EQ(events[0].serialNumber, drive_->getSerialNumber());
  EXPECT_TRUE(compare({driveTask(1, 0, 99)}).empty());
  // 9.5 % and 9.9 % are both 9 whole percent; 100 tenths is the first value to reach 10.
  events = compare({driveTask(1, 0, 100)});
  ASSERT_EQ(codes(events), std::vector<int>{491});
  EXPECT_EQ(events[0].description, echo("agentEventInfHDVerifyPercentComplete", {"10", pdPhrase()}));
  // Another task takes the drive: stopped, then started.
  EXPECT_EQ(codes(compare({driveTask(28, 0, 10, 10)})), (std::vector<int>{495, 419}));
  // The entry for the replaced task 9 went with it, leaving only task 10.
  EXPECT_EQ(monitor_->taskIdTable.count, 1);
  EXPECT_EQ(codes(compare({driveTask(28, 4, 10, 10)})), std::vector<int>{421});
  EXPECT_FALSE(tracked("PD:0:0:3"));

  // The exercise is tracked and never reported; an ATA secure erase has no
  // stopped event.
  EXPECT_TRUE(compare({driveTask(2, 0, 10)}).empty());
  EXPECT_TRUE(tracked("PD:0:0:3"));
  // Replaces the exercise under the same task ID 9. Only the new start appears, since the exercise
  // has no stopped event either.
  EXPECT_EQ(codes(compare({driveTask(31, 0, 10)})), std::vector<int>{19502});
  EXPECT_EQ(codes(compare({driveTask(0, 0, 10)})), std::vector<int>{409});

  // A task at an address that is not a drive is skipped; one at an address
  // that names nothing forgets the drive key.
  RezEventNRM onLogical = driveTask(0, 2, 10);
  // The event reports an end for task ID 9, which belongs to the drive, but its address names
  // logical drive 1. The drive's task must survive it.
  onLogical.address = task(0, 2, 10).address;
  EXPECT_TRUE(compare({onLogical}).empty());
  EXPECT_TRUE(tracked("PD:0:0:3"));
  // Moves the drive in the tree to device 4, so the event's address, device 3, no longer finds
  // anything.
  drive_->getAddr2().deviceID = 4;
  EXPECT_TRUE(compare({driveTask(0, 0, 20)}).empty());
  EXPECT_FALSE(tracked("PD:0:0:3"));
  EXPECT_EQ(monitor_->taskIdTable.count, 0);
}

TEST_F(TaskEventsTest, LibraryTasksSeedTheTablesAndCompareWithStoredProgress) {
  logical_->bTaskInProgress = true;
  const STORLIB_NS::Addr logicalAddress = logicalAt(1);
  const STORLIB_NS::Addr driveAddress = driveAt(0, 3);
  // The library numbers tasks differently from the controller events and counts whole percent:
  // type 6 here is function 8 there, type 9 is function 22, and 40 becomes 400 tenths.
  STORLIB_NS::Progress rebuild(STORLIB_NS::EnumTaskType(6), 1UL, STORLIB_NS::EnumTaskState(2), 40);
  rebuild.setTaskID(7);
  rebuild.setDeviceAddr(logicalAddress);
  STORLIB_NS::Progress copyBack(STORLIB_NS::EnumTaskType(9), 1UL, STORLIB_NS::EnumTaskState(2), 20);
  copyBack.setTaskID(8);
  copyBack.setDeviceAddr(logicalAddress);
  STORLIB_NS::Progress clear(STORLIB_NS::EnumTaskType(1), driveAddress, STORLIB_NS::EnumTaskState(2), 40);
  clear.setTaskID(9);
  library_.running[TaskLibrary::key(logicalAddress)] = {rebuild, copyBack};
  library_.running[TaskLibrary::key(driveAddress)] = {clear};

  // A controller seen first: every task started, second task first.
  EXPECT_EQ(codes(check(false)), (std::vector<int>{339, 304, 409}));
  EXPECT_EQ(monitor_->runningPDTasks.get("PD:0:0:3")->tenthsOfAPercent, 400);
  // Both tasks share one key, so only one can be kept: the copy-back, although the rebuild's start
  // is reported after it.
  EXPECT_EQ(monitor_->runningLDTasks.get("LD:0:1")->subEventCode, 22);
  // The seeded copy-back goes on from the controller's events.
  EXPECT_TRUE(compare({task(22, 0, 209, 8)}).empty());
  EXPECT_EQ(codes(compare({task(22, 0, 210, 8)})), std::vector<int>{383});

  // Stored with the snapshot (one task per logical drive: the copy-back).
  monitor_->setProgress();
  monitor_->configBuilder->build(&tree_.system, monitor_->progressCollection.get());
  ASSERT_TRUE(monitor_->configBuilder->writeXML());
  monitor_->readStoredConfig();

  // At the next start the copy-back has advanced and the clear stands still.
  monitor_->initRunningTasksTable();
  copyBack.setPercent(35);
  library_.running[TaskLibrary::key(logicalAddress)] = {copyBack};
  std::vector<NRMEvent> events = check(true);
  // The copy-back went from the stored 20 % to 35 %. The clear is still at its stored 40 %, so it
  // gives no event but is tracked again.
  ASSERT_EQ(codes(events), std::vector<int>{383});
  EXPECT_EQ(events[0].description, echo("agentEventInfCopyBackPercentCompleteShort", {"35", ldPhrase()}));
  EXPECT_TRUE(tracked("PD:0:0:3"));

  // Or the copy-back has ended and a rebuild runs: stopped first.
  monitor_->initRunningTasksTable();
  library_.running[TaskLibrary::key(logicalAddress)] = {rebuild};
  events = check(true);
  // The stored task is still the copy-back at 20 %, as nothing was written since. The library now
  // lists a rebuild for that drive, so the old task is stopped and the new one started.
  ASSERT_EQ(codes(events), (std::vector<int>{396, 304}));
  // The array number is one that logicalAt leaves unset; the stopped event must carry the value of
  // the logical drive in the tree.
  EXPECT_EQ(events[0].address.arrayID, logical_->getAddr2().arrayID);
  EXPECT_EQ(monitor_->runningLDTasks.get("LD:0:1")->subEventCode, 8);
}

}  // namespace
}  // namespace monitortest
