#pragma once
// Controllers of both simulated kinds under a temporary root, with a clock
// that runs fifty times faster than real time, so the AIF polls, semaphore
// limits and blink cycles pass quickly while threads still interleave.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>

#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/adapter/RezOpenAdapter.h"
#include "sim/ControllerSimulator.h"
#include "tests/support/ProgressWait.h"
#include "tests/support/ScaledClock.h"
#include "tests/support/TempDir.h"

namespace adaptertest {

using namespace STORLIB_NS;
using namespace STORLIB_NS::rezsim;

constexpr unsigned int kApiBuild = 20535;

class AdapterTest : public ::testing::Test {
 protected:
  explicit AdapterTest(const SimScenario& scenario = SimScenario::bothProfiles()) : sim_(scenario) {
    for (const char* dir : {"var", "var/log", "var/lock", "tmp", "etc"}) ::mkdir(root_.file(dir).c_str(), 0755);
    setSystemRoot(root_.path());
    setSystemClock(&clock_);
    sim_.install();
  }
  ~AdapterTest() override {
    sim_.uninstall();
    setSystemClock(nullptr);
    setSystemRoot("");
  }

  unsigned int open(const char* name, REZ_ACCESS mode, void** handle, unsigned int apiVersion = kApiBuild) {
    unsigned int extra = 77;
    unsigned int status = RezOpenAdapterA(name, nullptr, apiVersion, mode, handle, &extra);
    EXPECT_EQ(0u, extra);
    return status;
  }
  static REZAPI_CONTEXT* context(void* handle) { return UtilGetContextFromHandle(handle); }

  // Waits until the condition holds, as long as the library's threads and
  // the simulated controllers keep working.
  static ::testing::AssertionResult eventually(const std::function<bool()>& condition) {
    return testsupport::waitForProgress("a condition on the adapter", condition, {testsupport::kStallBound,
                                                                                 std::chrono::milliseconds(1)});
  }

  testsupport::TempDir root_;
  testsupport::ScaledClock clock_{10};
  ControllerSimulator sim_;
};

}  // namespace adaptertest
