#pragma once
// A clock that counts time as it is asked to sleep and sleeps only a
// fraction of it for real: retries, polls and limits pass quickly while
// threads still interleave. The clock seam it serves is the base's (each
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

}  // namespace simclock
