#pragma once
// The tests' wait for the system under test: polls a condition until it
// holds, and fails only when the watched progress value has stood still for
// the stall bound (StallWatch.h), with a message naming what it waited for
// and how far it got.
//
//   ASSERT_TRUE(waitForProgress("5000 indications", [&] { return got.size() == 5000; },
//                               [&] { return got.size(); }));

#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "tests/support/StallWatch.h"

namespace testsupport {

struct ProgressBound {
  std::chrono::milliseconds stall = kStallBound;
  std::chrono::milliseconds poll{10};
};

// `done` and `progress` are called in turn from this thread; `progress`
// returns any value that prints (a count, a text, a pair of counts printed
// as one).
template <typename Done, typename Progress>
::testing::AssertionResult waitForProgress(const std::string& what, Done&& done, Progress&& progress,
                                           ProgressBound bound = {}) {
  StallWatch watch(bound.stall);
  while (!done()) {
    if (watch.stalled(progress())) return ::testing::AssertionFailure() << "waited for " << watch.report(what);
    std::this_thread::sleep_for(bound.poll);
  }
  return ::testing::AssertionSuccess();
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

// A wait on the work of the process's other threads.
template <typename Done>
::testing::AssertionResult waitForProgress(const std::string& what, Done&& done, ProgressBound bound = {}) {
  // The two clocks are read a little apart: the highest value in whole
  // milliseconds keeps that jitter from showing as progress.
  long long most = 0;
  return waitForProgress(
      what, done,
      [&] {
        most = std::max(most, otherThreadsCpuNs() / 1000000);
        return std::to_string(most) + " ms of other threads' CPU";
      },
      bound);
}

}  // namespace testsupport
