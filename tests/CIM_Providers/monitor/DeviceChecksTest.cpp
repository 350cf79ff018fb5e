// The filters and predicates the change detection asks of controllers,
// drives, logical drives and enclosures.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CIM_Providers/monitor/snapshot/NRMEnclosure.h"
#include "MonitorTestSupport.h"
#include "MonitorTreeBuilder.h"
#include "RaidLib/Util/ProgressCollection.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"

namespace monitortest {
namespace {

// A storage library that counts the task look-ups and reports one task.
class TaskLibrary : public STORLIB_NS::StorLibPlugin {
 public:
  TaskLibrary() : StorLibPlugin(STORLIB_NS::STORLIB_QEL) {}
  // The count goes up before anything else, so a test can tell whether a predicate reached the
  // library at all. A look-up always finds one task, which makes a false answer the predicate's
  // own decision.
  STORLIB_NS::Ret getTasks(const STORLIB_NS::Addr& address, STORLIB_NS::ProgressCollection& tasks) override {
    ++calls;
    STORLIB_NS::Progress task(STORLIB_NS::EnumTaskType(1), address, STORLIB_NS::EnumTaskState(1), 5);
    tasks.add(task);
    return STORLIB_NS::Ret();
  }
  using StorLibPlugin::getTasks;
  // No system comes from this library, because the tests build their device trees with
  // TreeBuilder.
  STORLIB_NS::System* newSystem() override { return nullptr; }
  int calls = 0;
};

// The member order matters. The root must exist before the monitor that uses its files, and
// adapter is initialized by a call on tree, so it has to be declared after it. Destruction runs
// the other way round.
class DeviceChecksTest : public ::testing::Test {
 protected:
  MonitorRoot root;
  TestMonitor monitor;
  TreeBuilder tree;
  FamilyAdapter* adapter = tree.addController(0, "S");
};

// The limit of 32 is inclusive, so id 32 passes and 33 does not. Id 33 passes as an SSD cache
// drive, or when functional mode 4 and the simple volume feature come together, where it is still
// below the 64 simple volumes. Mode 4 without the feature, or the feature in mode 2, leaves the
// limit of 32 in force.
TEST_F(DeviceChecksTest, LogicalDriveLimitAndSpuriousDevices) {
  adapter->maxTopLevelLogicalDrives = 32;
  adapter->maxSimpleVolumes = 64;
  // A controller built in code starts without a feature table, so one is attached before the loop
  // sets a flag in it.
  adapter->features = new STORLIB_NS::AdapterFeatures();
  struct Case {
    unsigned long id;
    bool ssdCache;
    int functionalMode;
    bool simpleVolumeMode;
    bool valid;
  };
  const std::vector<Case> cases = {
      {32, false, 0, false, true}, {33, false, 0, false, false}, {33, true, 0, false, true},
      {33, false, 4, true, true},  {33, false, 4, false, false}, {33, false, 2, true, false},
  };
  for (const Case& c : cases) {
    LogicalDrive drive(adapter, c.id);
    // The ssdCache column of the table is carried by this flag.
    drive.isVandrell = c.ssdCache;
    adapter->functionalMode = c.functionalMode;
    adapter->setFeature(STORLIB_NS::featSimpleVolumeMode, c.simpleVolumeMode ? 1 : 0);
    EXPECT_EQ(monitor.isValidLogicalDrive(adapter, &drive), c.valid) << c.id << " mode " << c.functionalMode;
  }
  EXPECT_FALSE(monitor.isValidLogicalDrive(nullptr, nullptr));

  Channel* channel = tree.addChannel(adapter, 0, 4);
  // The value 0xFFFFFFFF is refused as a drive id, while the one just below it is accepted.
  EXPECT_FALSE(monitor.isValidPhysicalDrive(adapter, tree.addDrive(adapter, channel, 0xFFFFFFFFu, "X")));
  EXPECT_TRUE(monitor.isValidPhysicalDrive(adapter, tree.addDrive(adapter, channel, 0xFFFFFFFEu, "Y")));
}

TEST_F(DeviceChecksTest, ControllerPredicates) {
  // Statuses 2 and 5 to 9 count as an installed battery cache. The gaps at 3 and 4 and the end at
  // 10 are listed so that a plain range check would fail.
  const std::vector<std::pair<int, bool>> batteries = {{0, false}, {1, false}, {2, true}, {3, false}, {4, false},
                                                       {5, true},  {6, true},  {7, true},  {8, true},  {9, true},
                                                       {10, false}};
  for (const auto& [status, installed] : batteries) {
    adapter->batStatus = status;
    EXPECT_EQ(monitor.isBatteryCacheInstalled(adapter), installed) << status;
  }
  // The arguments are the old and the new status. The answer is true only on arrival at 2 from
  // another value, so staying at 2 or leaving it is no change to normal.
  EXPECT_FALSE(monitor.batteryStatusChangedToNormal(5, 7));
  EXPECT_TRUE(monitor.batteryStatusChangedToNormal(7, 2));
  EXPECT_FALSE(monitor.batteryStatusChangedToNormal(2, 2));
  EXPECT_FALSE(monitor.batteryStatusChangedToNormal(2, 3));

  adapter->heatSensorTemperature = 70;
  adapter->heatSensorThresholdHi = 70;
  // The temperature already equals the threshold, so the missing feature alone makes this false.
  // Once the sensor is present the same 70 against 70 is true, which means reaching the threshold
  // is enough.
  EXPECT_FALSE(monitor.isAdapterOverTemparature(adapter));  // no heat sensor
  adapter->features = new STORLIB_NS::AdapterFeatures();
  adapter->setFeature(STORLIB_NS::featHeatSensor, 1);
  EXPECT_TRUE(monitor.isAdapterOverTemparature(adapter));
  adapter->heatSensorTemperature = -3;
  EXPECT_FALSE(monitor.isAdapterOverTemparature(adapter));

  EXPECT_FALSE(monitor.checkBadStripes(adapter));
  // The first drive has no bad blocks and the second has three, so the check has to look past the
  // first to answer true.
  tree.addLogicalDrive(adapter, 0, 1, "A")->badBlockCount = 0;
  tree.addLogicalDrive(adapter, 1, 2, "B")->badBlockCount = 3;
  EXPECT_TRUE(monitor.checkBadStripes(adapter));

  // Levels 8, 9, 11 and 17 expect the masks of 0, 1, 5 and 16 with 0xF0000000 added: level 9 gives
  // 0xF0 plus 0xF0000000, which is 0xF00000F0. Level 18 belongs to no family and gives 0, as a
  // null drive does.
  const std::vector<std::pair<int, uint32_t>> families = {{0, 0xF},         {1, 0xF0},        {5, 0xF00},
                                                          {16, 0xF000},     {8, 0xF000000F},  {9, 0xF00000F0},
                                                          {11, 0xF0000F00}, {17, 0xF000F000}, {18, 0}};
  for (const auto& [level, family] : families) {
    LogicalDrive drive(adapter, 0);
    drive.raidLevel = STORLIB_NS::EnumRaidLevel(level);
    EXPECT_EQ(monitor.getRaidFamily(&drive), family) << level;
  }
  EXPECT_EQ(monitor.getRaidFamily(nullptr), 0u);
}

TEST_F(DeviceChecksTest, TaskLookUpsAskTheLibraryOnlyForAReadyDrive) {
  TaskLibrary library;
  monitor.storLibPlugin = &library;
  Channel* channel = tree.addChannel(adapter, 0, 4);
  HardDrive* drive = tree.addDrive(adapter, channel, 1, "D");
  drive->setStateProperty(STORLIB_NS::EnumPhysicalDeviceState(1));
  // The cast selects the overload for physical devices. With state 1 the answer comes without a
  // library call, as the count of 0 shows.
  EXPECT_FALSE(monitor.isTaskRunning(static_cast<STORLIB_NS::PhysicalDevice*>(drive)));
  EXPECT_EQ(library.calls, 0);
  drive->setStateProperty(STORLIB_NS::EnumPhysicalDeviceState(0));
  EXPECT_TRUE(monitor.isTaskRunning(static_cast<STORLIB_NS::PhysicalDevice*>(drive)));
  EXPECT_TRUE(monitor.isTaskRunning(tree.addLogicalDrive(adapter, 0, 1, "A")));
  // One call came from the drive in state 0 and one from the logical drive.
  EXPECT_EQ(library.calls, 2);
  // The library is local to this test and is destroyed before the fixture's monitor, so the
  // pointer is cleared while it is still valid.
  monitor.storLibPlugin = nullptr;
}

TEST_F(DeviceChecksTest, FanAndPowerSupplyStates) {
  Channel* channel = tree.addChannel(adapter, 0, 4);
  Enclosure* live = tree.addSafteEnclosure(adapter, channel, 6, 4, 2);
  live->getSafteStatus()->fanStatus[2] = 128;
  live->getSafteStatus()->fanStatus[3] = 2;
  CIM_NS::NRMEnclosure stored(adapter, channel);
  // The copy is built after the raw fan values are set, because the loop expects the same answers
  // from the live enclosure and the stored one.
  stored.build(live);
  for (Enclosure* enclosure : {live, static_cast<Enclosure*>(&stored)}) {
    EXPECT_EQ(monitor.getFanCount(enclosure), 4);
    // Indexes past the four fans or the two power supplies read as 3, not installed, and so does a
    // null enclosure further down.
    EXPECT_EQ(monitor.getFanStatus(enclosure, 32), 3);
    EXPECT_EQ(monitor.getFanStatus(enclosure, 4), 3);  // past the count
    EXPECT_EQ(monitor.getFanStatus(enclosure, 1), 2);  // raw 1: failed
    EXPECT_EQ(monitor.getFanStatus(enclosure, 2), 1);  // raw 128: working
    EXPECT_EQ(monitor.getFanStatus(enclosure, 3), 3);  // raw 2: not installed
    EXPECT_EQ(monitor.getPowerSupplyStatus(enclosure, 0), 2);
    EXPECT_EQ(monitor.getPowerSupplyStatus(enclosure, 2), 3);
    EXPECT_TRUE(monitor.isSafteDataValid(enclosure));
  }
  stored.deleteAllChildren();
  EXPECT_EQ(monitor.getFanStatus(nullptr, 0), 3);
  // These one-argument forms translate an SES status code instead of reading an enclosure, with
  // the same results: 1 working, 2 failed, 3 not installed. Codes 3 and 4 fold into 1 and 2, and
  // code 0 counts as working.
  const std::vector<std::pair<int, int>> ses = {{1, 1}, {2, 2}, {3, 1}, {4, 2}, {5, 3}, {0, 1}};
  for (const auto& [code, state] : ses) {
    EXPECT_EQ(monitor.getFanStatus(code), state);
    EXPECT_EQ(monitor.getPowerSupplyStatus(code), state);
  }

  SES2EnclosureDevice* enclosure = tree.addSesEnclosure(adapter, channel, 7);
  tree.addElement(enclosure, 3, 1, "Fan 1");
  SESElement* second = tree.addElement(enclosure, 3, 1, "Fan 2");
  // The wanted element is a separate object, so the search has to match by content and return the
  // one in the tree. Fan 1 shares its type and otherType shares its name, so neither field is
  // enough alone.
  SESElement wanted(0, "Fan 2", 3);
  SESElement otherType(0, "Fan 2", 2);
  EXPECT_EQ(monitor.getSESElement(enclosure->getChildren(), &wanted), second);
  EXPECT_EQ(monitor.getSESElement(enclosure->getChildren(), &otherType), nullptr);
  EXPECT_EQ(monitor.getSESElement(enclosure->getChildren(), nullptr), nullptr);
}

TEST_F(DeviceChecksTest, SupportedVendorsAfterTrimming) {
  Channel* channel = tree.addChannel(adapter, 0, 4);
  HardDrive* drive = tree.addDrive(adapter, channel, 1, "D");
  // Spaces around the name are ignored, but case is not: "  WOX-LIV " passes and "wox-ruda" fails.
  const std::vector<std::pair<const char*, bool>> vendors = {
      {"WOX-RUDA", true}, {"  WOX-LIV ", true}, {"WOX-OMBR", true}, {"wox-ruda", false}, {"", false}};
  for (const auto& [vendor, supported] : vendors) {
    drive->setVendor(vendor);
    EXPECT_EQ(monitor.isVendorSupported(drive), supported) << vendor;
  }
  // A controller is not a drive with a vendor to compare, so the answer is false.
  EXPECT_FALSE(monitor.isVendorSupported(adapter));
}

}  // namespace
}  // namespace monitortest
