#include "RaidLib/Util/SystemClock.h"

#include "RaidLib/Util/CoarseClock.h"

#include <sys/select.h>

#include <atomic>
#include <cerrno>
#include <new>

SEAM_NAMESPACE_BEGIN

namespace {

class RealClock : public ClockSource {
 public:
  timeval wallTime() override {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return tv;
  }
  uint64_t monotonicMs() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  }
  void sleepMs(uint64_t ms) override {
    // select() as a millisecond sleep, restarted when a signal cuts it short.
    uint64_t deadline = monotonicMs() + ms;
    for (;;) {
      uint64_t now = monotonicMs();
      if (now >= deadline) return;
      uint64_t left = deadline - now;
      timeval tv{};
      tv.tv_sec = static_cast<time_t>(left / 1000u);
      tv.tv_usec = static_cast<suseconds_t>((left % 1000u) * 1000u);
      if (select(0, nullptr, nullptr, nullptr, &tv) == 0) return;
      if (errno != EINTR) return;
    }
  }
};

// Made in static storage and never destroyed: threads may still read the
// clock while the process ends (a provider's teardown waiting on it when the
// object manager calls exit()), and a destroyed clock answers through its
// base's pure functions, which aborts.
RealClock& realClock() {
  alignas(RealClock) static unsigned char storage[sizeof(RealClock)];
  static RealClock* const clock = new (storage) RealClock();
  return *clock;
}

std::atomic<ClockSource*> installed{nullptr};

}  // namespace

ClockSource& systemClock() {
  ClockSource* clock = installed.load();
  return clock != nullptr ? *clock : realClock();
}

void setSystemClock(ClockSource* clock) { installed.store(clock); }

timeval clockWallTime() { return systemClock().wallTime(); }
time_t clockNow() { return systemClock().wallTime().tv_sec; }
uint64_t clockMonotonicMs() { return systemClock().monotonicMs(); }
uint64_t clockCoarseMonotonicMs() {
  ClockSource* clock = installed.load();
  if (clock != nullptr) return clock->monotonicMs();
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}
uint64_t clockMonotonicMsWhileWaiting() { return systemClock().monotonicMsWhileWaiting(); }
void clockSleepMs(uint64_t ms) { systemClock().sleepMs(ms); }

ManualClock::ManualClock(time_t startSeconds)
    : startMs_(static_cast<uint64_t>(startSeconds) * 1000u), elapsedMs_(0) {}

timeval ManualClock::wallTime() {
  uint64_t ms = startMs_ + elapsedMs_.load();
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(ms / 1000u);
  tv.tv_usec = static_cast<suseconds_t>((ms % 1000u) * 1000u);
  return tv;
}

uint64_t ManualClock::monotonicMs() { return elapsedMs_.load(); }

void ManualClock::sleepMs(uint64_t ms) { advanceMs(ms); }

void ManualClock::advanceMs(uint64_t ms) { elapsedMs_ += ms; }

SEAM_NAMESPACE_END
