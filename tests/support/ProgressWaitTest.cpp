// The waits of the tests give up on a stuck system, not a slow one.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "tests/support/ChildOutcome.h"
#include "tests/support/ProgressWait.h"
#include "tests/support/TextPattern.h"

namespace testsupport {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr ProgressBound kShortStall{milliseconds(50), milliseconds(1)};

TEST(ProgressWait, AValueThatNeverChangesFailsAfterTheStallBoundNamingTheWait) {
  const auto start = steady_clock::now();
  const ::testing::AssertionResult waited = waitForProgress({"7 indications", "indications received"},
                                                            [] { return false; }, [] { return 3; }, kShortStall);
  EXPECT_FALSE(waited);
  EXPECT_GE(steady_clock::now() - start, kShortStall.stall);
  // The condition, the time waited, what counted as progress and the last
  // value seen, in that order.
  EXPECT_TRUE(matchesWhole(waited.message(),
                           "waited for 7 indications: gave up after [0-9]+ ms; progress counted: indications received; "
                           "last seen: 3, unchanged for [0-9]+ ms \\(stall bound 50 ms\\)"))
      << waited.message();
  // A wait named by its condition alone says its progress is the value.
  const ::testing::AssertionResult unnamed =
      waitForProgress("the end", [] { return false; }, [] { return "moving"; }, kShortStall);
  EXPECT_NE(std::string(unnamed.message()).find("; progress counted: a change of the value last seen; last seen: moving,"),
            std::string::npos)
      << unnamed.message();
}

// The wait lasts many stall bounds in all, yet its value moves at every poll.
TEST(ProgressWait, AValueThatKeepsMovingOutlastsTheStallBound) {
  const auto end = steady_clock::now() + 4 * kShortStall.stall;
  int polls = 0;
  EXPECT_TRUE(waitForProgress("the end", [&] { return steady_clock::now() >= end; }, [&] { return ++polls; },
                              kShortStall));
}

TEST(ProgressWait, AWaitThatIsDoneAtOnceNeverLooksAtItsProgress) {
  EXPECT_TRUE(waitForProgress("nothing", [] { return true; }, []() -> int {
    ADD_FAILURE() << "progress read";
    return 0;
  }));
}

// A provider's poller keeps working beside the test (as its monitor polls
// the controllers for good); its work is no progress of a condition that is
// never met, so the wait gives up after the stall bound and names the
// condition by where it is written. A condition met while the poller works
// ends the wait.
TEST(ProgressWait, AConditionNeverMetGivesUpWhileAPollerKeepsWorking) {
  std::atomic<bool> stop{false};
  std::atomic<long> polls{0};
  std::thread poller([&] {
    while (!stop.load()) ++polls;
  });
  // On a busy machine the poller may not have run at all yet: the wait below
  // is only meaningful beside a poller that works.
  EXPECT_TRUE(waitUntil([&] { return polls.load() > 0; }, {}));
  const auto start = steady_clock::now();
  const int line = __LINE__ + 1;
  const ::testing::AssertionResult never = waitUntil([] { return false; }, kShortStall);
  const auto gaveUpAfter = steady_clock::now() - start;
  const long pollsMeanwhile = polls.load();
  // The poller may be without a processor for longer than the short bound
  // on a busy machine: this wait has the usual one.
  const ::testing::AssertionResult met = waitUntil([&] { return polls.load() > pollsMeanwhile; }, {});
  stop = true;
  poller.join();
  EXPECT_FALSE(never);
  EXPECT_GE(gaveUpAfter, kShortStall.stall);
  EXPECT_GT(pollsMeanwhile, 0);
  EXPECT_TRUE(matchesWhole(never.message(), "waited for the condition at .*ProgressWaitTest\\.cpp:" +
                                                std::to_string(line) +
                                                ": gave up after [0-9]+ ms; progress counted: the condition's own "
                                                "value; last seen: false, unchanged for [0-9]+ ms \\(stall bound 50 ms\\)"))
      << never.message();
  EXPECT_TRUE(met) << met.message();
}

// A child that uses no CPU (asleep for good) counts as hung after the stall
// bound; one that works past it, or whose started process does, is waited
// for.
TEST(ChildOutcome, AChildWithoutCpuTimeIsHungAfterTheStallBound) {
  const pid_t sleeper = fork();
  ASSERT_GE(sleeper, 0);
  if (sleeper == 0) {
    for (;;) pause();
  }
  const std::string outcome = childOutcome(sleeper, milliseconds(200));
  EXPECT_EQ(outcome.rfind("hung (the child to end: gave up after ", 0), 0u) << outcome;
  EXPECT_NE(outcome.find("progress counted: the CPU time of the child and of the processes it started"),
            std::string::npos)
      << outcome;

  // The working children work a second past their stall bound. The bound
  // is well above the time a busy machine leaves a runnable process without
  // a processor (over 500 ms seen at a load of 50 on 8 cores).
  constexpr milliseconds kWorkingStall{1500};
  constexpr milliseconds kWork = kWorkingStall + milliseconds(1000);
  const pid_t worker = fork();
  ASSERT_GE(worker, 0);
  if (worker == 0) {
    const auto end = steady_clock::now() + kWork;
    while (steady_clock::now() < end) {
    }
    _exit(3);
  }
  EXPECT_EQ(childOutcome(worker, kWorkingStall), "exit 3");

  // Idle itself while a process it started works (as AddressSanitizer's leak
  // check works at a child's exit, with the child's threads held stopped).
  const pid_t waiter = fork();
  ASSERT_GE(waiter, 0);
  if (waiter == 0) {
    const pid_t helper = fork();
    if (helper == 0) {
      const auto end = steady_clock::now() + kWork;
      while (steady_clock::now() < end) {
      }
      _exit(0);
    }
    int status = 0;
    waitpid(helper, &status, 0);
    _exit(4);
  }
  EXPECT_EQ(childOutcome(waiter, kWorkingStall), "exit 4");
}

}  // namespace
}  // namespace testsupport
