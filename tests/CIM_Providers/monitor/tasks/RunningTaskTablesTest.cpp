// The running-task tables: their order and keys, the conversions between
// library task records, controller task events and stored task records,
// the progress collection they give, and the stored progress read back.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CIM_Providers/monitor/snapshot/NRMProgress.h"
#include "CIM_Providers/monitor/snapshot/NRMSystem.h"
#include "CIM_Providers/monitor/tasks/RunningTaskTables.h"
#include "MonitorTestSupport.h"
#include "MonitorTreeBuilder.h"
#include "RaidLib/Util/Progress.h"

namespace monitortest {
namespace {

using CIM_NS::NRMProgress;
using CIM_NS::RezEventNRM;
using CIM_NS::RunningTaskTables;
using CIM_NS::TaskKey;

// A monitor with the tables over a tree of the test's own.
class TaskMonitor : public TestMonitor, public RunningTaskTables {
 public:
  // TestMonitor is listed first among the bases and so is constructed first, which lets the tables
  // take a reference to it here. The tree is held by reference and has to outlive the monitor.
  explicit TaskMonitor(TreeBuilder& tree) : RunningTaskTables(static_cast<TestMonitor&>(*this)), tree_(tree) {}
  // The tables ask for the live system and its controllers through these two overrides, so a test
  // decides what they find by filling its tree.
  STORLIB_NS::RaidObject* liveSystem() override { return &tree_.system; }
  std::vector<Adapter*> liveAdapters() override {
    std::vector<Adapter*> adapters;
    // The cast is unchecked, so the system of the test tree may have controllers as its direct
    // children and nothing else.
    for (STORLIB_NS::RaidObject* child : tree_.system.getChildren()) adapters.push_back(static_cast<Adapter*>(child));
    return adapters;
  }
  using RunningTaskTables::setProgress;

