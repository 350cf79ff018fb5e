// The provider with its real storage gateway and cache, loaded by the test
// object manager over two simulated controllers: the first fill at start-up
// and the controllers' cached view, under both key hand-overs; a method
// whose change shows at the next read.
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "RaidLib/Util/SystemPaths.h"
#include "sim/ControllerSimulator.h"
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimProviderHost.h"
#include "tests/support/TempDir.h"

namespace cmpitest {
namespace {

using namespace cmpisim;
using namespace qel::rezsim;

constexpr const char* kNs = "root/kyv/qel/smi_15";
constexpr const char* kView = "QEL_ControllerView";

// The provider loaded by the test object manager over two simulated
// controllers, under a root of its own.
class StorageProvider : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"var", "var/log", "var/lock", "tmp", "etc"}) mkdir(root_.file(dir).c_str(), 0755);
    std::ofstream(root_.file("var/log/SMIS.txt")).flush();
    std::ofstream(root_.file("etc/passwd")) << "root:x:0:0:root:/root:/bin/sh\n";
    qel::setSystemRoot(root_.path());
    simulator = new ControllerSimulator(SimScenario::bothProfiles());
    simulator->install();
    broker_.reset(new SimBroker());
    host_.reset(new SimProviderHost(*broker_, STORAGE_TEST_PROVIDER, "Kalvorin"));
    ASSERT_TRUE(host_->loaded()) << host_->error();
    reinterpret_cast<void (*)(const char*)>(host_->symbol("cmpiTestSetRoot"))(root_.path().c_str());
    broker_->addClassKeys(kView, {"CSCreationClassName", "CSName"});
  }
  void TearDown() override {
    host_.reset();
    broker_.reset();
  }

  // The provider's library object lives as long as the process, and with it
  // the controller threads a write handle started: the controllers they talk
  // to stay too (each case runs in a process of its own).
  static inline ControllerSimulator* simulator = nullptr;
  testsupport::TempDir root_;
  std::unique_ptr<SimBroker> broker_;
  std::unique_ptr<SimProviderHost> host_;
};

TEST_F(StorageProvider, TheControllersOfTheFirstFillAreEnumeratedAndFoundByTheirKeys) {
  SimBroker& broker = *broker_;
  CMPIInstanceMI* instances = host_->createInstanceMI();
  ASSERT_NE(instances, nullptr);
  for (SimBroker::KeyHandover mode : {SimBroker::KeyHandover::GoodValues, SimBroker::KeyHandover::EveryClassKey}) {
    const std::string what = mode == SimBroker::KeyHandover::GoodValues ? "good values" : "every class key";
    broker.handKeysOver(mode);
    SimResult* all = broker.newResult();
    EXPECT_EQ(instances->ft->enumerateInstances(instances, broker.newContext(), &all->face,
                                                broker.newPath(kNs, kView), nullptr)
                  .rc,
              CMPI_RC_OK)
        << what;
    const std::vector<std::string> found = all->ofKind("instance");
    ASSERT_EQ(found.size(), 2u) << what;
    EXPECT_NE(found[0].find("CSName:string=\"qelController_0\""), std::string::npos) << what;
    EXPECT_NE(found[1].find("CSName:string=\"qelController_1\""), std::string::npos) << what;

    for (const char* name : {"qelController_0", "qelController_1"}) {
      SimResult* one = broker.newResult();
      CMPIObjectPath* path = broker.newPath(
          kNs, kView,
          {{"CSCreationClassName", broker.text("QEL_ControllerComputerSystem")}, {"CSName", broker.text(name)}});
      EXPECT_EQ(instances->ft->getInstance(instances, broker.newContext(), &one->face, path, nullptr).rc, CMPI_RC_OK)
          << what << " " << name;
      ASSERT_EQ(one->ofKind("instance").size(), 1u) << what << " " << name;
      EXPECT_NE(one->ofKind("instance")[0].find(std::string("CSName:string=\"") + name + "\""), std::string::npos)
          << what;
    }
    broker.endCall();
  }
  instances->ft->cleanup(instances, broker.newContext(), 1);
  EXPECT_EQ(broker.faults(), std::vector<std::string>{});
}

// The alarm state set through the controller view shows in the controller's
// alarm device after the refresh the method queued: the provider's
// processor runs it, and the library object holds the state the controller
// took.
TEST_F(StorageProvider, TheAlarmDeviceFollowsTheAlarmStateSetThroughTheControllerView) {
  SimBroker& broker = *broker_;
  CMPIInstanceMI* instances = host_->createInstanceMI();
  CMPIMethodMI* methods = host_->createMethodMI();
  ASSERT_NE(instances, nullptr);
  ASSERT_NE(methods, nullptr);
  const auto alarmOfController0 = [&] {
    SimResult* all = broker.newResult();
    instances->ft->enumerateInstances(instances, broker.newContext(), &all->face,
                                      broker.newPath(kNs, "QEL_AlarmDevice"), nullptr);
    for (const std::string& device : all->ofKind("instance")) {
      if (device.find("qelController_0") == std::string::npos) continue;
      const size_t at = device.find("AlarmState:uint16=");
      if (at != std::string::npos) return device.substr(at + 18, device.find_first_of(",}", at) - at - 18);
    }
    return std::string("<none>");
  };
  for (uint16_t state : {2, 1}) {
    SCOPED_TRACE(state);
    CMPIObjectPath* controller = broker.newPath(
        kNs, kView,
        {{"CSCreationClassName", broker.text("QEL_ControllerComputerSystem")}, {"CSName", broker.text("qelController_0")}});
    SimResult* result = broker.newResult();
    const CMPIStatus status = methods->ft->invokeMethod(
        methods, broker.newContext("root"), &result->face, controller, "SetAlarmState",
        broker.newArgs({{"AlarmState", SimBroker::number(CMPI_uint16, state)}}), broker.newArgs());
    EXPECT_EQ(status.rc, CMPI_RC_OK) << std::ifstream(root_.file("var/log/SMIS.txt")).rdbuf();
    EXPECT_EQ(result->events, (std::vector<std::string>{"data uint32=0", "done"}));
    // The refresh runs on the processor thread: waited for, not timed.
    std::string shown;
    for (int i = 0; i < 6000 && (shown = alarmOfController0()) != std::to_string(state); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(shown, std::to_string(state)) << [&] {
      SimResult* all = broker.newResult();
      instances->ft->enumerateInstances(instances, broker.newContext(), &all->face,
                                        broker.newPath(kNs, "QEL_AlarmDevice"), nullptr);
      return ::testing::PrintToString(all->events);
    }();
    broker.endCall();
  }
  methods->ft->cleanup(methods, broker.newContext(), 1);
  instances->ft->cleanup(instances, broker.newContext(), 1);
  EXPECT_EQ(broker.faults(), std::vector<std::string>{});
}

}  // namespace
}  // namespace cmpitest
