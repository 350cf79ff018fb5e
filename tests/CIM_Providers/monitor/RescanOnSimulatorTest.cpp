// A rescan on the simulated controllers: the controller's rescan value,
// reported in its dynamic properties, reaches the live controller object at
// the next tree build, survives the monitor's snapshot, and a change between
// two trees raises the rescan event once.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CIM_Providers/monitor/snapshot/NRMProgressCollection.h"
#include "DetectionTestSupport.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "RaidLib/Util/ByteRecord.h"
#include "sim/ControllerSimulator.h"
#include "tests/CIM_Providers/access/SimulatedControllers.h"

namespace monitortest {
namespace {

// Dynamic property 0xBE, announced by valid bit 34 of the property block,
// of a controller whose supplement announces dynamic properties (bit 16).
constexpr size_t kRescanProperty = 0xBE;
constexpr int kRescanValidBit = 34;
constexpr uint32_t kFeatureDynamicProperties = 1u << 16;

STORLIB_NS::rezsim::SimScenario controllerWithDynamicProperties() {
  STORLIB_NS::rezsim::SimScenario scenario = STORLIB_NS::rezsim::SimScenario::bothProfiles();
  scenario.controllers.at(0).identity.supplementFeatures |= kFeatureDynamicProperties;
  return scenario;
}

class RescanOnSimulatorTest : public ::testing::Test {
 protected:
  RescanOnSimulatorTest() {
    writeFile(root.install("RaidNLS.properties"), echoEntry("agentEventInfRescanStarted"));
    monitor = std::make_unique<FamilyMonitor>();
  }

  void reportRescanValue(uint16_t value) {
    STORLIB_NS::rezsim::ControllerSimulator& simulator = controllers.simulator();
    simulator.locked([&] {
      auto& block = simulator.controller(0).spec().firmware.settings.properties;
      STORLIB_NS::setRecordU16(block.data(), kRescanProperty, value);
      block[4 + kRescanValidBit / 8] |= static_cast<uint8_t>(1u << (kRescanValidBit % 8));
    });
  }

  Adapter* liveController() {
    EXPECT_EQ(controllers.library().getSystemConfig().getReturn(), 0) << controllers.errorLog();
    return controllers.library().getAdapter(0);
  }

  // The live tree written as the monitor's snapshot and read back.
  Adapter* storedController() {
    builder.build(controllers.library().getSystem(), &progress);
    EXPECT_TRUE(builder.writeXML());
    return readBackController(builder);
  }

  int rescanEventsAgainst(Adapter* live, Adapter* stored) {
    monitor->compareAdapter(*monitor->eventCollection, live, stored);
    int count = 0;
    for (const NRMEvent& event : monitor->getEvents(0)) count += keyOf(event) == "agentEventInfRescanStarted";
    return count;
  }

  MonitorRoot root;
  accesstest::SimulatedControllers controllers{controllerWithDynamicProperties()};
  std::unique_ptr<FamilyMonitor> monitor;
  CIM_NS::NRMProgressCollection progress;
  CIM_NS::NRMConfigBuilder builder{root.install("NRMREZConfig.xml")};
};

TEST_F(RescanOnSimulatorTest, TheValueReachesTheNextTreeAndACopy) {
  reportRescanValue(0xFFFE);
  Adapter* live = liveController();
  ASSERT_NE(live, nullptr);
  ASSERT_TRUE(live->isInstanceOf("QelAdapter"));
  EXPECT_EQ(live->rescanIndicator, 0xFFFE);  // unsigned: not sign-extended
  EXPECT_EQ(Adapter(*live).rescanIndicator, 0xFFFE);

  reportRescanValue(3);
  EXPECT_EQ(controllers.library().getAdapter(0)->rescanIndicator, 0xFFFE);  // until the next build
  EXPECT_EQ(liveController()->rescanIndicator, 3);
}

TEST_F(RescanOnSimulatorTest, AChangeBetweenTwoTreesRaisesTheEventOnce) {
  reportRescanValue(0x8001);
  Adapter* live = liveController();
  ASSERT_NE(live, nullptr);
  Adapter* stored = storedController();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->rescanIndicator, 0x8001);
  EXPECT_EQ(rescanEventsAgainst(live, stored), 0);

  reportRescanValue(0x8002);
  live = liveController();
  EXPECT_EQ(rescanEventsAgainst(live, stored), 1);
  // The next poll compares with the tree that already saw the rescan.
  stored = storedController();
  EXPECT_EQ(rescanEventsAgainst(live, stored), 0);
}

}  // namespace
}  // namespace monitortest
