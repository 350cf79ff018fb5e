// The seams of the demo's build of the RAID provider library: the provider's
// root, and the held clock (sim/clock/HeldClockOf.h) of its own threads,
// starting at the real time, so that every date the demo shows is today's.
// The demo holds the clock and runs it a second at a time, so that each of
// its steps sees the same monitor passes on every run.
#include <sys/time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <new>

#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "sim/clock/HeldClockOf.h"

namespace {

using DemoClock = simclock::HeldClockOf<CIM_NS::ClockSource>;

uint64_t realNowMs() {
  timeval now{};
  gettimeofday(&now, nullptr);
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_usec) / 1000;
}

// A wait for the provider's threads is given up once they have not used
// the clock for 30 s of real time: slow on a busy machine is not stuck.
class StallBound {
 public:
  bool stalled(uint64_t wait, uint64_t uses, const char* what) {
    const auto now = std::chrono::steady_clock::now();
    if (wait != wait_ || uses != uses_) {
      wait_ = wait;
      uses_ = uses;
      changed_ = now;
      return false;
    }
    if (now - changed_ < std::chrono::seconds(30)) return false;
    std::fprintf(stderr, "the provider's clock: no progress for 30 s waiting for %s\n", what);
    return true;
  }

 private:
  uint64_t wait_ = 0;
  uint64_t uses_ = 0;
  std::chrono::steady_clock::time_point changed_;
};

// Never destroyed, as the real clock: the provider's threads may still sleep
// on it while the process ends.
DemoClock& demoClock() {
  alignas(DemoClock) static unsigned char storage[sizeof(DemoClock)];
  static StallBound bound;
  static DemoClock* const clock = new (storage) DemoClock(
      realNowMs(), [](uint64_t wait, uint64_t uses, const char* what) { return bound.stalled(wait, uses, what); });
  return *clock;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void kalvorinDemoUseSeams(const char* root) {
  CIM_NS::setSystemRoot(root);
  CIM_NS::setSystemClock(&demoClock());
}

extern "C" __attribute__((visibility("default"))) bool kalvorinDemoHoldClock(int sleepers) {
  return demoClock().hold(sleepers);
}

extern "C" __attribute__((visibility("default"))) bool kalvorinDemoStepClock(uint64_t ms) {
  return demoClock().step(ms);
}

extern "C" __attribute__((visibility("default"))) void kalvorinDemoReleaseClock() { demoClock().release(false); }
