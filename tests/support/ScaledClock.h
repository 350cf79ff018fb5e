#pragma once
// A clock for tests that counts time as it is asked to sleep and sleeps only
// a fraction of it for real: retries, polls and limits pass quickly while
// threads still interleave.

#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "RaidLib/Util/SystemClock.h"

namespace testsupport {

class ScaledClock : public STORLIB_NS::ClockSource {
 public:
  // speedUp: how many clock milliseconds pass in one real millisecond.
  explicit ScaledClock(uint64_t speedUp) : speedUp_(speedUp) {}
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

}  // namespace testsupport
