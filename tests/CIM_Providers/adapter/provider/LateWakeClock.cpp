// The test provider's clock for a stop whose waits wake late: the manual
// clock (sleeps advance it at once), except while a test holds it. A sleep
// then waits until the test lets it go and finds as much time gone as the
// test says, as a thread woken late on a busy machine finds more time gone
// than it slept.
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "RaidLib/Util/SystemClock.h"

namespace {

class LateWakeClock : public CIM_NS::ClockSource {
 public:
  timeval wallTime() override {
    const uint64_t ms = kStartMs + monotonicMs();
    return timeval{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(ms % 1000 * 1000)};
  }
  uint64_t monotonicMs() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return elapsedMs_;
  }
  void sleepMs(uint64_t ms) override {
    std::unique_lock<std::mutex> lock(mutex_);
    ++asleep_;
    woken_.wait(lock, [this] { return !held_; });
    --asleep_;
    elapsedMs_ += ms;
  }

  void hold() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = true;
  }
  int asleep() {
    std::lock_guard<std::mutex> lock(mutex_);
    return asleep_;
  }
  void wakeLate(uint64_t lateByMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    elapsedMs_ += lateByMs;
    held_ = false;
    woken_.notify_all();
  }

 private:
  static constexpr uint64_t kStartMs = 1700000000000ull;
  std::mutex mutex_;
  std::condition_variable woken_;
  uint64_t elapsedMs_ = 0;
  bool held_ = false;
  int asleep_ = 0;
};

// Never destroyed: threads may sleep on it while the process ends.
LateWakeClock& lateWakeClock() {
  static LateWakeClock* const clock = new LateWakeClock();
  return *clock;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void cmpiTestUseLateWakeClock() {
  CIM_NS::setSystemClock(&lateWakeClock());
}

// From now on the provider's sleeps wait for cmpiTestWakeLate.
extern "C" __attribute__((visibility("default"))) void cmpiTestHoldClock() { lateWakeClock().hold(); }

// The provider's threads asleep on the held clock.
extern "C" __attribute__((visibility("default"))) int cmpiTestClockSleepers() { return lateWakeClock().asleep(); }

// Moves the clock on by `lateByMs` and lets every sleep end; the clock then
// runs as the manual clock again.
extern "C" __attribute__((visibility("default"))) void cmpiTestWakeLate(uint64_t lateByMs) {
  lateWakeClock().wakeLate(lateByMs);
}
