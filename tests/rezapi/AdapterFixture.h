#pragma once
// Controllers of both simulated kinds under a temporary root, with a clock
// that runs fifty times faster than real time, so the AIF polls, semaphore
// limits and blink cycles pass quickly while threads still interleave.

#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "RaidLib/Util/ByteRecord.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/exports/adapter/RezOpenAdapter.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/exports/events_tasks/RezEventDelivery.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/vocabulary/RezApiContext.h"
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

  // The waits look every millisecond: the scaled clock runs the library's
  // polls and limits fast. A wait follows what it awaits (events recorded,
  // commands a worker sent); the AIF thread's and the other workers' polls
  // of the controllers are no progress of it.
  static constexpr testsupport::ProgressBound kLookOften{testsupport::kStallBound, std::chrono::milliseconds(1)};
  template <typename Done, typename Progress>
  static ::testing::AssertionResult eventually(const testsupport::Waited& waited, Done&& done, Progress&& progress) {
    return testsupport::waitForProgress(waited, done, progress, kLookOften);
  }
  // A condition with no value to watch, named by where the test writes it.
  static ::testing::AssertionResult eventually(const std::function<bool()>& condition,
                                               const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    return testsupport::waitUntil(condition, kLookOften, file, line);
  }
  // Polls the handle's events until one of the type comes (about the
  // subject, when one is given: the first word of its details), left in
  // `event`; the events polled on the way are its progress.
  static ::testing::AssertionResult eventPolled(void* handle, uint32_t type, tag_REZ_EVENT& event,
                                                std::optional<uint32_t> subject = std::nullopt) {
    int polled = 0;
    uint32_t lastType = 0;
    const std::string wanted =
        "an event of type " + std::to_string(type) + (subject ? " about " + std::to_string(*subject) : "");
    return eventually(
        {wanted, "events polled (the last one's type)"},
        [&] {
          memset(event.bytes, 0, sizeof event.bytes);
          if (RezPollForEvent(handle, sizeof event.bytes, &event) != 1) return false;
          ++polled;
          lastType = recordU32(event.bytes, 0);
          return lastType == type && (!subject || recordU32(event.bytes, REZ_EVENT_DETAILS_OFFSET) == *subject);
        },
        [&] { return std::to_string(polled) + " (type " + std::to_string(lastType) + ")"; });
  }

  testsupport::TempDir root_;
  testsupport::ScaledClock clock_{10};
  ControllerSimulator sim_;
};

}  // namespace adaptertest
