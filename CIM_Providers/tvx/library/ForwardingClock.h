#pragma once
// A clock of one seam namespace that forwards to an OstrimarClock; included
// once by each module's seam unit, which compiles it in that module's
// namespace.
#include "CIM_Providers/tvx/library/OstrimarSeams.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"

SEAM_NAMESPACE_BEGIN

class ForwardingClock : public ClockSource {
 public:
  explicit ForwardingClock(const OstrimarClock& clock) : clock_(clock) {}
  timeval wallTime() override {
    timeval now{};
    clock_.wallTime(clock_.context, &now);
    return now;
  }
  uint64_t monotonicMs() override { return clock_.monotonicMs(clock_.context); }
  void sleepMs(uint64_t ms) override { clock_.sleepMs(clock_.context, ms); }

 private:
  OstrimarClock clock_;
};

// Sets this namespace's root and clock. The clock in use is kept for the
// module's life: a thread may still be inside it when another replaces it.
inline void useForwardedSeams(const char* root, const OstrimarClock* clock) {
  setSystemRoot(root == nullptr ? std::string() : std::string(root));
  if (clock == nullptr || clock->wallTime == nullptr || clock->monotonicMs == nullptr || clock->sleepMs == nullptr) {
    setSystemClock(nullptr);
    return;
  }
  setSystemClock(new ForwardingClock(*clock));
}

SEAM_NAMESPACE_END
