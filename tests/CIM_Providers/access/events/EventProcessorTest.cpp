// The event manager's refresh requests and its processor thread over the
// simulated controllers: requests merge while one waits, each request
// rebuilds what its flags name, and the processor stops cleanly even in the
// middle of a rebuild.
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "CIM_Providers/access/gateway/StorlibGuardLock.h"
#include "tests/CIM_Providers/access/GatewayFixture.h"
#include "tests/support/ProgressWait.h"

namespace accesstest {
namespace {

uPollEvent requestOf(uint32_t flags) {
  uPollEvent request;
  request.flags = flags;
  return request;
}

TEST(RefreshRequestTest, ARequestArrivingWhileOneWaitsIsMergedIntoIt) {
  LogCapture log;
  RezIfEventManager manager;
  uPollEvent jobs = requestOf(kRefreshJobs);
  uPollEvent whole = requestOf(kRefreshWholeCache);
  EXPECT_TRUE(manager.invokeCallBack(jobs));
  EXPECT_TRUE(manager.invokeCallBack(whole));
  EXPECT_TRUE(log.has(LogCapture::info("[EventManager]Event AdapterID:0-EventType:10")));
  uPollEvent out;
  ASSERT_EQ(manager.popEvent(out), 0u);
  EXPECT_EQ(out.flags, kRefreshJobs | kRefreshWholeCache);
  EXPECT_EQ(manager.popEvent(out), ~0u);

  // Without a callback the request is still queued.
  EXPECT_EQ(manager.setCallBack(nullptr), 1u);
  EXPECT_FALSE(manager.isCallBackValid());
  EXPECT_FALSE(manager.invokeCallBack(jobs));
  ASSERT_EQ(manager.popEvent(out), 0u);
  EXPECT_EQ(out.flags, kRefreshJobs);
}

class EventProcessorTest : public GatewayTest {
 protected:
  EventProcessorTest() {
    EXPECT_EQ(gateway().initialize(true, true, false, false), 0u) << errorLog();
    log.reset();
  }
  // A controller and a job that no rebuild makes, on both sides: a whole
  // rebuild removes the controller, any rebuild the job.
  static void addMarkers() {
    rezCIMInstanceWrapper job;
    job.rezAddProp<std::string>("InstanceID", "9_9", true, true);
    for (QelCacheManager* side : {&readingSide(), &buildingSide()}) {
      rezCIMInstanceWrapper controller = controllerInstance(9);
      side->addObjInstance(QEL_OBJ_CONTROLLER, controller);
      rezCIMInstanceWrapper copy = job;
      side->addObjInstance(QEL_OBJ_JOB, copy);
    }
  }
  static bool hasMarkerController() {
    for (const CIMInstance& controller : instancesOf(readingSide(), QEL_OBJ_CONTROLLER)) {
      if (csName(controller) == "qelController_9") return true;
    }
    return false;
  }
  static bool hasMarkerJob() {
    for (const CIMInstance& job : instancesOf(readingSide(), QEL_OBJ_JOB)) {
      CIMInstance copy = job;
      CIMProperty* id = copy.getPropertyByName("InstanceID");
      if (id != nullptr && firstString(*id) == "9_9") return true;
    }
    return false;
  }
};

TEST_F(EventProcessorTest, EachRequestRebuildsWhatItsFlagsName) {
  struct Case {
    uint32_t flags;
    bool controllerRebuilt;
    bool jobsRebuilt;
  };
  const Case cases[] = {{0, false, false}, {1, false, true}, {16, true, true}, {17, true, true}};
  for (const Case& c : cases) {
    addMarkers();
    RezIfEventManager manager;
    uPollEvent request = requestOf(c.flags);
    manager.rezProcessEvent(request);
    EXPECT_NE(manager.lastProcessingTime(), 0) << c.flags;
    EXPECT_EQ(hasMarkerController(), !c.controllerRebuilt) << c.flags;
    EXPECT_EQ(hasMarkerJob(), !c.jobsRebuilt) << c.flags;
    EXPECT_EQ(instancesOf(readingSide(), QEL_OBJ_CONTROLLER).size(), c.controllerRebuilt ? 2u : 3u) << c.flags;
    // The settings of the first fill are carried to the reading side.
    EXPECT_GT(countOf(readingSide(), QEL_OBJ_FIXED_SETTINGS), 1u) << c.flags;
  }
}

TEST_F(EventProcessorTest, AFailedRebuildIsReportedAsFailed) {
  monitor_.library = nullptr;  // no library: every load fails
  ASSERT_EQ(gateway().initialize(true, false, false, false), static_cast<uint32_t>(REZIF_NO_LIBRARY));
  log.reset();
  RezIfEventManager manager;
  uPollEvent request = requestOf(kRefreshWholeCache | kRefreshJobs);
  EXPECT_FALSE(manager.eventUpdateCache(false));
  manager.rezProcessEvent(request);
  EXPECT_EQ(log.count(LogCapture::error("Failed to update whole cache")), 3u);
  EXPECT_EQ(log.count(LogCapture::error("Failed to update whole cache for REZ_EM_CONFIG_CHANGE")), 2u);
  // The failed rebuild left this thread an ordinary reader: asking for the
  // building side gives another side than the reading one.
  EXPECT_NE(QelCacheManager::getInstance(true), QelCacheManager::getInstance(false));
}

TEST_F(EventProcessorTest, TheProcessorThreadRebuildsForAQueuedRequestAndStops) {
  RezIfEventManager& manager = *RezIfEventManager::getInstance();
  ASSERT_TRUE(manager.initEventProcessThread());
  EXPECT_TRUE(manager.initEventProcessThread());
  addMarkers();
  uPollEvent request = requestOf(kRefreshWholeCache);
  manager.invokeCallBack(request);
  EXPECT_TRUE(testsupport::waitForProgress(
      {"the rebuild to drop the markers", "module log lines the rebuild wrote"},
      [&] { return !hasMarkerController() && !hasMarkerJob(); }, [&] { return log.lines().size(); }));
  EXPECT_FALSE(hasMarkerController());
  EXPECT_FALSE(hasMarkerJob());
  EXPECT_EQ(manager.terminateEventProcessThread(), 1u);
  EXPECT_FALSE(manager.processorRunning());
  EXPECT_EQ(manager.terminateEventProcessThread(), 1u);
}

// The processor is inside a rebuild waiting for storlibGuard (held here)
// when terminate begins; terminate waits for that rebuild, which completes
// with its library, and only then gives the library up.
TEST_F(EventProcessorTest, TerminateWaitsForTheRebuildTheProcessorRuns) {
  RezIfEventManager& manager = *RezIfEventManager::getInstance();
  ASSERT_TRUE(manager.initEventProcessThread());
  addMarkers();
  std::atomic<bool> stopped{false};
  std::optional<StorlibGuardLock> guard;
  guard.emplace();
  uPollEvent request = requestOf(kRefreshWholeCache);
  manager.invokeCallBack(request);
  const std::string rebuilding = LogCapture::trace("ENTER-SMIS:: eventUpdateCache");
  ASSERT_TRUE(testsupport::waitForProgress(
      {"the processor inside a rebuild", "module log lines written"}, [&] { return log.has(rebuilding); },
      [&] { return log.lines().size(); }));
  std::thread stopper([&] {
    gateway().terminate();
    stopped = true;
  });
  for (int i = 0; i < 50 && !stopped.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_FALSE(stopped.load());
  EXPECT_NE(gateway().library(), nullptr);
  guard.reset();
  stopper.join();
  ASSERT_TRUE(stopped.load());
  EXPECT_FALSE(manager.processorRunning());
  EXPECT_EQ(gateway().library(), nullptr);
  EXPECT_FALSE(hasMarkerController()) << "the rebuild under way completed";
}

}  // namespace
}  // namespace accesstest
