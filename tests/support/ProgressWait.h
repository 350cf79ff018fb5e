#pragma once
// The tests' wait for the system under test: polls a condition until it
// holds, and fails only when the watched progress value has stood still for
// the stall bound (StallWatch.h), with a message naming the condition, what
// counted as progress, the last value seen and the time waited.
//
//   ASSERT_TRUE(waitForProgress({"5000 indications", "indications received"},
//                               [&] { return got.size() == 5000; }, [&] { return got.size(); }));

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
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

// A wait in a forked child, whose test assertions reach no one: one that
// gives up says what it waited for on standard error (the test's output),
// and the child's exit code need only tell which wait it was.
inline bool reportedByChild(const ::testing::AssertionResult& waited) {
  if (!waited) std::fprintf(stderr, "%s\n", waited.message());
  return static_cast<bool>(waited);
}

}  // namespace testsupport
