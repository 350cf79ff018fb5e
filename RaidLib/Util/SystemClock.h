#pragma once
// The one clock source of a module: wall-clock time, a monotonic millisecond
// counter and sleeping. Production uses the real clock; tests install a clock
// whose sleeps advance time at once, so long waits (minutes of time-outs,
// seconds of polling) run in no real time.

#include <sys/time.h>

#include <atomic>
#include <cstdint>
#include <ctime>

#include "RaidLib/Util/SeamNamespace.h"

SEAM_NAMESPACE_BEGIN

class ClockSource {
 public:
  virtual ~ClockSource() = default;
  // Wall-clock time as gettimeofday gives it.
  virtual timeval wallTime() = 0;
  // Milliseconds from an arbitrary start, never going back.
  virtual uint64_t monotonicMs() = 0;
  // Waits the given milliseconds.
  virtual void sleepMs(uint64_t ms) = 0;
  // monotonicMs() read by a thread whose retry waits for another thread of
  // the process (a full queue's producer for its consumer). A clock that
  // holds time counts such a read as no progress and lets the thread waited
  // for run, since that thread may be asleep on it.
  virtual uint64_t monotonicMsWhileWaiting() { return monotonicMs(); }
};

// The clock in use; the real one unless a test installed another.
ClockSource& systemClock();
// Installs a clock (null restores the real one). The caller keeps ownership.
void setSystemClock(ClockSource* clock);

// Shorthands over the clock in use.
timeval clockWallTime();
time_t clockNow();
uint64_t clockMonotonicMs();
uint64_t clockMonotonicMsWhileWaiting();
void clockSleepMs(uint64_t ms);
// Milliseconds from `since` to `now`; 0 when `since` is later, as a stamp
// taken on another thread after `now` was read is: it has just begun.
inline uint64_t msElapsed(uint64_t since, uint64_t now) { return now > since ? now - since : 0; }

// A clock that stands still until advanced; sleeping advances it. For tests.
class ManualClock : public ClockSource {
 public:
  explicit ManualClock(time_t startSeconds = 1700000000);
  timeval wallTime() override;
  uint64_t monotonicMs() override;
  void sleepMs(uint64_t ms) override;
  void advanceMs(uint64_t ms);

 private:
  uint64_t startMs_;
  std::atomic<uint64_t> elapsedMs_;
};

SEAM_NAMESPACE_END
