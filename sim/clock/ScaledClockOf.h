#pragma once
// A clock that counts time as it is asked to sleep and sleeps only a
// fraction of it for real: retries, polls and limits pass quickly while
// threads still interleave. ScaledWallClockOf also moves its wall time with
// the counted time. The clock seam it serves is the base's (each
// module has its own); tests/support/ScaledClock.h names the storage
// library's.

#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace simclock {

template <typename ClockBase>
class ScaledClockOf : public ClockBase {
 public:
  // speedUp: how many clock milliseconds pass in one real millisecond.
  explicit ScaledClockOf(uint64_t speedUp) : speedUp_(speedUp) {}
  timeval wallTime() override {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return tv;
  }
  uint64_t monotonicMs() override { return elapsed_.load(); }
  void sleepMs(uint64_t ms) override {
    elapsed_ += ms;
    usleep(static_cast<useconds_t>(ms * 1000 / speedUp_ + 50));
  }

 private:
  const uint64_t speedUp_;
  std::atomic<uint64_t> elapsed_{0};
};

// The scaled clock whose wall time starts at the real time and then moves
// with the counted time: code that paces itself by wall time (a reminder
// due once a day, a first period measured from the start) sees the same
// seconds its sleeps counted, however fast they passed for real.
template <typename ClockBase>
class ScaledWallClockOf : public ScaledClockOf<ClockBase> {
 public:
  explicit ScaledWallClockOf(uint64_t speedUp) : ScaledClockOf<ClockBase>(speedUp) {
    timeval now{};
    gettimeofday(&now, nullptr);
    startMs_ = static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_usec) / 1000;
  }
  timeval wallTime() override {
    const uint64_t ms = startMs_ + this->monotonicMs();
    return timeval{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(ms % 1000 * 1000)};
  }

 private:
  uint64_t startMs_ = 0;
};

}  // namespace simclock
