// Each controller's events stay its own: two controllers whose serial
// numbers are equal, or both empty, get each event once, on the controller
// that sent it, also when one of them goes; an event sent while the
// configuration is read again, as a controller goes, reaches the one that
// sent it; and a comparison that fails part way, at start or later, keeps
// the events it raised before, and the next controller is still compared.

#include <stdexcept>

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "sim/machine/SimEventRecord.h"
#include "tests/CIM_Providers/monitor/cycle/PollCycleFixture.h"

namespace monitortest {
namespace {

using CIM_NS::NRMEvent;
using CIM_NS::RezRaidMonitor;
using STORLIB_NS::rezsim::SimScenario;

std::vector<uint32_t> controllersOf(const std::vector<NRMEvent>& events) {
  std::vector<uint32_t> controllers;
  for (const NRMEvent& event : events) controllers.push_back(event.address.adapterID);
  return controllers;
}

// Two controllers of the full kind in two PCI slots with the same
// manufacturing serial: the profile's own, or one whose first byte is zero
// and the rest blank, which the library reads as an empty serial number.
// The second has copy-back switched on, so a controller paired with its
// twin shows as copy-back switched.
SimScenario twinControllers(bool emptySerials) {
  SimScenario scenario;
  for (uint32_t slot : {14u, 15u}) {
    STORLIB_NS::rezsim::SimControllerSpec controller = SimScenario::fullController();
    if (emptySerials) {
      controller.identity.mfgSerial[0] = 0x00000100u;
      controller.identity.mfgSerial[1] = 0;
      controller.identity.mfgSerial[2] = 0;
    }
    controller.driver.pciSlot = slot;
    controller.firmware.settings.copyback = slot == 15u ? 1 : 0;
    scenario.controllers.push_back(controller);
  }
  return scenario;
}

// A controller event that translation turns into event 430, told apart by
// its start block.
STORLIB_NS::rezsim::SimEventRecord cacheMismatch(uint32_t block) {
  return STORLIB_NS::rezsim::SimEventRecord(STORLIB_NS::REZ_EM_VANDRELL_VERIFY)
      .word(0x008, 1)
      .word(0x00C, block)
      .word(0x014, 7)
      .word(0x018, 8);
}

class TwinSerialsTest : public PollCycleTest, public ::testing::WithParamInterface<bool> {
 protected:
  TwinSerialsTest() : PollCycleTest(twinControllers(GetParam())) {}
};

TEST_P(TwinSerialsTest, EachControllersEventsAreRaisedOnceOnThatController) {
  startMonitor();
  const char* const serial = monitor_->newAdapterList.at(0)->serialNumber;
  ASSERT_STREQ(serial, monitor_->newAdapterList.at(1)->serialNumber);
  ASSERT_EQ(serial[0] == '\0', GetParam()) << serial;
  // Without a snapshot each is new; the next start pairs them one to one.
  EXPECT_EQ(controllersOf(withCodes(takeEvents(), {202, 207, 208})), (std::vector<uint32_t>{0, 1}));
  startMonitor();
  EXPECT_TRUE(withCodes(takeEvents(), {202, 207, 208}).empty());
  comparePass();
  takeEvents();

  // A controller event that translation turns into event 760, alone (a
  // pass without a re-read) or after a container change (a pass with one).
  const std::string quiet = "<eventlog><event eventCode=\"0x800100c\"/></eventlog>";
  const std::string withRefresh =
      "<eventlog><event eventCode=\"0x20\" containerEventCode=\"1\"/><event eventCode=\"0x800100c\"/></eventlog>";
  struct Case {
    std::string first;
    std::string second;
    std::vector<uint32_t> raisedOn;
  };
  const Case cases[] = {
      {quiet, "", {0}},       {"", quiet, {1}},       {quiet, quiet, {0, 1}},
      {withRefresh, "", {0}}, {"", withRefresh, {1}}, {withRefresh, withRefresh, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " / " + c.second);
    if (!c.first.empty()) library_->scriptEvents(0, c.first);
    if (!c.second.empty()) library_->scriptEvents(1, c.second);
    comparePass();
    const std::vector<NRMEvent> events = takeEvents();
    EXPECT_EQ(controllersOf(withCodes(events, {760})), c.raisedOn);
    EXPECT_TRUE(withCodes(events, {202, 207, 208}).empty());
  }
}

// The first twin goes: the pass that counts the controllers reports it gone,
// the one left is still itself (no copy-back switched), and its later events
// are its own; the same twin back is itself again. Gone again while the
// provider is down, the start pass reports it.
TEST_P(TwinSerialsTest, ATwinThatGoesIsReportedAndTheOtherKeepsItsEvents) {
  startMonitor();
  comparePass();
  takeEvents();
  ASSERT_NE(monitor_->newAdapterList.at(0)->copyBackEnabled, monitor_->newAdapterList.at(1)->copyBackEnabled);

  sim_.simulator().removeController(0);
  root_.advanceSeconds(20);
  comparePass();
  const std::vector<NRMEvent> gone = takeEvents();
  ASSERT_EQ(controllersOf(withCodes(gone, {202})), std::vector<uint32_t>{0}) << debugLog();
  EXPECT_EQ(gone.size(), 1u) << gone.back().code << " " << gone.back().description;
  EXPECT_EQ(withCodes(gone, {202})[0].type, 1);
  ASSERT_EQ(monitor_->newAdapterList.size(), 1u);
  STORLIB_NS::QelAdapter* survivor = monitor_->newAdapterList[0];
  EXPECT_EQ(survivor->pciDevice, 15u);
  EXPECT_TRUE(survivor->copyBackEnabled);

  const uint32_t survivorNumber = survivor->getAddr2().adapterID;
  for (uint32_t block : {0x100u, 0x200u}) {
    queueEvent(sim_.simulator(), 1, cacheMismatch(block));
    if (block == 0x200u) monitor_->forceCacheUpdate();  // a pass with a re-read
    comparePass();
    EXPECT_EQ(controllersOf(withCodes(takeEvents(), {430, 202, 207, 208, 753, 754})),
              std::vector<uint32_t>{survivorNumber})
        << block;
  }

  sim_.simulator().restoreController(0);
  root_.advanceSeconds(20);
  comparePass();
  EXPECT_TRUE(withCodes(takeEvents(), {202, 753, 754}).empty());
  ASSERT_EQ(monitor_->newAdapterList.size(), 2u);
  EXPECT_EQ(monitor_->newAdapterList[0]->pciDevice, 14u);
  EXPECT_FALSE(monitor_->newAdapterList[0]->copyBackEnabled);

  // Gone while the provider was down: the start reports the stored twin of
  // its slot gone, and the other is still itself.
  monitor_.reset();
  sim_.simulator().removeController(0);
  startMonitor();
  const std::vector<NRMEvent> atStart = withCodes(takeEvents(), {202, 207, 208, 753, 754});
  ASSERT_EQ(atStart.size(), 1u) << atStart[0].code << " " << atStart[0].description;
  EXPECT_EQ(atStart[0].code, 202);
  EXPECT_EQ(atStart[0].type, 3);
  EXPECT_EQ(atStart[0].address.adapterID, 0u);
}

INSTANTIATE_TEST_SUITE_P(EqualAndEmpty, TwinSerialsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Empty" : "Equal"; });

// A monitor whose drive look-up fails once, on the first controller.
class FailingDriveLookup : public RezRaidMonitor {
 public:
  using RezRaidMonitor::RezRaidMonitor;
  PhysicalDevice* findPD(HardDrive* drive, Adapter* adapter) override {
    if (failNext && adapter != nullptr && adapter->getAddr2().adapterID == 0) {
      failNext = false;
      throw std::runtime_error("drive look-up failed");
    }
    return RezRaidMonitor::findPD(drive, adapter);
  }
  bool failNext = false;
};

TEST_F(PollCycleTest, AComparisonThatFailsPartWayKeepsWhatItRaisedAndTheNextControllerIsCompared) {
  writeFile(root_.install("NRMConfig.conf"), "nrm.debugMask = 2\n");
  library_.reset(MonitorSimulation::makeLibrary());
  FailingDriveLookup monitor(library_.get());
  monitor.initRunningTasksTable();
  monitor.poll(RezRaidMonitor::CHECK_CONFIG, *monitor.eventCollection);
  monitor.poll(RezRaidMonitor::COMPARE_CONFIG, *monitor.eventCollection);
  monitor.getEvents(0);

  // Copy-back switched on both controllers: raised before the drives are
  // compared, where the first controller's look-up fails.
  for (STORLIB_NS::QelAdapter* previous : monitor.newAdapterList) previous->copyBackEnabled = !previous->copyBackEnabled;
  monitor.failNext = true;
  monitor.forceCacheUpdate();
  monitor.poll(RezRaidMonitor::COMPARE_CONFIG, *monitor.eventCollection);

  EXPECT_FALSE(monitor.failNext);
  EXPECT_EQ(controllersOf(withCodes(monitor.getEvents(0), {753, 754})), (std::vector<uint32_t>{0, 1}));
  EXPECT_NE(debugLog().find("ERROR: RezRaidMonitor::poll() OLD ADAPTER Exception handle\n"), std::string::npos);
}

// Distinct serial numbers: the first controller goes, and the second sends
// an event while the pass that finds it gone reads the configuration.
TEST_F(PollCycleTest, AnEventSentDuringTheReadThatFindsAControllerGoneReachesItsSenderOnce) {
  startMonitor();
  comparePass();
  takeEvents();
  sim_.simulator().removeController(0);
  library_->duringNextRead([&] { queueEvent(sim_.simulator(), 1, cacheMismatch(0x300)); });
  root_.advanceSeconds(20);
  comparePass();

  ASSERT_EQ(monitor_->newAdapterList.size(), 1u);
  STORLIB_NS::QelAdapter* survivor = monitor_->newAdapterList[0];
  const std::vector<NRMEvent> events = takeEvents();
  const std::vector<NRMEvent> gone = withCodes(events, {202});
  ASSERT_EQ(controllersOf(gone), std::vector<uint32_t>{0});
  EXPECT_NE(gone[0].adapterSerial, survivor->serialNumber);
  const std::vector<NRMEvent> sent = withCodes(events, {430});
  ASSERT_EQ(controllersOf(sent), std::vector<uint32_t>{static_cast<uint32_t>(survivor->getAddr2().adapterID)});
  EXPECT_EQ(sent[0].adapterSerial, survivor->serialNumber);
  comparePass();
  EXPECT_TRUE(withCodes(takeEvents(), {430}).empty());
}

// Three controllers of distinct serial numbers; the first two of the full
// kind, which has copy-back.
SimScenario threeControllers() {
  SimScenario scenario = SimScenario::bothProfiles();
  STORLIB_NS::rezsim::SimControllerSpec second = SimScenario::fullController();
  second.identity.mfgSerial[0] ^= 0x01010101u;
  second.driver.pciSlot = 15;
  scenario.controllers.insert(scenario.controllers.begin() + 1, second);
  return scenario;
}

class StartPassFailureTest : public PollCycleTest {
 protected:
  StartPassFailureTest() : PollCycleTest(threeControllers()) {}
};

// While the provider was down the second controller switched copy-back on
// and the third went; the start pass fails on the first controller.
TEST_F(StartPassFailureTest, AStartPassThatFailsOnOneControllerReportsTheOthersAndWritesTheSnapshot) {
  writeFile(root_.install("NRMConfig.conf"), "nrm.debugMask = 2\n");
  startMonitor();
  ASSERT_EQ(withCodes(takeEvents(), {207}).size(), 3u);
  monitor_.reset();
  const std::string lastRun = readFile(snapshotPath());
  sim_.simulator().controller(1).spec().firmware.settings.copyback = 1;
  sim_.simulator().removeController(2);

  library_.reset(MonitorSimulation::makeLibrary());
  FailingDriveLookup monitor(library_.get());
  monitor.initRunningTasksTable();
  monitor.failNext = true;
  monitor.poll(RezRaidMonitor::CHECK_CONFIG, *monitor.eventCollection);

  EXPECT_FALSE(monitor.failNext);
  EXPECT_NE(debugLog().find("ERROR: RezRaidMonitor::poll() adapter 0 Exception handle in CHECK_CONFIG\n"),
            std::string::npos);
  const std::vector<NRMEvent> events = withCodes(monitor.getEvents(0), {202, 207, 208, 753, 754});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].code, 753);
  EXPECT_EQ(events[0].address.adapterID, 1u);
  EXPECT_EQ(events[1].code, 202);
  EXPECT_EQ(events[1].type, 3);
  EXPECT_EQ(events[1].address.adapterID, 2u);
  // The snapshot now holds the two controllers as they are.
  const std::string written = readFile(snapshotPath());
  EXPECT_NE(written, lastRun);
  size_t controllers = 0;
  for (size_t at = written.find("<Controller "); at != std::string::npos; at = written.find("<Controller ", at + 1))
    ++controllers;
  EXPECT_EQ(controllers, 2u);
  startMonitor();
  EXPECT_TRUE(withCodes(takeEvents(), {202, 207, 208, 753, 754}).empty());
}

}  // namespace
}  // namespace monitortest
