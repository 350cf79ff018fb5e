// Controller events passed through as monitor events: one row per handled
// code and sub-code, and their unhandled neighbours.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CIM_Providers/monitor/AdapterEventRows.h"
#include "CIM_Providers/monitor/intake/PassThroughEvents.h"
#include "CIM_Providers/monitor/tasks/RunningTaskTables.h"
#include "MonitorTestSupport.h"
#include "MonitorTreeBuilder.h"

namespace monitortest {
namespace {

using CIM_NS::NRMEvent;
using CIM_NS::RezEventNRM;

// The task tables over a tree of the test's own.
class TreeTasks : public CIM_NS::RunningTaskTables {
 public:
  TreeTasks(CIM_NS::BaseRaidMonitor& monitor, TreeBuilder& tree) : RunningTaskTables(monitor), tree_(tree) {}
  // The lookup is answered from the test's tree, so an event is resolved against the drives the
  // fixture built rather than against real hardware.
  STORLIB_NS::RaidObject* liveSystem() override { return &tree_.system; }
  // The downcast is unchecked, so the tree's first child must be the controller. The fixture's
  // constructor adds it before a test body runs.
  std::vector<Adapter*> liveAdapters() override { return {static_cast<Adapter*>(tree_.system.getChild(0))}; }

 private:
  TreeBuilder& tree_;
};

// Builds catalogue text with one echo entry for each row key. A description read back then shows
// which key was used and with which arguments.
std::string passThroughCatalogue() {
  std::string catalogue;
  for (const CIM_NS::EventRow& row : CIM_NS::passThroughRows()) catalogue += echoEntry(row.key);
  return catalogue;
}

class PassThroughTest : public ::testing::Test {
 protected:
  // The numbers match the address that record() fills in: controller 0, channel 1, device 4 and
  // logical drive 2. Change one side without the other and the records no longer point at these
  // drives.
  PassThroughTest() {
    adapter = tree.addController(0, "SER-A");
    Channel* channel = tree.addChannel(adapter, 1, 4);
    drive = tree.addDrive(adapter, channel, 4, "D4");
    logical = tree.addLogicalDrive(adapter, 2, 0x22, "Data");
  }

  // The default sub-code 0x7fffffff stands for a record that carries no sub-code, as for the codes
  // below that are looked up by event code alone.
  RezEventNRM record(int32_t code, int32_t subCode = 0x7fffffff) {
    RezEventNRM event;
    event.eventCode = code;
    event.subEventCode = subCode;
    event.address.adapterID = 0;
    event.address.channelID = 1;
    event.address.deviceID = 4;
    event.address.logicalDriveID = 2;
    return event;
  }

  // Cuts each description at its first colon, which leaves the catalogue key. Reading through
  // getEvents also empties the collection, so a second call sees just the events raised since the
  // first.
  std::vector<std::string> keys() {
    std::vector<std::string> out;
    for (const NRMEvent& event : monitorHolder->getEvents(0)) out.push_back(event.description.substr(0, event.description.find(':')));
    return out;
  }

  MonitorRoot root;
  // The member exists for its initializer: the comma expression writes the catalogue and then
  // yields true. Members are initialized in declaration order, so the file is in place before the
  // monitor below is made.
  bool catalogueWritten = (writeFile(root.install("RaidNLS.properties"), passThroughCatalogue()), true);
  std::unique_ptr<TestMonitor> monitorHolder = std::make_unique<TestMonitor>();
  TreeBuilder tree;
  // Holds a reference to the tree and is built on the monitor, so it has to stay declared after
  // both; it is then destroyed before them.
  TreeTasks tasks{*monitorHolder, tree};
  CIM_NS::PassThroughEventRaiser raiser{*monitorHolder, tasks};
  FamilyAdapter* adapter = nullptr;
  HardDrive* drive = nullptr;
  FamilyLogicalDrive* logical = nullptr;
};

TEST_F(PassThroughTest, EveryPollRowsAndTheRefreshRequest) {
  // The SSD-cache event names its logical drive alone.
  RezEventNRM offline = record(0x2000000a);
  offline.address.channelID = offline.address.deviceID = STORLIB_NS::STORID_UNSET;
  RezEventNRM missing = offline;
  // Logical drive 9 is not in the tree, which holds number 2 alone.
  missing.address.logicalDriveID = 9;
  std::vector<RezEventNRM> list = {offline, record(0x40000000), record(0x4000000a), record(0x40000a),
                                   record(0x2000000b), missing};
  // Six records go in and four events are expected. The last two records are a code one above the
  // first one's, and the first one's code with the absent logical drive. The false result means
  // that no refresh is asked for.
  EXPECT_FALSE(raiser.PassThroughEvents(*monitorHolder->eventCollection, adapter, list));
  const std::vector<NRMEvent> events = monitorHolder->getEvents(0);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].description, echo("agentEventErrLogicalOfflineVandrellFailed",
                                        {monitorHolder->getEventID(adapter), monitorHolder->getEventID(logical)}));
  EXPECT_EQ(events[0].address.logicalDriveID, 2u);
  EXPECT_EQ(events[1].code, 755);
  EXPECT_EQ(events[1].objectType, CIM_NS::OBJECT_TYPE_PHYSICAL_DRIVE);
  // The record carried device 4, yet the event leaves the device unset although its object type is
  // a physical drive.
  EXPECT_EQ(events[1].address.deviceID, STORLIB_NS::STORID_UNSET);
  EXPECT_EQ(events[3].type, 2);
  std::vector<RezEventNRM> backupUnit = {record(0x8001000, 3)};
  // The same call now returns true to ask for a refresh while it raises no event itself. The count
  // of 0 also relies on the earlier getEvents having emptied the collection.
  EXPECT_TRUE(raiser.PassThroughEvents(*monitorHolder->eventCollection, adapter, backupUnit));
  EXPECT_EQ(monitorHolder->getNumberOfEvents(), 0);
}

