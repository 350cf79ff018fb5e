// The monitor's holder and thread: start and stop with the monitor thread
// polling on a stepping clock, a stop while the thread is inside a pass and
// another caller waits, and the provider framework starting the monitor.

#include <atomic>
#include <thread>

#include "tests/CIM_Providers/monitor/cycle/HolderFixture.h"

namespace monitortest {
namespace {

using CIM_NS::QELRaidEventMonitor;

TEST_F(HolderTest, StartRunsTheMonitorThreadAndStopEndsItAndFreesBoth) {
  ASSERT_NE(QELRaidEventMonitor::getInstance(), nullptr);
  EXPECT_EQ(QELRaidEventMonitor::getInstance(), &holder());
  // Never started: only the listener's flag is cleared.
  CIM_NS::continueThread = true;
  holder().stop();
  EXPECT_FALSE(CIM_NS::continueThread.load());
  EXPECT_EQ(holder().getQelLib(), nullptr);

  startHolder();
  ASSERT_NE(holder().getQelLib(), nullptr);
  ASSERT_NE(holder().getMonitor(), nullptr);
  EXPECT_TRUE(CIM_NS::continueThread.load());
  // The start pass, then a comparing pass every poll interval (5 s).
  clock_.waitForSleeper();
  const int afterFirstPass = library().eventFetches();
  EXPECT_GE(afterFirstPass, 2);
  for (int second = 0; second < 5; ++second) clock_.advanceAndSettle(1000);
  EXPECT_EQ(library().eventFetches(), afterFirstPass + 2);  // one list per controller
  EXPECT_FALSE(holder().getMonitor()->isStopped());

  // The thread sleeps in steps of a second and ends at the next one.
  std::thread stopping([] { holder().stop(); });
  clock_.open();
  stopping.join();
  EXPECT_EQ(holder().getQelLib(), nullptr);
  EXPECT_EQ(holder().getMonitor(), nullptr);
  EXPECT_FALSE(CIM_NS::continueThread.load());
}

// Two callers stop the holder while the monitor thread waits inside a pass
// for the library: neither returns before the pass is over, and monitor and
// library are freed once.
TEST_F(HolderTest, StopWhileThePassRunsWaitsForItWithAnotherCallerWaiting) {
  startHolder();
  clock_.waitForSleeper();
  library().holdEventFetches();
  clock_.open();
  library().waitForHeldFetch();

  std::atomic<int> returned{0};
  std::thread first([&] {
    holder().stop();
    ++returned;
  });
  std::thread second([&] {
    holder().stop();
    ++returned;
  });
  // The pass is still inside the library: no stop can have finished.
  library().waitForHeldFetch();
  EXPECT_EQ(returned.load(), 0);
  EXPECT_NE(holder().getMonitor(), nullptr);
  library().releaseEventFetches();
  first.join();
  second.join();
  EXPECT_EQ(returned.load(), 2);
  EXPECT_EQ(holder().getMonitor(), nullptr);
  EXPECT_EQ(holder().getQelLib(), nullptr);
}

TEST_F(HolderTest, TheFrameworkStartsTheMonitorThread) {
  startThroughFramework();
  ASSERT_NE(holder().getMonitor(), nullptr);
  EXPECT_TRUE(CIM_NS::continueThread.load());
  // The monitor thread polls.
  clock_.waitForSleeper();
  EXPECT_GE(library().eventFetches(), 2);

  clock_.open();
  holder().stop();
  EXPECT_EQ(holder().getMonitor(), nullptr);
}

}  // namespace
}  // namespace monitortest