 private:
  TreeBuilder& tree_;
};

// Sets two parts and leaves channel and device at their defaults. That is how the tables tell the
// two kinds of address apart: a logical address gives no PD key, and a device address gives no LD
// key.
STORLIB_NS::Addr logicalAddress(unsigned long controller, unsigned long drive) {
  STORLIB_NS::Addr address;
  address.adapterID = controller;
  address.logicalDriveID = drive;
  return address;
}

STORLIB_NS::Addr deviceAddress(unsigned long controller, unsigned long channel, unsigned long device) {
  STORLIB_NS::Addr address;
  address.adapterID = controller;
  address.channelID = channel;
  address.deviceID = device;
  return address;
}

// A progress event with a fixed state of 0 and 99.9 percent. The task function travels in
// subEventCode, and that code decides whether the task counts as one of a logical drive or of a
// physical one.
RezEventNRM taskEvent(const STORLIB_NS::Addr& address, int function, int taskID) {
  RezEventNRM event;
  event.eventCode = CIM_NS::REZ_EM_JOB_PROGRESS;
  event.address = address;
  event.subEventCode = function;
  event.taskID = taskID;
  event.taskState = 0;
  event.tenthsOfAPercent = 999;
  return event;
}

TEST(HashTableTest, PutMovesAReplacedEntryToTheEndAndKeysAreComposite) {
  CIM_NS::HashTable<std::string, int> table;
  table.put("a", 1);
  table.put("b", 2);
  // The key is taken out and added again at the end, so the order becomes b, a, while the count
  // stays 2. Code that walks keys sees the latest put last.
  table.put("a", 3);
  EXPECT_EQ(table.keys, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(*table.get("a"), 3);
  EXPECT_EQ(table.count, 2);
  table.put("c", 3);
  // Removes each entry with that value, not just the first: a and c both hold 3, and only b is
  // left.
  table.removeValue(3);
  EXPECT_EQ(table.keys, (std::vector<std::string>{"b"}));
  EXPECT_FALSE(table.remove("z"));
  table.purge();
  EXPECT_EQ(table.count, 0);

  CIM_NS::HashTable<TaskKey, std::string> ids;
  // Task ID 5 is in use on controllers 0 and 1 at once. The key joins controller and task ID, so
  // the second put does not replace the first.
  ids.put({0, 5}, "LD:0:1");
  ids.put({1, 5}, "LD:1:1");
  EXPECT_EQ(*ids.get({0, 5}), "LD:0:1");
  EXPECT_EQ(*ids.get({1, 5}), "LD:1:1");
  // A key that is not there gives a null pointer, so the result has to be checked before it is
  // dereferenced.
  EXPECT_EQ(ids.get({2, 5}), nullptr);
}

TEST(RunningTaskKeysTest, KeysAndTaskClasses) {
  TreeBuilder tree;
  FamilyAdapter* adapter = tree.addController(3, "S");
  Channel* channel = tree.addChannel(adapter, 1, 4);
  HardDrive* drive = tree.addDrive(adapter, channel, 7, "D");
  // A drive without a parent has no controller number. Its key carries the unset value 0x7fffffff,
  // which is 2147483647 in decimal, so it does not collide with a drive on controller 0.
  LogicalDrive orphan(nullptr, 4);
  EXPECT_EQ(RunningTaskTables::getLDHash(&orphan), "LD:2147483647:4");
  EXPECT_EQ(RunningTaskTables::getPDHash(drive), "PD:3:1:7");
  EXPECT_EQ(RunningTaskTables::getLDHash(logicalAddress(3, 4)), "LD:3:4");
  EXPECT_EQ(RunningTaskTables::getPDHash(deviceAddress(3, 1, 7)), "PD:3:1:7");
  // An address of the wrong kind gives an empty key, not a partly filled one that might match some
  // other entry.
  EXPECT_EQ(RunningTaskTables::getLDHash(deviceAddress(3, 1, 7)), "");
  EXPECT_EQ(RunningTaskTables::getPDHash(logicalAddress(3, 4)), "");

  const std::vector<int> logical = {3, 7, 8, 9, 14, 17, 22, 23, 24, 25, 26, 27, 29, 30};
  const std::vector<int> physical = {0, 1, 2, 12, 28, 31};
  // Runs past both ends of the known codes. A code in neither list, such as 4 or 20, must be
  // refused by both checks, and no code may be accepted by both, since the lists share no number.
  for (int code = -1; code <= 40; ++code) {
    RezEventNRM event;
    event.subEventCode = code;
    const bool isLogical = std::find(logical.begin(), logical.end(), code) != logical.end();
    const bool isPhysical = std::find(physical.begin(), physical.end(), code) != physical.end();
    EXPECT_EQ(RunningTaskTables::isLogicalDeviceTask(event), isLogical) << code;
    EXPECT_EQ(RunningTaskTables::isPhysicalDeviceTask(event), isPhysical) << code;
  }
}

// One row of the conversion table: a library task type and its target go in, an event function
// comes out, and the record made from that event has backType. The two types agree except where
// the function has no way back.
struct MappingCase {
  int progressType;
  bool onLogicalDrive;
  int raidLevel;  // of the logical drive
  int function;   // the event's task function
  int backType;   // the stored record's task type
};

TEST(TaskConversionTest, ProgressToEventAndBack) {
  MonitorRoot root;
  // The type alone does not fix the function. Type 1 gives 0 on a drive and 3 on a logical drive,
  // and type 4 gives 7, 9 or 26 at RAID levels 0, 5 and 16. The last three rows are combinations
  // without a function of their own: they give 20, which converts back to type 0.
  const std::vector<MappingCase> cases = {
      {1, false, 5, 0, 1},   {1, true, 5, 3, 1},    {3, false, 5, 12, 3},  {4, true, 0, 7, 4},
      {4, true, 5, 9, 4},    {4, true, 16, 26, 4},  {5, false, 5, 1, 5},   {5, true, 5, 9, 5},
      {6, true, 1, 17, 6},   {6, true, 5, 8, 6},    {6, true, 16, 25, 6},  {7, true, 5, 14, 7},
      {9, true, 5, 22, 9},   {10, true, 5, 23, 10}, {11, true, 5, 24, 11}, {12, true, 5, 27, 12},
      {13, false, 5, 28, 13}, {16, true, 5, 29, 16}, {17, true, 5, 30, 17}, {18, false, 5, 31, 18},
      {2, true, 5, 20, 0},   {3, true, 5, 20, 0},   {4, true, 18, 20, 0},
  };
  for (const MappingCase& c : cases) {
    TreeBuilder tree;
    FamilyAdapter* adapter = tree.addController(0, "SER-A");
    Channel* channel = tree.addChannel(adapter, 0, 4);
    tree.addDrive(adapter, channel, 2, "D");
    FamilyLogicalDrive* drive = tree.addLogicalDrive(adapter, 1, 0xABCD, "Data");
    // Has to be set before the conversion, which looks up the live drive and picks the function by
    // its level.
    drive->raidLevel = STORLIB_NS::EnumRaidLevel(c.raidLevel);
    TaskMonitor monitor(tree);

    const STORLIB_NS::Addr address = c.onLogicalDrive ? logicalAddress(0, 1) : deviceAddress(0, 0, 2);
    STORLIB_NS::Progress progress(STORLIB_NS::EnumTaskType(c.progressType), address, STORLIB_NS::EnumTaskState(4), 42);
    // Set for drive tasks too. The address decides what the task belongs to, so their records must
    // still come back with a unique ID of 0.
    progress.setLogicalDrive(1);
    progress.setTaskID(8);
    const RezEventNRM event = monitor.progressToEvent(progress);
    EXPECT_EQ(event.eventCode, 0x8000);
    EXPECT_EQ(event.subEventCode, c.function) << "type " << c.progressType << " level " << c.raidLevel;
    EXPECT_EQ(event.taskState, 1);
    // Events count in tenths of a percent: 42 becomes 420 here and 42 again in the record. In the
    // same way state 4 becomes 1 and then 4.
    EXPECT_EQ(event.tenthsOfAPercent, 420);
    EXPECT_EQ(event.taskID, 8);

    const NRMProgress record = monitor.eventToProgress(event);
    EXPECT_EQ(record.taskType, static_cast<uint64_t>(c.backType)) << "type " << c.progressType;
    EXPECT_EQ(record.taskState, 4u);
    EXPECT_EQ(record.percentageComplete, 42u);
    EXPECT_EQ(record.adapterSerial, "SER-A");
    EXPECT_EQ(record.LDUniqueID, c.onLogicalDrive ? 0xABCDu : 0u);
  }
}

TEST(TaskConversionTest, StatesPercentAndUnknownController) {
  MonitorRoot root;
  TreeBuilder tree;
  tree.addController(0, "SER-A");
  TaskMonitor monitor(tree);
  // Library states 1 to 5 map to event states 2, 0, 3, 1 and 4. Other values, here 0 and 9, become
  // 5.
  const std::vector<std::pair<int, int>> progressStates = {{1, 2}, {2, 0}, {3, 3}, {4, 1}, {5, 4}, {0, 5}, {9, 5}};
  for (const auto& [status, state] : progressStates) {
    STORLIB_NS::Progress progress(STORLIB_NS::EnumTaskType(1), logicalAddress(0, 1), STORLIB_NS::EnumTaskState(status), 0);
    EXPECT_EQ(monitor.progressToEvent(progress).taskState, state) << status;
  }
  // The reverse of the table above for states 0 to 4, so library states 1 to 5 survive the round
  // trip. Event state 5 gives 0, and an unknown one such as 6 gives 0 or 5 as listed: 6 gives 5
  // here.
  const std::vector<std::pair<int, int>> eventStates = {{0, 2}, {1, 4}, {2, 1}, {3, 3}, {4, 5}, {6, 5}, {5, 0}};
  for (const auto& [state, stored] : eventStates) {
    RezEventNRM event = taskEvent(logicalAddress(9, 1), 3, 1);
    event.taskState = state;
    const NRMProgress record = monitor.eventToProgress(event);
    EXPECT_EQ(record.taskState, static_cast<uint64_t>(stored)) << state;
    // 999 tenths are cut to 99 and not rounded up, so a task that is still running does not show
    // as 100 percent.
    EXPECT_EQ(record.percentageComplete, 99u);
    EXPECT_EQ(record.adapterSerial, "");  // controller 9 is not there
  }
}

TEST(TaskConversionTest, AMemberContainerTaskBelongsToTheDriveItServes) {
  MonitorRoot root;
  TreeBuilder tree;
  FamilyAdapter* adapter = tree.addController(0, "SER-A");
  FamilyLogicalDrive* snapshot = tree.addLogicalDrive(adapter, 1, 0x55, "Snap");
  snapshot->snapshotType = 2;
  snapshot->snapshotPartnerID = 12;
  TaskMonitor monitor(tree);
  // The event names logical drive 12, which is not a drive in the tree but the partner of drive 1.
  // The record is therefore moved to drive 1, with its address and its unique ID 0x55.
  const NRMProgress record = monitor.eventToProgress(taskEvent(logicalAddress(0, 12), 3, 1));
  EXPECT_EQ(record.LDUniqueID, 0x55u);
  EXPECT_EQ(record.address.logicalDriveID, 1u);
  // Number 13 is neither a drive here nor anyone's partner, so there is no primary drive and
  // callers get a null pointer.
  EXPECT_EQ(monitor.getPrimaryContainer(adapter, logicalAddress(0, 13)), nullptr);
}

TEST(SetProgressTest, DriveTasksFirstThenLogicalDriveTasksThroughTheSnapshot) {
  MonitorRoot root;
  TreeBuilder tree;
  FamilyAdapter* adapter = tree.addController(0, "SER-A");
  Channel* channel = tree.addChannel(adapter, 0, 4);
  tree.addDrive(adapter, channel, 2, "D2");
  tree.addDrive(adapter, channel, 3, "D3");
  tree.addLogicalDrive(adapter, 1, 0xABCD, "Data");
  TaskMonitor monitor(tree);
  // The logical-drive task goes in first on purpose. It must still come out last, after both drive
  // tasks, which shows that the order depends on the table and not on the time of the put.
  monitor.runningLDTasks.put("LD:0:1", taskEvent(logicalAddress(0, 1), 17, 7));
  monitor.runningPDTasks.put("PD:0:0:2", taskEvent(deviceAddress(0, 0, 2), 12, 8));
  monitor.runningPDTasks.put("PD:0:0:3", taskEvent(deviceAddress(0, 0, 3), 28, 9));
  monitor.setProgress();
  std::vector<uint64_t> order;
  for (STORLIB_NS::RaidObject* child : monitor.progressCollection->getChildren())
    order.push_back(static_cast<NRMProgress*>(child)->taskID);
  EXPECT_EQ(order, (std::vector<uint64_t>{8, 9, 7}));

  // Written with the snapshot, read back at the next start.
  monitor.configBuilder->build(&tree.system, monitor.progressCollection.get());
  ASSERT_TRUE(monitor.configBuilder->writeXML());
  monitor.readStoredConfig();
  const std::vector<NRMProgress> logical = monitor.getStoredProgress(logicalAddress(0, 1));
  ASSERT_EQ(logical.size(), 1u);
  EXPECT_EQ(logical[0].taskID, 7u);
  // Function 17 in the event is stored as task type 6, the same pair as in the conversion table
  // above.
  EXPECT_EQ(logical[0].taskType, 6u);
  const std::vector<NRMProgress> drive = monitor.getStoredProgress(deviceAddress(0, 0, 3));
  ASSERT_EQ(drive.size(), 1u);
  EXPECT_EQ(drive[0].taskID, 9u);
  // An address with only the controller set asks for the tasks of that whole controller, drive
  // tasks and logical-drive tasks together.
  EXPECT_EQ(monitor.getStoredProgress(STORLIB_NS::Addr(0)).size(), 3u);
  STORLIB_NS::Addr channelAddress(0);
  // With a channel but no device the address names neither a controller nor a drive, so nothing
  // matches, even though drives on channel 0 have stored tasks.
  channelAddress.channelID = 0;
  EXPECT_TRUE(monitor.getStoredProgress(channelAddress).empty());
  EXPECT_TRUE(monitor.getStoredProgress(logicalAddress(0, 5)).empty());

  // Leaves the three tables empty although the stored snapshot still has three records: they are
  // not loaded into the running tables.
  monitor.initRunningTasksTable();
  EXPECT_EQ(monitor.runningLDTasks.count + monitor.runningPDTasks.count + monitor.taskIdTable.count, 0);
}

// A controller's serial number with bytes the snapshot keeps in another form
// (bit 7 cleared, a control byte as text): its stored tasks are still its own.
TEST(SetProgressTest, AControllersStoredTasksAreFoundWhateverBytesItsSerialHolds) {
  // The second and third serials change on their way through the file. Clearing bit 7 turns 0xe9
  // into 0x69, the letter i, and 0xff into 0x7f, so comparing the stored text with the raw live
  // bytes would find no task.
  for (const char* serial : {"SER-A", "SER\xe9\x01", "\xff\xff\xff\xff"}) {
    SCOPED_TRACE(serial);
    MonitorRoot root;
    TreeBuilder tree;
    FamilyAdapter* adapter = tree.addController(0, serial);
    Channel* channel = tree.addChannel(adapter, 0, 4);
    tree.addDrive(adapter, channel, 2, "D2");
    TaskMonitor monitor(tree);
    monitor.runningPDTasks.put("PD:0:0:2", taskEvent(deviceAddress(0, 0, 2), 12, 8));
    monitor.setProgress();
    monitor.configBuilder->build(&tree.system, monitor.progressCollection.get());
    ASSERT_TRUE(monitor.configBuilder->writeXML());
    monitor.readStoredConfig();
    EXPECT_EQ(monitor.getStoredProgress(STORLIB_NS::Addr(0)).size(), 1u);
  }
}


}  // namespace
}  // namespace monitortest
