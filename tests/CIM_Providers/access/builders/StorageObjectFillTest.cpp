// The first fill over two rich controllers: every storage object in the
// cache under its type, none without keys.
#include "CIM_Providers/access/builders/StorageObjectBuilders.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "sim/ControllerSimulator.h"
#include "sim/machine/SimController.h"
#include "sim/scenarios/SimDemoScenario.h"
#include "CIM_Providers/access/builders/BuilderSupport.h"
#include "CIM_Providers/access/builders/InstanceDump.h"
#include "tests/CIM_Providers/access/GatewayFixture.h"

namespace accesstest {
namespace {

// The gateway's first fill is the test's own, after it set up the tasks.
class TwoRichControllersTest : public GatewayTest {
 protected:
  TwoRichControllersTest() : GatewayTest(STORLIB_NS::rezsim::simTwoRichControllers()) {}

  void fill() { ASSERT_EQ(gateway().initialize(true, true, false, false), 0u) << errorLog(); }
  static std::string row(const CIMInstance& instance, const std::string& name) {
    for (const CIMProperty& property : instance.getPropertyList()) {
      if (property.getName() == name) return dumpProperty(property);
    }
    return "";
  }

  // A container job of the firmware (101: verify) running on that container
  // of the first controller.
  void runJobOn(uint32_t container) {
    STORLIB_NS::rezsim::SimJob job;
    job.type = 101;
    job.target = container;
    job.total = 100;
    job.done = 40;
    controllers_.simulator().controller(0).jobs().add(job);
  }
  std::vector<std::string> jobDevices() {
    std::vector<std::string> devices;
    for (const CIMInstance& job : instancesOf(readingSide(), QEL_OBJ_JOB)) devices.push_back(row(job, "DeviceTypeAndID"));
    return devices;
  }
};

TEST_F(TwoRichControllersTest, TheFirstFillStoresEveryObjectOnceUnderItsType) {
  runJobOn(1);
  fill();

  using Layout = STORLIB_NS::rezsim::SimRichLayout;
  // Per controller: the present drives; the SES-2 enclosure (the SAF-TE one
  // is not served) with its four slots and its enclosure element; the four
  // top-level logical drives and the hidden migration source above the
  // limit, each also a volume.
  const std::pair<uint32_t, size_t> expected[] = {
      {QEL_OBJ_PHYSICAL_DEVICE, 2 * Layout::kDrives},
      {QEL_OBJ_CONTROLLER, 2},
      {QEL_OBJ_STORAGE_VOLUME, 2 * 5},
      {QEL_OBJ_CONCRETE_POOL, 2 * 4},
      {QEL_OBJ_UPPER_LOGICAL_DRIVE, 2 * 1},
      {QEL_OBJ_ENCLOSURE, 2},
      {QEL_OBJ_SES_ELEMENT, 2 * 5},
      {QEL_OBJ_JOB, 1},
  };
  for (const auto& [type, count] : expected) {
    const std::vector<CIMInstance> stored = instancesOf(readingSide(), type);
    EXPECT_EQ(stored.size(), count) << "type " << type;
    for (const CIMInstance& instance : stored) EXPECT_GT(instance.getPropertyCount(), 0u) << "type " << type;
  }
  const std::vector<CIMInstance> drives = instancesOf(readingSide(), QEL_OBJ_PHYSICAL_DEVICE);
  std::set<std::string> keys;
  for (const CIMInstance& drive : drives) keys.insert(row(drive, "DDDeviceID"));
  EXPECT_EQ(keys.size(), drives.size());
  EXPECT_EQ(jobDevices(), std::vector<std::string>{"DeviceTypeAndID|18|0|0|\"JOB_2_1\""});
}

TEST_F(TwoRichControllersTest, ALogicalDrivesJobsAreServedBelowTheLimitOrForAnSsdCache) {
  using Layout = STORLIB_NS::rezsim::SimRichLayout;
  fill();
  runJobOn(Layout::kMigration);
  runJobOn(Layout::kSsdCache);
  const uint32_t id = Layout::kMigration;
  struct Case {
    uint32_t limit;
    bool ssdCache;
    size_t jobs;
  };
  // The SSD cache (ID 3) is above every limit here and served only as one.
  const Case cases[] = {{id - 1, false, 0}, {id, false, 0}, {id + 1, false, 1}, {id, true, 1}, {id + 1, true, 2}};
  for (const Case& c : cases) {
    controller(0)->maxTopLevelLogicalDrives = c.limit;
    static_cast<STORLIB_NS::LogicalDrive*>(controller(0)->getObject(STORLIB_NS::Addr(
        0, kUnsetId, Layout::kSsdCache, kUnsetId, kUnsetId, kUnsetChunkId, kUnsetId, kUnsetId)))
        ->isVandrell = c.ssdCache;
    readingSide().flushCache();
    updateLrcInformation(controller(0));
    EXPECT_EQ(jobDevices().size(), c.jobs) << c.limit << (c.ssdCache ? " with SSD cache" : "");
  }
}

}  // namespace
}  // namespace accesstest
