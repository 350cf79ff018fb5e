#pragma once
// The clock of the provider's own threads (RAID monitor, event listener) in
// the test build: the held clock (sim/clock/HeldClockOf.h) on the provider's
// clock seam, starting at a fixed date. A test holds it and steps it;
// holding and stepping wait for the threads as long as they keep using the
// clock (StallWatch.h): a busy machine makes them slow, not stuck.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "RaidLib/Util/SystemClock.h"
#include "sim/clock/HeldClockOf.h"
#include "tests/support/StallWatch.h"

namespace kalvorintest {

class ProviderTestClock : public simclock::HeldClockOf<CIM_NS::ClockSource> {
 public:
  ProviderTestClock()
      : HeldClockOf(kStartMs, [this](uint64_t wait, uint64_t uses, const char* what) { return stalled(wait, uses, what); }) {}

 private:
  // Each wait has a watch of its own, made at its first look.
  bool stalled(uint64_t wait, uint64_t uses, const char* what) {
    if (watchedWait_ != wait) {
      watch_ = std::make_unique<testsupport::StallWatch>("calls on the test clock by the provider's threads");
      watchedWait_ = wait;
    }
    if (!watch_->stalled(uses)) return false;
    std::fprintf(stderr, "test clock: %s\n", watch_->report(what).c_str());
    return true;
  }

  static constexpr uint64_t kStartMs = 1700000000000ull;
  std::unique_ptr<testsupport::StallWatch> watch_;
  uint64_t watchedWait_ = 0;
};

}  // namespace kalvorintest
