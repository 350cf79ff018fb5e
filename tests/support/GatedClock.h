#pragma once
// A stepping clock: its sleeps wait until the test lets time run.
// advanceAndSettle() lets the sleeps due by then return and waits until the
// sleeper is asleep again (the work it did in between is over); advance()
// only moves time on; asleepUntilLater() tells when what the time given set
// off is over; open() lets every sleep return at once. The clock seam it
// serves is the base's (each module has its own).

#include <sys/time.h>

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <set>

namespace testsupport {

template <typename ClockBase>
class GatedClockOf : public ClockBase {
 public:
  explicit GatedClockOf(time_t startSeconds = 1700000000) : startSeconds_(startSeconds) {}

  timeval wallTime() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return timeval{static_cast<time_t>(startSeconds_ + nowMs_ / 1000), 0};
  }
  uint64_t monotonicMs() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return nowMs_;
  }
  void sleepMs(uint64_t ms) override {
    std::unique_lock<std::mutex> lock(mutex_);
    if (open_) {
      nowMs_ += ms;
      return;
    }
    const uint64_t due = nowMs_ + ms;
    const auto mine = dues_.insert(due);
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_ || nowMs_ >= due; });
    dues_.erase(mine);
    completed_ += 1;
    changed_.notify_all();
  }
  // Lets one pending sleep of `ms` end and waits until its sleeper is asleep
  // again.
  void advanceAndSettle(uint64_t ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !dues_.empty(); });
    const uint64_t before = completed_;
    nowMs_ += ms;
    changed_.notify_all();
    changed_.wait(lock, [&] { return completed_ > before && !dues_.empty(); });
  }
  // Lets time run on by `ms` without waiting for any sleeper.
  void advance(uint64_t ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    nowMs_ += ms;
    changed_.notify_all();
  }
  // Waits until some thread sleeps on the clock.
  void waitForSleeper() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !dues_.empty(); });
  }
  // True while some thread sleeps and every sleeper waits for a time still
  // to come: what the time given so far set off is over.
  bool asleepUntilLater() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !dues_.empty() && *dues_.begin() > nowMs_;
  }
  void open() { setOpen(true); }
  // Sleeps wait for the test again.
  void shut() { setOpen(false); }

 private:
  void setOpen(bool open) {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = open;
    changed_.notify_all();
  }

  const time_t startSeconds_;
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t nowMs_ = 0;
  std::multiset<uint64_t> dues_;  // one per sleeper: when its sleep is due
  uint64_t completed_ = 0;
  bool open_ = false;
};

}  // namespace testsupport
