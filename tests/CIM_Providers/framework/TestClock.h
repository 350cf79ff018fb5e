#pragma once
// Fixtures shared by the framework tests: a pinned clock, a pinned time zone
// and a temporary system root.

#include <stdlib.h>
#include <time.h>

#include <string>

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
