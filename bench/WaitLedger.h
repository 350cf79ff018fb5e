#pragma once
// The benchmarks' clock: real time, with every sleep of the measured thread
// added up (count and time actually slept), so that a figure can say how
// much of its wall time went to the waits that go through the clock seam.
// Sleeps of other threads (AIF threads, blink workers) are counted apart:
// they overlap the measured thread's work. Installed for the benchmark's
// lifetime; the measured thread is the one that installs it.

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <cstdint>

#include "RaidLib/Util/SystemClock.h"

namespace benchsupport {

class WaitLedger : public STORLIB_NS::ClockSource {
 public:
  struct Totals {
    uint64_t sleeps = 0;
    double seconds = 0;
  };

  WaitLedger() : real_(STORLIB_NS::systemClock()), measured_(pthread_self()) { STORLIB_NS::setSystemClock(this); }
  ~WaitLedger() override { STORLIB_NS::setSystemClock(nullptr); }
  WaitLedger(const WaitLedger&) = delete;
  WaitLedger& operator=(const WaitLedger&) = delete;

  timeval wallTime() override { return real_.wallTime(); }
  uint64_t monotonicMs() override { return real_.monotonicMs(); }
  void sleepMs(uint64_t ms) override {
    const double start = now();
    real_.sleepMs(ms);
    const uint64_t slept = static_cast<uint64_t>((now() - start) * 1e9);
    const bool own = pthread_equal(pthread_self(), measured_) != 0;
    (own ? ownSleeps_ : otherSleeps_).fetch_add(1);
    (own ? ownNs_ : otherNs_).fetch_add(slept);
  }

  // The measured thread's sleeps so far.
  Totals own() const { return {ownSleeps_.load(), static_cast<double>(ownNs_.load()) / 1e9}; }
  Totals others() const { return {otherSleeps_.load(), static_cast<double>(otherNs_.load()) / 1e9}; }

 private:
  static double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
  }

  STORLIB_NS::ClockSource& real_;
  pthread_t measured_;
  std::atomic<uint64_t> ownSleeps_{0}, otherSleeps_{0};
  std::atomic<uint64_t> ownNs_{0}, otherNs_{0};
};

}  // namespace benchsupport
