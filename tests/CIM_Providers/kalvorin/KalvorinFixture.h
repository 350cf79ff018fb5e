#pragma once
// The RAID provider library loaded once per test program by the strict test
// object manager over simulated controllers, with its real storage side
// started as the framework starts it, and the calls a CIM client makes. The
// machine the provider runs on is the fixture's parameter: a type with
// `scenario()` (the simulated controllers) and `classKeys()` (the key names
// the object manager hands over for the classes its tests address).

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <fstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "sim/ControllerSimulator.h"
#include "sim/scenarios/SimDemoScenario.h"
#include "sim/scenarios/SimRichScenario.h"
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimCmpiObjects.h"
#include "sim/cmpi/SimIndicationRequests.h"
#include "sim/cmpi/SimProviderHost.h"
#include "tests/support/ProgressWait.h"
#include "sim/cmpi/SimProviderMIs.h"
#include "tests/support/ScaledClock.h"
#include "tests/support/TempDir.h"

namespace kalvorintest {

using namespace cmpisim;
using namespace qel::rezsim;

inline constexpr const char* kNs = "root/kyv/qel/smi_15";

using ClassKeys = std::vector<std::pair<const char*, std::vector<std::string>>>;

// Whether the machine prepares the loaded provider before it starts
// (`static void prepare(SimProviderHost&)`).
template <typename Machine, typename = void>
struct PreparesProvider : std::false_type {};
template <typename Machine>
struct PreparesProvider<Machine, std::void_t<decltype(Machine::prepare(std::declval<SimProviderHost&>()))>>
    : std::true_type {};

template <typename Machine>
class KalvorinHost : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root = new testsupport::TempDir();
    for (const char* dir : {"var", "var/log", "var/lock", "tmp", "etc", "usr", "usr/Brevlan"})
      mkdir(root->file(dir).c_str(), 0755);
    std::ofstream(root->file("etc/passwd")) << "root:x:0:0:root:/root:/bin/bash\n"
                                               "oper:x:1002:1002::/home/oper:/bin/sh\n";
    // The monitor's event catalogue where the provider looks for it.
    std::ifstream catalogue(RAID_NLS_CATALOGUE);
    std::ofstream(root->file("usr/Brevlan/RaidNLS.properties")) << catalogue.rdbuf();
    qel::setSystemRoot(root->path());
    // The library's waits (an event fetch rests 50 ms after each event) pass
    // twenty times faster than real time.
    qel::setSystemClock(&libraryClock);
    simulator = new ControllerSimulator(Machine::scenario());
    simulator->install();
    broker = new SimBroker();
    host = new SimProviderHost(*broker, KALVORIN_TEST_PROVIDER, "Kalvorin");
    ASSERT_TRUE(host->loaded()) << host->error();
    reinterpret_cast<void (*)(const char*)>(host->symbol("cmpiTestSetRoot"))(root->path().c_str());
    reinterpret_cast<void (*)()>(host->symbol("kalvorinTestUseManualClock"))();
    if constexpr (PreparesProvider<Machine>::value) Machine::prepare(*host);
    broker->addClassKeys("QEL_ControllerView", {"CSCreationClassName", "CSName"});
    broker->addClassKeys("QEL_ConcreteStoragePoolView", {"SPInstanceID"});
    for (const auto& keys : Machine::classKeys()) broker->addClassKeys(keys.first, keys.second);
    mis.createAll(*host);
  }
  // The object manager's shutdown of the provider, then the controllers and
  // the root go.
  static void TearDownTestSuite() {
    mis.cleanUpEveryMI(*broker);
    delete host;
    delete broker;
    simulator->uninstall();
    delete simulator;
    qel::setSystemClock(nullptr);
    qel::setSystemRoot("");
    delete root;
  }
  void TearDown() override {
    providerCall<void (*)()>("kalvorinTestReleaseClock")();
    EXPECT_EQ(broker->faults(), std::vector<std::string>{});
    // Nothing a provider returned was taken away by the object manager's
    // classes (an object manager imitating OpenPegasus drops what they do
    // not declare).
    EXPECT_EQ(broker->dropped(), std::vector<std::string>{});
    broker->endCall();
  }

  template <typename Function>
  static Function providerCall(const char* name) {
    return reinterpret_cast<Function>(host->symbol(name));
  }
  // From now on the provider's threads sleep until the test runs its clock;
  // the monitor and the listener are asleep on it when this returns (the
  // clock waits for them as long as they go on using it).
  static void holdClock() { ASSERT_TRUE(providerCall<bool (*)(int)>("kalvorinTestHoldClock")(2)); }
  // Runs the provider's clock a second at a time, each second ending when
  // the threads it woke are asleep again.
  static void runSeconds(int seconds) {
    for (int i = 0; i < seconds; ++i) providerCall<bool (*)(uint64_t)>("kalvorinTestStepClock")(1000);
  }

  // The commands the provider has sent the controllers so far (a refresh of
  // the cache reads them, and so do the monitor's reads, all the time).
  static size_t commandsSent() {
    size_t sent = 0;
    simulator->locked([&] { sent = simulator->fibLog().size(); });
    return sent;
  }
  // Waits until the watched value meets the test, as the processor
  // refreshes the cache in real time after a step (a loaded machine may take
  // seconds). Only a change of the watched value is progress: the monitor's
  // reads go on all the time, so commands sent to the controllers are none.
  // An unmet wait fails once the value has stood still for the stall bound,
  // naming what it waited for, the last value seen and the time waited.
  static ::testing::AssertionResult eventually(const std::string& what, const std::function<std::string()>& watched,
                                               const std::function<bool(const std::string&)>& met,
                                               testsupport::ProgressBound bound = {}) {
    std::string seen;
    return testsupport::waitForProgress(
        testsupport::Waited(what, "a change of the watched value"),
        [&] {
          seen = watched();
          return met(seen);
        },
        [&] { return "\"" + seen + "\""; }, bound);
  }
  // A condition with no value to watch, named by where the test writes it:
  // it fails once the condition has stayed false for the stall bound.
  static ::testing::AssertionResult eventually(const std::function<bool()>& condition,
                                               const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    return testsupport::waitUntil(condition, {}, file, line);
  }

  struct Answer {
    CMPIrc rc;
    std::vector<std::string> events;
    std::vector<SimNamedData> out;
    std::string message;  // the status's
  };
  static Answer invoke(CMPIObjectPath* path, const char* method, CMPIArgs* in, const std::string& principal = "root") {
    SimResult* result = broker->newResult();
    CMPIArgs* out = broker->newArgs();
    const CMPIStatus status =
        mis.method->ft->invokeMethod(mis.method, broker->newContext(principal), &result->face, path, method, in, out);
    return {status.rc, result->events, static_cast<SimArgs*>(static_cast<SimObject*>(out->hdl))->args,
            status.msg != nullptr ? status.msg->ft->getCharPtr(status.msg, nullptr) : ""};
  }
  // Container commands that clear a logical drive, sent so far (the
  // monitor's reads go on beside a call and are not counted).
  static size_t clearingCommands() {
    constexpr uint16_t kContainerCommand = 500;
    constexpr uint32_t kContainerClass = 2;
    constexpr uint32_t kClearCode = 59;
    size_t count = 0;
    // The provider's threads send commands meanwhile: the log is read under
    // the simulator's lock.
    simulator->locked([&] {
      for (const SimFibRecord& record : simulator->fibLog()) {
        if (record.command == kContainerCommand && record.vmClass == kContainerClass && record.ctCode == kClearCode)
          ++count;
      }
    });
    return count;
  }
  // The job view's instances, as a client enumerates them.
  static std::vector<std::string> jobs() {
    SimResult* result = broker->newResult();
    CMPIObjectPath* view = broker->newPath(kNs, "QEL_ConcreteJob");
    const CMPIStatus status =
        mis.instance->ft->enumerateInstances(mis.instance, broker->newContext("root"), &result->face, view, nullptr);
    EXPECT_EQ(status.rc, CMPI_RC_OK);
    std::vector<std::string> found = result->ofKind("instance");
    broker->endCall();
    return found;
  }
  // The job view of `id` on controller 0, or "" when no view holds it.
  static std::string jobView(uint32_t id) {
    const std::string key = "InstanceID:string=\"0_" + std::to_string(id) + "\"";
    for (const std::string& job : jobs()) {
      if (job.find(key) != std::string::npos) return job;
    }
    return "";
  }
  // Controller 0 runs a task on its RAID 5, a quarter done and held there;
  // true once a client's Rescan has brought the task's job view.
  static bool heldTaskShownAsJob(uint32_t id, uint32_t type, uint32_t status) {
    simulator->locked([&] {
      SimController& controller = simulator->controller(0);
      controller.jobs().setHeld(true);
      SimJob task;
      task.id = id;
      task.type = type;
      task.target = SimRichLayout::kRaid5;
      task.total = 1000;
      task.done = 250;
      task.status = status;
      controller.jobs().add(task);
    });
    if (invoke(controllerPath(), "Rescan", broker->newArgs()).rc != CMPI_RC_OK) return false;
    return eventually([&] { return !jobView(id).empty(); });
  }
  static std::string describeJobs() {
    std::string text;
    for (const std::string& job : jobs()) text += job.substr(0, 600) + "\n";
    return text;
  }
  static std::vector<SimBroker::Indication> indicationsSince(size_t first) {
    const std::vector<SimBroker::Indication> all = broker->indications();
    return std::vector<SimBroker::Indication>(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
  }
  // The "devIdentifier" of an indication: controller, array, logical
  // drive, channel and device joined by "_".
  static std::string devIdentifierOf(const std::string& indication) {
    const std::string start = "devIdentifier:string=\"";
    const size_t at = indication.find(start);
    if (at == std::string::npos) return std::string();
    const size_t from = at + start.size();
    return indication.substr(from, indication.find('"', from) - from);
  }
  static int codeOf(const std::string& indication) {
    const std::string start = "eventCode:uint32=";
    const size_t at = indication.find(start);
    return at == std::string::npos ? -1 : std::atoi(indication.c_str() + at + start.size());
  }
  static std::string describe(const std::vector<SimBroker::Indication>& indications) {
    std::string text;
    for (const SimBroker::Indication& indication : indications) text += indication.instance.substr(0, 400) + "\n";
    return text;
  }
  static CMPIObjectPath* controllerPath() {
    return broker->newPath(kNs, "QEL_ControllerView",
                           {{"CSCreationClassName", broker->text("QEL_ControllerComputerSystem")},
                            {"CSName", broker->text("qelController_0")}});
  }
  // A drive by its every key (its controller is the id's first number).
  static CMPIObjectPath* drivePath(const std::string& deviceId = "0_0_0") {
    const std::string controller = "qelController_" + deviceId.substr(0, deviceId.find('_'));
    return broker->newPath(kNs, "QEL_DiskDriveView",
                           {{"DDSystemCreationClassName", broker->text("QEL_ControllerComputerSystem")},
                            {"DDSystemName", broker->text(controller)},
                            {"DDCreationClassName", broker->text("QEL_DiskDrive")},
                            {"DDDeviceID", broker->text(deviceId)}});
  }
  // The client service's own path, as a client reads it from the names the
  // class enumerates (one of its keys is the host's name).
  static CMPIObjectPath* clientServicePath() {
    SimResult* result = broker->newResult();
    mis.instance->ft->enumerateInstanceNames(mis.instance, broker->newContext(), &result->face,
                                             broker->newPath(kNs, "QEL_ClientService"));
    std::vector<std::pair<std::string, CMPIData>> keys;
    if (!result->paths.empty()) {
      for (const SimNamedData& key : result->paths.front()->keys) keys.emplace_back(key.name, key.data);
    }
    return broker->newPath(kNs, "QEL_ClientService", keys);
  }
  static std::vector<std::string> enumerated(const char* nameSpace, const char* className) {
    SimResult* result = broker->newResult();
    const CMPIStatus status = mis.instance->ft->enumerateInstances(mis.instance, broker->newContext(), &result->face,
                                                                   broker->newPath(nameSpace, className), nullptr);
    EXPECT_EQ(status.rc, CMPI_RC_OK) << className;
    return result->ofKind("instance");
  }
  static CMPIObjectPath* poolPath(const char* id) {
    if (id == nullptr) return broker->newPath(kNs, "QEL_ConcreteStoragePoolView");
    return broker->newPath(kNs, "QEL_ConcreteStoragePoolView", {{"SPInstanceID", broker->text(id)}});
  }

  // The rendered instance of a view, as the object manager gets it.
  static std::string cachedInstance(CMPIObjectPath* path) {
    SimResult* result = broker->newResult();
    mis.instance->ft->getInstance(mis.instance, broker->newContext("root"), &result->face, path, nullptr);
    const std::vector<std::string> instances = result->ofKind("instance");
    return instances.empty() ? std::string() : instances.front();
  }
  // Waits until the cached instance shows the text, as long as the instance
  // changes (the monitor's commands to the controllers are no progress).
  // Each look is a whole GetInstance through the provider, so it looks every
  // 100 ms: at 10 ms the looks took most of a core for as long as a cache
  // refresh was awaited.
  static ::testing::AssertionResult cacheShows(CMPIObjectPath* path, const std::string& text) {
    std::string instance;
    return testsupport::waitForProgress(
        testsupport::Waited("the cached instance to show " + text, "a change of the cached instance"),
        [&] {
          instance = cachedInstance(path);
          return instance.find(text) != std::string::npos;
        },
        [&] { return "instance: " + instance; },
        testsupport::ProgressBound{testsupport::kStallBound, std::chrono::milliseconds(100)});
  }
  // The storage side has loaded the controller into the cache.
  static ::testing::AssertionResult storageSideIsUp() { return cacheShows(controllerPath(), "CSName:string=\"qelController_0\""); }
  // ModifyInstance with every property of the instance given.
  static CMPIrc modify(CMPIObjectPath* path, const std::vector<std::pair<std::string, CMPIData>>& properties) {
    SimResult* result = broker->newResult();
    return mis.instance->ft
        ->modifyInstance(mis.instance, broker->newContext("root"), &result->face, path,
                         broker->newInstance(path, properties), nullptr)
        .rc;
  }
  static std::string moduleLog() {
    std::ifstream read(root->file("var/log/SMIS.txt"));
    return std::string((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
  }
  // Empties the module log before a call whose lines a test reads. The
  // provider writes no more lines once the log passes its size limit, and
  // its event listener writes one at each pass, a second apart on the
  // provider's clock, which runs free between held spells (a second in a
  // millisecond): a program that runs for minutes on a busy machine fills it.
  static void emptyModuleLog() { std::ofstream(root->file("var/log/SMIS.txt"), std::ios::trunc).flush(); }

  static inline testsupport::TempDir* root = nullptr;
  static inline testsupport::ScaledClock libraryClock{20};
  static inline ControllerSimulator* simulator = nullptr;
  static inline SimBroker* broker = nullptr;
  static inline SimProviderHost* host = nullptr;
  static inline cmpisim::ProviderMIs mis;
};

// Two rich controllers with every kind of object.
struct RichControllers {
  static SimScenario scenario() { return simTwoRichControllers(); }
  static ClassKeys classKeys() {
    return {{"QEL_ControllerComputerSystem", {"CreationClassName", "Name"}},
            {"QEL_RegisteredProfile", {"InstanceID"}},
            {"QEL_DiskDriveView", {"DDSystemCreationClassName", "DDSystemName", "DDCreationClassName", "DDDeviceID"}}};
  }
};
using KalvorinProvider = KalvorinHost<RichControllers>;

}  // namespace kalvorintest
