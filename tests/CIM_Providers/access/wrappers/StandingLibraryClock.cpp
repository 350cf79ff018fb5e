// Compiled without the framework's seam namespace: the clock set here is the
// storage library's.
#include "tests/CIM_Providers/access/wrappers/StandingLibraryClock.h"

#include <atomic>

#include "RaidLib/Util/SystemClock.h"

namespace accesstest {

namespace {

// The wall clock stands still; sleeps pass at once on the monotonic counter,
// so that the library's polls still end.
class StandingClock : public STORLIB_NS::ClockSource {
 public:
  explicit StandingClock(timeval now) : now_(now) {}
  timeval wallTime() override { return now_; }
  uint64_t monotonicMs() override { return elapsedMs_.load(); }
  void sleepMs(uint64_t ms) override { elapsedMs_ += ms; }

 private:
  const timeval now_;
  std::atomic<uint64_t> elapsedMs_{0};
};

}  // namespace

struct StandingLibraryClock::Parts {
  explicit Parts(timeval now) : clock(now), previous(&STORLIB_NS::systemClock()) {}
  StandingClock clock;
  STORLIB_NS::ClockSource* previous;
};

StandingLibraryClock::StandingLibraryClock(time_t seconds, unsigned milliseconds)
    : parts_(std::make_unique<Parts>(timeval{seconds, static_cast<suseconds_t>(milliseconds) * 1000})) {
  STORLIB_NS::setSystemClock(&parts_->clock);
}

StandingLibraryClock::~StandingLibraryClock() { STORLIB_NS::setSystemClock(parts_->previous); }

}  // namespace accesstest
