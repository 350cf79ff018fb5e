#pragma once
// The clock of the provider's own threads (RAID monitor, event listener) in
// the test build. It runs free at first: a sleep advances it by its length
// and takes a millisecond of real time, so start-up, requests and shutdown
// go on as with a fast real clock and the polling threads do not spin. A
// test can then hold it: sleeps wait until the test lets time run, a step at
// a time, and each step returns once the threads it woke are asleep again,
// so "within six seconds" and "the next ten cycles" are counted in the
// threads' own seconds. Wall time moves with it (the monitor's timers read
// wall time). Released in due order, it runs on without a test, at most
// kDueOrderSpeed times as fast as real time: sleeps end one due time after
// another, so a long sleep never carries the time past a shorter one, and a
// thread doing real work meanwhile (a teardown the process's end waits for
// a bounded time) has about that share of the bound in real time.
// Holding and stepping wait for the threads as long as they keep using the
// clock (StallWatch.h): a busy machine makes them slow, not stuck. A thread
// whose retry waits for another (a full event queue's producer) is no such
// use: its wait lets the sleeper due first run on, so that a consumer asleep
// on the held clock drains the queue.
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "RaidLib/Util/SystemClock.h"
#include "tests/support/StallWatch.h"

namespace kalvorintest {

class ProviderTestClock : public CIM_NS::ClockSource {
 public:
  timeval wallTime() override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++uses_;
    const uint64_t ms = kStartMs + nowMs_;
    return timeval{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(ms % 1000 * 1000)};
  }
  uint64_t monotonicMs() override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++uses_;
    return nowMs_;
  }
  // A retry waiting for another thread is no progress of the threads; on a
  // held clock it lets the sleeper due first wake (the thread it waits for
  // may be that one), once the sleeper let before is asleep again.
  uint64_t monotonicMsWhileWaiting() override {
    std::lock_guard<std::mutex> lock(mutex_);
    const uint64_t now = nowMs_;
    if (held_ && !released_ && !dues_.empty() && dues_.begin()->first > nowMs_) {
      released_ = dues_.begin()->second;
      nowMs_ = dues_.begin()->first;
      changed_.notify_all();
    }
    return now;
  }
  void sleepMs(uint64_t ms) override {
    std::unique_lock<std::mutex> lock(mutex_);
    ++uses_;
    if (released_ == std::this_thread::get_id()) released_.reset();
    const uint64_t due = nowMs_ + ms;
    if (!held_ && !inDueOrder_) {
      nowMs_ = due;
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return;
    }
    const auto sleeper = dues_.emplace(due, std::this_thread::get_id());
    changed_.notify_all();
    while (nowMs_ < due) {
      if (held_ || (inDueOrder_ && dues_.begin()->first < due)) {
        changed_.wait(lock);
      } else if (!inDueOrder_) {
        nowMs_ = due;
      } else {
        const uint64_t realMs = std::max<uint64_t>(1, (due - nowMs_) / kDueOrderSpeed);
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(realMs));
        lock.lock();
        if (!held_ && dues_.begin()->first == due) nowMs_ = std::max(nowMs_, due);
      }
    }
    dues_.erase(sleeper);
    ++uses_;
    changed_.notify_all();
  }

  // From now on sleeps wait for step(); true once `sleepers` threads sleep.
  bool hold(int sleepers) {
    std::unique_lock<std::mutex> lock(mutex_);
    held_ = true;
    released_.reset();
    return settled(lock, "the provider's threads asleep on the held clock",
                   [&] { return dues_.size() >= static_cast<size_t>(sleepers); });
  }
  // Moves time on by `ms` and waits until every thread asleep before is
  // asleep again with nothing due; false when the threads stopped using the
  // clock before that (a thread waits on something other than the clock).
  bool step(uint64_t ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    const size_t before = dues_.size();
    nowMs_ += ms;
    changed_.notify_all();
    return settled(lock, "the provider's threads asleep again after a step",
                   [&] { return dues_.size() >= before && (dues_.empty() || dues_.begin()->first > nowMs_); });
  }
  // Sleeps run free again; the waiting ones end at once, or, in due order,
  // one due time after another.
  void release(bool inDueOrder) {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = false;
    released_.reset();
    inDueOrder_ = inDueOrder;
    changed_.notify_all();
  }

 private:
  // Waits until the threads have settled, as long as they go on using the
  // clock; false, telling what it waited for, once they stopped short of it.
  template <typename Settled>
  bool settled(std::unique_lock<std::mutex>& lock, const char* what, Settled done) {
    testsupport::StallWatch watch("calls on the test clock by the provider's threads");
    while (!changed_.wait_for(lock, kLookAgain, done)) {
      if (!watch.stalled(uses_)) continue;
      std::fprintf(stderr, "test clock: %s\n", watch.report(what).c_str());
      return false;
    }
    return true;
  }

  static constexpr uint64_t kStartMs = 1700000000000ull;
  static constexpr std::chrono::milliseconds kLookAgain{10};
  static constexpr uint64_t kDueOrderSpeed = 4;
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t nowMs_ = 0;
  bool held_ = false;
  bool inDueOrder_ = false;
  // The sleepers' due times and threads.
  std::multimap<uint64_t, std::thread::id> dues_;
  // The sleeper a waiting retry let wake, until it sleeps again.
  std::optional<std::thread::id> released_;
  // Calls on the clock so far: the threads' progress while a test waits.
  uint64_t uses_ = 0;
};


}  // namespace kalvorintest
