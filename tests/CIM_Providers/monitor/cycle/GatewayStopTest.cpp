// The provider's stop of the storage side (the gateway's terminate) with the
// real monitor thread polling on a stepping clock, while an operation holds
// the storage library's guard across the stop.

#include <atomic>
#include <thread>

#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/framework/EventThreadStop.h"
#include "CIM_Providers/monitor/RezRaidMonitor.h"
#include "tests/CIM_Providers/monitor/cycle/HolderFixture.h"
#include "tests/support/ProgressWait.h"

namespace monitortest {
namespace {

using CIM_NS::access::QelREZInterface;

// The stop waits for the guard with a look every few milliseconds. A monitor
// still polling takes the guard again pass after pass, and on a busy machine
// every look fell inside a pass until the stop's bound: the stop then left
// monitor and library (and the library's threads) to the process's end in
// an idle provider. So the monitor is told to end before that wait: asleep
// between its polls it ends at its next second without taking the guard,
// while an operation (here the test) still holds it; once the operation lets
// the guard go, the stop takes it and frees monitor and library.
TEST_F(HolderTest, TheGatewaysStopEndsThePollingMonitorBeforeItWaitsForTheGuard) {
  QelREZInterface& gateway = *QelREZInterface::getInstance();
  CIM_NS::fwf::StorageSide::Accessors accessors;
  accessors.gateway = [] { return static_cast<CIM_NS::fwf::StorageGateway*>(QelREZInterface::getInstance()); };
  accessors.raidMonitor = [] {
    return static_cast<CIM_NS::fwf::RaidMonitorService*>(CIM_NS::QELRaidEventMonitor::getInstance());
  };
  CIM_NS::fwf::StorageSide::install(accessors);
  startHolder();
  clock_.waitForSleeper();  // between two polls
  CIM_NS::RezRaidMonitor* monitor = holder().getMonitor();
  ASSERT_NE(monitor, nullptr);

  KyvMutexHandle guard = QelREZInterface::storlibGuardHandle();
  ASSERT_EQ(KyvMutexLock(guard), KYV_SUCCESS);
  std::atomic<bool> stopped{false};
  std::thread stopping([&] {
    gateway.terminate();
    stopped = true;
  });
  // A second at a time, thirty at most: six poll intervals, in which a
  // monitor still polling would begin a pass and wait for the guard.
  int seconds = 0;
  EXPECT_TRUE(testsupport::waitForProgress(
      {"the monitor thread ended while the guard is held", "seconds let pass on the monitor's clock"},
      [&] {
        if (monitor->isStopped()) return true;
        if (seconds < 30) {
          clock_.advance(1000);
          ++seconds;
        }
        return false;
      },
      [&] { return seconds; }));
  // Still waiting for the guard: nothing is freed under its holder.
  EXPECT_FALSE(stopped.load());

  KyvMutexUnlock(guard);
  clock_.open();
  stopping.join();
  EXPECT_EQ(holder().getMonitor(), nullptr);
  EXPECT_EQ(holder().getQelLib(), nullptr);
  EXPECT_FALSE(CIM_NS::fwf::ownThreadsLeft()) << "the stop left a thread of ours running";
}

}  // namespace
}  // namespace monitortest
