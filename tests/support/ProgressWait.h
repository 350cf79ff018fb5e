#pragma once
// The tests' wait for the system under test: polls a condition until it
// holds, and fails only when the watched progress value has stood still for
// the stall bound (StallWatch.h), with a message naming the condition, what
// counted as progress, the last value seen and the time waited.
//
//   ASSERT_TRUE(waitForProgress({"5000 indications", "indications received"},
//                               [&] { return got.size() == 5000; }, [&] { return got.size(); }));

#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "tests/support/StallWatch.h"

namespace testsupport {

// What a wait waits for and what its progress value counts, as its failure
// names them. A wait named by its condition alone counts any change of the
// value it shows.
struct Waited {
  Waited(std::string condition, std::string progress = "a change of the value last seen")
      : condition(std::move(condition)), progress(std::move(progress)) {}
  Waited(const char* condition) : Waited(std::string(condition)) {}
  std::string condition;
  std::string progress;
};

struct ProgressBound {
  std::chrono::milliseconds stall = kStallBound;
  std::chrono::milliseconds poll{10};
};

// `done` and `progress` are called in turn from this thread; `progress`
// returns any value that prints (a count, a text, a pair of counts printed
// as one).
template <typename Done, typename Progress>
::testing::AssertionResult waitForProgress(const Waited& waited, Done&& done, Progress&& progress,
                                           ProgressBound bound = {}) {
  StallWatch watch(waited.progress, bound.stall);
  while (!done()) {
    if (watch.stalled(progress())) return ::testing::AssertionFailure() << "waited for " << watch.report(waited.condition);
    std::this_thread::sleep_for(bound.poll);
  }
  return ::testing::AssertionSuccess();
}

// A condition with no value of its own to watch, named by where the test
// writes it: it gives up once the condition has stayed false for the stall
// bound. Work other threads do meanwhile (a provider's poller, a monitor) is
// no progress of the condition.
template <typename Condition>
::testing::AssertionResult waitUntil(Condition&& condition, ProgressBound bound = {},
                                     const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  return waitForProgress(
      Waited(std::string("the condition at ") + file + ":" + std::to_string(line), "the condition's own value"),
      condition, [] { return "false"; }, bound);
}

// The CPU time (ns) the process's threads other than the caller have used:
// the progress of a wait on work that other threads of the test do, when the
// work shows nothing better to watch. It stands still once they all block.
inline long long otherThreadsCpuNs() {
  const auto ns = [](clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000 + t.tv_nsec;
  };
  // The caller's own time is read last, so its polling never shows as the
  // others' progress.
  const long long process = ns(CLOCK_PROCESS_CPUTIME_ID);
  return process - ns(CLOCK_THREAD_CPUTIME_ID);
}

// A wait on the work of the process's other threads: its progress is their
// CPU time.
template <typename Done>
::testing::AssertionResult waitForProgress(const Waited& waited, Done&& done, ProgressBound bound = {}) {
  // The two clocks are read a little apart: the highest value in whole
  // milliseconds keeps that jitter from showing as progress.
  long long most = 0;
  return waitForProgress(
      Waited(waited.condition, "the CPU time of the process's other threads"), done,
      [&] {
        most = std::max(most, otherThreadsCpuNs() / 1000000);
        return std::to_string(most) + " ms";
      },
      bound);
}

}  // namespace testsupport
