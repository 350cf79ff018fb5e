// The smart-properties thread and the completed-job remover: what one round
// of each does, and a stop asked for while each is inside its work.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "support/GatedClock.h"
#include "tests/CIM_Providers/access/GatewayFixture.h"

namespace accesstest {
namespace {

using SteppingClock = testsupport::GatedClockOf<CIM_NS::ClockSource>;
constexpr time_t kNow = 1700000000;

// A gate a thread waits at until the test opens it.
class Gate {
 public:
  void passOrWait() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++arrivals_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }
  void waitForArrival() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return arrivals_ > 0; });
  }
  void open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // Holds the next arrivals; earlier ones no longer count.
  void shut() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
    arrivals_ = 0;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int arrivals_ = 0;
  bool open_ = true;
};

// Stops on another thread and checks that the stop waits until the gate the
// thread is held at opens.
template <typename Stop>
void stopWhileInside(Gate& gate, Stop stop) {
  gate.waitForArrival();
  std::atomic<bool> stopped{false};
  std::thread stopper([&] {
    stop();
    stopped = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(stopped.load());
  gate.open();
  stopper.join();
  EXPECT_TRUE(stopped.load());
}

CIMInstance completedJob(const std::string& id, std::optional<unsigned short> percent, const std::string& status,
                         unsigned long long modified) {
  CIMInstance job;
  job.addProperty(CIMProperty("InstanceID", CIMValue<std::string>(id, false, false), true, PDT_STRING, true));
  job.addProperty(CIMProperty("Name", CIMValue<std::string>("job " + id, false, false), false, PDT_STRING, false));
  if (percent)
    job.addProperty(CIMProperty("PercentComplete", CIMValue<unsigned short>(*percent, false, false), false,
                                PDT_UINT16, false));
  job.addProperty(CIMProperty("JobStatus", CIMValue<std::string>(status, false, false), false, PDT_STRING, false));
  job.addProperty(CIMProperty("LastTimeOfModification", CIMValue<unsigned long long>(modified, false, false), false,
                              PDT_UINT64, false));
  return job;
}

class CompletedJobsDouble : public CIM_NS::fwf::AbstractInstanceProviderPlugin {
 public:
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) override {
    className = path.getClassName();
    gate.passOrWait();
    out = jobs;
  }
  void popCompletedJobObject(std::string instanceId) override { popped.push_back(instanceId); }
  void getKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getRepositoryObjects(CIMObjectPath&, std::vector<CIMInstance>&) override {}

  std::vector<CIMInstance> jobs;
  std::vector<std::string> popped;
  std::string className;
  Gate gate;
};

class ConcreteJobsDouble : public CIM_NS::fwf::EventObserver {
 public:
  void EventNotify(_eQELObjectType type, _eQELEventType event, std::string, std::vector<CIMProperty>& keys,
                   std::vector<CIMProperty>& properties) override {
    deliveries.push_back({type, event, keys, properties});
  }
  std::vector<Delivery> deliveries;
};

TEST(CompletedJobRemovalTest, FinishedJobsOlderThanTheirLifetimeAreRemovedAndTold) {
  CompletedJobsDouble completed;
  const unsigned long long old = kNow - kCompletedJobLifetime;
  completed.jobs = {
      completedJob("done", 100, "Running", old),        completedJob("finished", 40, "Finished", old - 100),
      completedJob("failed", 40, "Failure", old),       completedJob("preempted", 0, "Preempted", old),
      completedJob("terminated", 0, "Terminated", old), completedJob("running", 40, "Running", old - 1000),
      completedJob("young", 100, "Finished", old + 1),  completedJob("unknown", std::nullopt, "Finished", old),
  };
  ConcreteJobsDouble concrete;
  removeCompletedJobs(completed, &concrete, kNow);
  EXPECT_EQ(completed.className, "QEL_CompletedJob");
  const std::vector<std::string> removed = {"done", "finished", "failed", "preempted", "terminated"};
  EXPECT_EQ(completed.popped, removed);
  ASSERT_EQ(concrete.deliveries.size(), removed.size());
  for (size_t i = 0; i < removed.size(); ++i) {
    const Delivery& told = concrete.deliveries[i];
    EXPECT_EQ(told.type, static_cast<uint32_t>(QEL_OBJ_JOB));
    EXPECT_EQ(told.event, 4u);
    EXPECT_TRUE(told.properties.empty());
    ASSERT_EQ(told.keys.size(), 2u);
    EXPECT_EQ(told.keys[0].getName(), "InstanceID");
    EXPECT_EQ(firstString(told.keys[0]), removed[i]);
    EXPECT_EQ(told.keys[1].getName(), "Name");
  }

  // Without the concrete-job view the job still leaves the completed jobs.
  LogCapture log;
  CompletedJobsDouble alone;
  alone.jobs = {completedJob("done", 100, "Finished", old)};
  removeCompletedJobs(alone, nullptr, kNow);
  EXPECT_EQ(alone.popped, std::vector<std::string>{"done"});
  EXPECT_TRUE(log.has(LogCapture::error("Failed to acquire AbstractCachedInstanceProvider Handle!")));
}

// Every 20 seconds of the clock one pass; a stop asked for while a pass
// enumerates waits for that pass.
TEST(CompletedJobRemovalTest, TheRemoverPassesEveryTwentySecondsAndAStopWaitsForItsPass) {
  SteppingClock clock(kNow);
  CIM_NS::setSystemClock(&clock);
  CompletedJobsDouble completed;
  completed.jobs = {completedJob("done", 100, "Finished", kNow - kCompletedJobLifetime)};
  RezIfEventManager manager;
  ASSERT_TRUE(manager.startCompletedJobRemover([&](const std::string& className) -> CIM_NS::fwf::AbstractProviderPlugin* {
    return className == "QEL_CompletedJob" ? &completed : nullptr;
  }));
  EXPECT_TRUE(manager.jobRemoverRunning());
  clock.waitForSleeper();
  EXPECT_TRUE(completed.popped.empty());
  clock.advanceAndSettle(20000);
  EXPECT_EQ(completed.popped, std::vector<std::string>{"done"});

  completed.gate.shut();
  clock.open();
  stopWhileInside(completed.gate, [&] { EXPECT_EQ(manager.terminateJobRemoverThread(), 1u); });
  EXPECT_FALSE(manager.jobRemoverRunning());
  EXPECT_EQ(manager.terminateJobRemoverThread(), 1u);
  CIM_NS::setSystemClock(nullptr);
}

class SmartPropertiesThreadTest : public GatewayTest {
 protected:
  SmartPropertiesThreadTest() { EXPECT_EQ(gateway().initialize(true, true, false, false), 0u) << errorLog(); }
  // A controller no reload makes, on the reading side.
  static void addMarker() {
    rezCIMInstanceWrapper controller = controllerInstance(9);
    readingSide().addObjInstance(QEL_OBJ_CONTROLLER, controller);
  }
  static bool hasMarker() {
    for (const CIMInstance& controller : instancesOf(readingSide(), QEL_OBJ_CONTROLLER)) {
      if (csName(controller) == "qelController_9") return true;
    }
    return false;
  }
};

// After each period of the monitor the reading side is reloaded; a stop asked
// for while the thread reads the period waits for it.
TEST_F(SmartPropertiesThreadTest, EachPeriodReloadsTheCacheAndAStopWaitsForTheRound) {
  SteppingClock clock;
  CIM_NS::setSystemClock(&clock);
  Gate gate;
  RezIfEventManager manager;
  addMarker();
  ASSERT_TRUE(manager.startSmartPropertiesThread([&]() -> std::optional<int> {
    gate.passOrWait();
    return 7;
  }));
  clock.waitForSleeper();
  EXPECT_TRUE(hasMarker());
  clock.advanceAndSettle(7000);
  EXPECT_FALSE(hasMarker());
  EXPECT_EQ(instancesOf(readingSide(), QEL_OBJ_CONTROLLER).size(), 2u);

  gate.shut();
  clock.open();  // one more reload, then held at the period
  stopWhileInside(gate, [&] { EXPECT_EQ(manager.terminateSmartPropertiesProcessThread(), 1u); });
  EXPECT_FALSE(manager.smartPropertiesRunning());
  CIM_NS::setSystemClock(nullptr);
}

// With no monitor object the thread waits for one; a stop ends that wait.
TEST_F(SmartPropertiesThreadTest, AStopEndsTheWaitForAMonitor) {
  std::atomic<int> asked{0};
  RezIfEventManager manager;
  ASSERT_TRUE(manager.startSmartPropertiesThread([&]() -> std::optional<int> {
    ++asked;
    return std::nullopt;
  }));
  while (asked.load() < 2) std::this_thread::yield();
  EXPECT_EQ(manager.terminateSmartPropertiesProcessThread(), 1u);
  EXPECT_FALSE(manager.smartPropertiesRunning());
}

// The gateway's teardown stops and joins both housekeeping threads of the
// process's event manager, whatever the Pallex flag; a thread left running
// would reload the cache from a library already given up.
TEST_F(SmartPropertiesThreadTest, TheGatewaysTerminateStopsBothHousekeepingThreads) {
  SteppingClock clock;
  clock.open();  // every period passes at once
  CIM_NS::setSystemClock(&clock);
  RezIfEventManager& manager = *RezIfEventManager::getInstance();
  std::atomic<int> periods{0};
  ASSERT_TRUE(manager.startSmartPropertiesThread([&]() -> std::optional<int> {
    ++periods;
    return 7;
  }));
  ASSERT_TRUE(manager.startCompletedJobRemover([](const std::string&) -> CIM_NS::fwf::AbstractProviderPlugin* {
    return nullptr;
  }));
  while (periods.load() < 2) std::this_thread::yield();
  EXPECT_EQ(gateway().terminate(), 0u);
  EXPECT_FALSE(manager.smartPropertiesRunning());
  EXPECT_FALSE(manager.jobRemoverRunning());
  CIM_NS::setSystemClock(nullptr);
}

}  // namespace
}  // namespace accesstest
