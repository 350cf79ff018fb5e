// Polling the controllers for changes: which event kinds ask for which
// refresh, the rebuild interval, a controller's event turned into a queued
// request, and the poll loop ending on its stop; with the manager's small
// queue operations beside them.
#include <atomic>
#include <thread>

#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "CIM_Providers/access/results/RezifReturn.h"
#include "sim/machine/SimEventRecord.h"
#include "support/GatedClock.h"
#include "tests/CIM_Providers/access/GatewayFixture.h"

namespace accesstest {
namespace {

using SteppingClock = testsupport::GatedClockOf<CIM_NS::ClockSource>;

uPollEvent pollRequest(uint32_t flags) {
  uPollEvent request;
  request.flags = flags;
  return request;
}

TEST(RefreshFlagsTest, EachEventKindAsksForTheRefreshOfWhatItChanges) {
  struct Case {
    uint32_t before;
    uint32_t kind;
    uint32_t after;
  };
  const Case cases[] = {
      {0, 1u << 15, kRefreshJobs},         // task progress
      {0, 1u << 0, 0},          {0, 1u << 11, 0}, {0, 1u << 16, 0}, {0, 1u << 27, 0}, {0, 1u << 31, 0},
      {0, 1u << 2, kRefreshWholeCache},    {0, 1u << 5, kRefreshWholeCache},  {0, 1u << 30, kRefreshWholeCache},
      {0, 0, kRefreshWholeCache},          {0, 3, kRefreshWholeCache},  // no single kind
      {kRefreshJobs, 1u << 2, kRefreshJobs | kRefreshWholeCache},
      {kRefreshWholeCache, 1u << 15, kRefreshJobs | kRefreshWholeCache},
      {kRefreshJobs, 1u << 0, kRefreshJobs},
  };
  for (const Case& c : cases)
    EXPECT_EQ(refreshFlagsAfterEventKind(c.before, c.kind), c.after) << c.before << " " << c.kind;
}

TEST(RefreshRequestTest, PeekLeavesTheRequestWaitingAndAdapterHandlesKeepTheFirst) {
  LogCapture log;
  RezIfEventManager manager;
  uPollEvent out = pollRequest(99);
  EXPECT_EQ(manager.peekEvent(out), 0u);
  EXPECT_EQ(out.flags, 99u);  // nothing waits: left alone
  uPollEvent jobs = pollRequest(kRefreshJobs);
  manager.invokeCallBack(jobs);
  EXPECT_EQ(manager.peekEvent(out), 0u);
  EXPECT_EQ(out.flags, kRefreshJobs);
  uPollEvent popped;
  ASSERT_EQ(manager.popEvent(popped), 0u);
  EXPECT_EQ(popped.flags, kRefreshJobs);

  int first = 0;
  int second = 0;
  EXPECT_TRUE(manager.insertAdapterHandle(3, &first));
  EXPECT_FALSE(manager.insertAdapterHandle(3, &second));
  EXPECT_TRUE(log.has(LogCapture::error("[ORUET]Handle already there in map for adapter3")));
  EXPECT_TRUE(manager.insertAdapterHandle(4, &second));

  manager.setCallBack(nullptr);
  manager.resetCallBack();
  EXPECT_TRUE(manager.isCallBackValid());
  EXPECT_TRUE(manager.invokeCallBack(jobs));
  EXPECT_TRUE(manager.rezExpandedContainerEvent(jobs));
  EXPECT_TRUE(manager.rezExpandedScsiEvent(jobs));
  EXPECT_TRUE(manager.rezExpandedFirmwareEvent(jobs));
}

class PolledRefreshTest : public GatewayTest {
 protected:
  PolledRefreshTest() { EXPECT_EQ(gateway().initialize(true, true, false, false), 0u) << errorLog(); }
  void queueControllerEvent(uint32_t kind) {
    STORLIB_NS::rezsim::queueEvent(controllers_.simulator(), 0, STORLIB_NS::rezsim::SimEventRecord(kind));
  }
};

TEST_F(PolledRefreshTest, ControllerEventsAreFoldedInOnceTheIntervalHasPassed) {
  RezIfEventManager manager;
  // Nothing pending: no refresh asked for.
  uPollEvent request;
  EXPECT_FALSE(manager.forceCacheUpdate(request, 0));
  EXPECT_EQ(request.flags, 0u);

  queueControllerEvent(1u << 2);
  EXPECT_TRUE(manager.forceCacheUpdate(request, 0));
  EXPECT_EQ(request.flags, kRefreshWholeCache);

  // Within the interval after a rebuild began the controllers are not asked:
  // the event stays pending and the answer comes from the flags alone.
  uPollEvent none;
  manager.rezProcessEvent(none);
  queueControllerEvent(1u << 15);
  uPollEvent quiet;
  EXPECT_FALSE(manager.forceCacheUpdate(quiet, 3600));
  uPollEvent jobs = pollRequest(kRefreshJobs);
  EXPECT_TRUE(manager.forceCacheUpdate(jobs, 3600));
  EXPECT_EQ(jobs.flags, kRefreshJobs);
  EXPECT_TRUE(manager.forceCacheUpdate(quiet, 0));
  EXPECT_EQ(quiet.flags, kRefreshJobs);

  // Without a library once the interval has passed.
  gateway().terminate();
  uPollEvent late;
  EXPECT_THROW(manager.forceCacheUpdate(late, 0), _REZIF_Return);
}

// The poll loop queues a refresh for a controller's event, and a stop asked
// for while it sleeps ends it after that second.
TEST_F(PolledRefreshTest, ThePollQueuesARefreshForAControllerEventAndEndsOnItsStop) {
  SteppingClock clock;
  CIM_NS::setSystemClock(&clock);
  RezIfEventManager manager;
  std::atomic<bool> ended{false};
  std::thread poller([&] {
    EXPECT_EQ(manager.pollForEvent(), 0u);
    ended = true;
  });
  clock.waitForSleeper();
  clock.advanceAndSettle(1000);
  uPollEvent out;
  EXPECT_EQ(manager.popEvent(out), ~0u);
  queueControllerEvent(1u << 3);
  clock.advanceAndSettle(1000);
  ASSERT_EQ(manager.popEvent(out), 0u);
  EXPECT_EQ(out.flags, kRefreshWholeCache);

  manager.terminateEventProcessThread();  // sets the stop flag; no processor runs
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(ended.load());
  clock.open();
  poller.join();
  EXPECT_TRUE(ended.load());
  CIM_NS::setSystemClock(nullptr);
}

}  // namespace
}  // namespace accesstest
