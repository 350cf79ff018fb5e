// Compiled without the framework's seam namespace: the clock set here is the
// storage library's.
#include "tests/CIM_Providers/access/wrappers/StandingLibraryClock.h"

#include <atomic>

#include "RaidLib/Util/SystemClock.h"

namespace accesstest {

namespace {

// The wall clock stands still at the instant set; sleeps pass at once on the
// monotonic counter, so that the library's polls still end.
class StandingClock : public STORLIB_NS::ClockSource {
 public:
  void set(time_t seconds, unsigned milliseconds) {
    seconds_.store(seconds);
    microseconds_.store(static_cast<suseconds_t>(milliseconds) * 1000);
  }
  timeval wallTime() override { return timeval{seconds_.load(), microseconds_.load()}; }
  uint64_t monotonicMs() override { return elapsedMs_.load(); }
  void sleepMs(uint64_t ms) override { elapsedMs_ += ms; }

 private:
  std::atomic<time_t> seconds_{0};
  std::atomic<suseconds_t> microseconds_{0};
  std::atomic<uint64_t> elapsedMs_{0};
};

// One clock for the whole program, never destroyed: the library's threads
// (the AIF thread among them) may still be inside it when a scope gives the
// clock back.
StandingClock& standingClock() {
  static StandingClock* clock = new StandingClock;
  return *clock;
}

}  // namespace

struct StandingLibraryClock::Parts {
  STORLIB_NS::ClockSource* previous = &STORLIB_NS::systemClock();
};

StandingLibraryClock::StandingLibraryClock(time_t seconds, unsigned milliseconds) : parts_(std::make_unique<Parts>()) {
  standingClock().set(seconds, milliseconds);
  STORLIB_NS::setSystemClock(&standingClock());
}

StandingLibraryClock::~StandingLibraryClock() { STORLIB_NS::setSystemClock(parts_->previous); }

}  // namespace accesstest