TEST_F(PassThroughTest, RefreshRows) {
  // Each row pairs one record with the keys it must raise. Rows with an empty list are neighbours
  // just outside the handled sub-codes, such as 0 and 11 around 1, 9 and 10 for code 0x8001000.
  const std::vector<std::pair<RezEventNRM, std::vector<std::string>>> rows = {
      {record(0x8001000, 1), {"agentEventWarnrezBuTemperatureAlert"}},
      {record(0x8001000, 9), {"agentEventInfrezBuSelfTestFailed"}},
      {record(0x8001000, 10), {"agentEventErrrezBuCacheDataLoss"}},
      {record(0x8001000, 0), {}},
      {record(0x8001000, 11), {}},
      {record(0x1001, 1), {"agentEventInfGlobalHotSpareAdded"}},
      {record(0x1001, 4), {"agentEventInfDedicatedHotSpareDeleted"}},
      {record(0x1001, 5), {}},
      {record(0x100000, 3), {"agentEventInfDriveTemperature"}},
      {record(0x100000, 2), {}},
      {record(0x100003), {"agentEventInfHbaConnModeChange"}},
      {record(0x100004), {"agentEventInfHbaMixedModeDeviceDropped"}},
      {record(0x100005), {}},
  };
  // One record per call keeps the rows apart, and keys() empties the collection before the next
  // row.
  for (const auto& [event, expected] : rows) {
    std::vector<RezEventNRM> list{event};
    raiser.PassThroughEventsNeedRefresh(*monitorHolder->eventCollection, adapter, list);
    EXPECT_EQ(keys(), expected) << std::hex << event.eventCode << " " << std::dec << event.subEventCode;
  }
}

TEST_F(PassThroughTest, HotSpareArgumentsFieldsAndSelfTestRow) {
  RezEventNRM dedicated = record(0x1001, 3);
  RezEventNRM withoutDrive = record(0x1001, 3);
  // Logical drive 7 does not exist in the tree. The event is still raised: it prints the number
  // from the record and "Unknown" for the name, while the physical drive is still found by channel
  // and device.
  withoutDrive.address.logicalDriveID = 7;
  RezEventNRM selfTest = record(0x8001000, 9);
  std::vector<RezEventNRM> list{dedicated, withoutDrive, selfTest};
  raiser.PassThroughEventsNeedRefresh(*monitorHolder->eventCollection, adapter, list);
  const std::vector<NRMEvent> events = monitorHolder->getEvents(0);
  ASSERT_EQ(events.size(), 3u);
  const std::string drivePhrase = monitorHolder->getEventID(drive);
  EXPECT_EQ(events[0].description, echo("agentEventInfDedicatedHotSpareAdded", {"2", "Data", drivePhrase}));
  EXPECT_EQ(events[1].description, echo("agentEventInfDedicatedHotSpareAdded", {"7", "Unknown", drivePhrase}));
  EXPECT_EQ(events[0].objectType, CIM_NS::OBJECT_TYPE_PHYSICAL_DRIVE);
  EXPECT_EQ(events[0].address.channelID, 1u);
  EXPECT_EQ(events[0].address.deviceID, 4u);
  EXPECT_EQ(events[0].code, 428);
  EXPECT_EQ(events[2].code, 913);
  EXPECT_EQ(events[2].adapterSerial, "SER-A");
  // Joining the two strings checks both at once, since the result is empty just when both are.
  EXPECT_EQ(events[2].source + events[2].component, "");
}

// Checks the catalogue file itself rather than an echo one, so a key added to the rows without a
// text in the catalogue fails here.
TEST(ShippedCatalogue, HoldsEveryPassedThroughEventKey) {
  MonitorRoot root;
  CIM_NS::NLSParser catalogue(RAID_NLS_CATALOGUE);
  for (const CIM_NS::EventRow& row : CIM_NS::passThroughRows()) {
    EXPECT_NE(catalogue.get(row.key), "") << row.key;
    // A row may have no recommended action; its key is then null and must not be looked up.
    if (row.actionKey != nullptr) { EXPECT_NE(catalogue.get(row.actionKey), "") << row.actionKey; }
  }
}

}  // namespace
}  // namespace monitortest
