// The last terminating cleanup while the tiering provider's event thread
// delivers indications. Each round loads the library afresh in a process of
// its own and must end within its time limit; after the cleanup the event
// thread has ended and nothing more is delivered.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/CIM_Providers/tvx/library/OstrimarTestSupport.h"
#include "tests/support/ChildOutcome.h"

namespace ostrimartest {
namespace {

enum RoundResult {
  kPassed = 0,
  kNotLoaded = 10,
  kNothingDelivered,
  kThreadLeft,
  kDeliveredAfterTeardown,
  kFaults,
};

int teardownRound(int round) {
  LoadedOstrimar p;
  if (!p.host.loaded() || p.useSeams == nullptr) return kNotLoaded;
  p.createAll();
  p.subscribe();
  // Events keep arriving while the cleanup runs.
  std::atomic<bool> stop{false};
  std::thread driver([&] {
    while (!stop.load()) {
      jovsim_push_event(1700000000, 0x1A3, "driver says [x]", 1, 2, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  if (!eventually([&] { return !p.broker.indications().empty(); })) {
    stop = true;
    driver.join();
    return kNothingDelivered;
  }
  // Varied timing: the cleanup meets the poll at different points.
  std::this_thread::sleep_for(std::chrono::microseconds(250 * (round % 12)));
  // Counted while the event thread and the test's driver thread run (a
  // sanitizer's own threads have started by now): afterwards both are gone.
  const int threadsRunning = threadCount();
  p.cleanUpEveryMI();
  const size_t deliveredAtCleanup = p.broker.indications().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  stop = true;
  driver.join();
  if (p.broker.indications().size() != deliveredAtCleanup) return kDeliveredAfterTeardown;
  // A joined thread leaves the process's thread count a moment after the
  // join returns (the kernel counts it out last), so the count may lag.
  if (!eventually([&] { return threadCount() == threadsRunning - 2; })) return kThreadLeft;
  if (!p.broker.faults().empty()) return kFaults;
  return kPassed;
}

TEST(OstrimarTeardown, LastCleanupWhileThePollerDelivers) {
  constexpr int kRounds = 24;
  for (int round = 0; round < kRounds; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) std::exit(teardownRound(round));  // exit(): the leak check runs
    EXPECT_EQ(testsupport::childOutcome(child), "") << "round " << round;
  }
}

// The process ends (exit(), as an object manager ends it) while the poller
// delivers, before any cleanup came: the provider is torn down on the
// exiting thread before its objects go, and the process ends with status 0.
[[noreturn]] void exitWhileThePollerDelivers() {
  auto* p = new LoadedOstrimar();  // the process ends with it
  if (!p->host.loaded() || p->useSeams == nullptr) std::exit(kNotLoaded);
  p->createAll();
  p->subscribe();
  jovsim_push_event(1700000000, 0x1A3, "driver says [x]", 1, 2, 0);
  if (!eventually([&] { return !p->broker.indications().empty(); })) std::exit(kNothingDelivered);
  jovsim_push_event(1700000001, 0x1A3, "driver says [y]", 1, 2, 0);
  std::exit(0);
}

TEST(OstrimarTeardown, TheProcessEndsWhileThePollerDelivers) {
  for (int round = 0; round < 4; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) exitWhileThePollerDelivers();
    EXPECT_EQ(testsupport::childOutcome(child), "") << "round " << round;
  }
}

}  // namespace
}  // namespace ostrimartest
