#pragma once
// Fixtures shared by the framework tests: a pinned clock, a pinned time zone
// and a temporary system root.

#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <string>
#include <thread>

#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "support/TempDir.h"

namespace cimtest {

// Installs a manual clock at the given UTC second for the life of the object.
class PinnedClock {
 public:
  explicit PinnedClock(time_t seconds, uint64_t extraMs = 0) : clock_(seconds) {
    clock_.advanceMs(extraMs);
    CIM_NS::setSystemClock(&clock_);
  }
  ~PinnedClock() { CIM_NS::setSystemClock(nullptr); }
  CIM_NS::ManualClock& clock() { return clock_; }

 private:
  CIM_NS::ManualClock clock_;
};

// A manual clock on which one thread reads a fixed amount ahead of the
// others: what that thread stamps lies after the time any other thread reads
// at the same moment, as a stamp taken just after another thread read the
// clock does. Sleeps advance the clock for every thread. Installed for the
// life of the object.
class ThreadAheadClock : public CIM_NS::ClockSource {
 public:
  explicit ThreadAheadClock(uint64_t aheadMs) : aheadMs_(aheadMs) { CIM_NS::setSystemClock(this); }
  ~ThreadAheadClock() override { CIM_NS::setSystemClock(nullptr); }
  // From now on the calling thread reads ahead.
  void putCallerAhead() { ahead_.store(std::this_thread::get_id()); }
  // The time as the threads not ahead read it.
  uint64_t behindMs() { return base_.monotonicMs(); }

  timeval wallTime() override { return base_.wallTime(); }
  uint64_t monotonicMs() override {
    return base_.monotonicMs() + (ahead_.load() == std::this_thread::get_id() ? aheadMs_ : 0);
  }
  void sleepMs(uint64_t ms) override { base_.sleepMs(ms); }

 private:
  CIM_NS::ManualClock base_{1700000000};
  const uint64_t aheadMs_;
  std::atomic<std::thread::id> ahead_{};
};

// Runs with a fixed local time zone, restoring the harness's own afterwards.
class ZoneGuard {
 public:
  explicit ZoneGuard(const char* zone) {
    const char* old = getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneGuard() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  ZoneGuard(const ZoneGuard&) = delete;
  ZoneGuard& operator=(const ZoneGuard&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

// Points the module's fixed paths at a temporary directory.
class TempRoot {
 public:
  TempRoot() { CIM_NS::setSystemRoot(dir_.path()); }
  ~TempRoot() { CIM_NS::setSystemRoot(""); }
  std::string file(const std::string& fixedPath) const { return dir_.path() + fixedPath; }

 private:
  testsupport::TempDir dir_;
};

}  // namespace cimtest
