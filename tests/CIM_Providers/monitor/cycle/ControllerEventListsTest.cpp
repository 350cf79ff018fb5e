// Each controller's events stay its own: two controllers whose serial
// numbers are equal, or both empty, get each event once, on the controller
// that sent it; and a comparison that fails part way keeps the events it
// raised before, and the next controller is still compared.

#include <stdexcept>

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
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

// Two controllers of the full kind in two slots with the same
// manufacturing serial: the profile's own, or one whose first byte is zero
// and the rest blank, which the library reads as an empty serial number.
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
    scenario.controllers.push_back(controller);
  }
  return scenario;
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

}  // namespace
}  // namespace monitortest
