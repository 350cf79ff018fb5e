#pragma once
// The full simulated controller with the run-time settings features on
// (property block, SPM, device cache policy, connector modes), opened
// read-write without an AIF thread, on a test clock that advances when the
// library sleeps. Helpers find the blocks the library sent.

#include <gtest/gtest.h>

#include <vector>

#include "RaidLib/Util/SystemClock.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/exports/settings/RezDynamicProperties.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "tests/rezapi/AdapterFixture.h"

namespace settingstest {

using namespace adaptertest;

constexpr uint32_t kFeatureDeviceCachePolicy = 1u << 15;
constexpr uint32_t kFeatureDynamicProperties = 1u << 16;
constexpr uint32_t kFeatureSpm = 1u << 29;
constexpr uint32_t kOptionConnectorModes = 1u << 25;

class SettingsTest : public AdapterTest {
 protected:
  void SetUp() override {
    SimControllerSpec& spec = firmwareSpec();
    spec.identity.supplementFeatures |= kFeatureDeviceCachePolicy | kFeatureDynamicProperties | kFeatureSpm;
    spec.identity.adapterOptions |= kOptionConnectorModes;
    setSystemClock(&clock_);
    ASSERT_EQ(1u, open("kes0", REZ_ACC_LL_READ_WRITE, &rw_));
    sim_.clearFibLog();
  }
  void TearDown() override {
    if (rw_ != nullptr) {
      EXPECT_EQ(1u, RezCloseAdapter(rw_));
    }
  }

  // Opens the handle again, so that changed identity words are read.
  void reopen() {
    ASSERT_EQ(1u, RezCloseAdapter(rw_));
    rw_ = nullptr;
    ASSERT_EQ(1u, open("kes0", REZ_ACC_LL_READ_WRITE, &rw_));
    sim_.clearFibLog();
  }
  SimControllerSpec& firmwareSpec() { return sim_.controller(0).spec(); }
  SimSettings& settings() { return firmwareSpec().firmware.settings; }

  // The data areas of the FIB 500 blocks of one VM class sent since the log
  // was last cleared.
  std::vector<std::vector<uint8_t>> sentBlocks(uint32_t vmClass) const {
    std::vector<std::vector<uint8_t>> blocks;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command == 500 && r.vmClass == vmClass) blocks.emplace_back(r.bytes.begin() + 32, r.bytes.end());
    }
    return blocks;
  }
  size_t sentFibs(uint16_t command) const {
    size_t n = 0;
    for (const SimFibRecord& r : sim_.fibLog()) n += r.command == command ? 1 : 0;
    return n;
  }
  std::vector<const SimFibRecord*> sentContainerCommands(uint32_t code) const {
    std::vector<const SimFibRecord*> found;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command == 500 && r.vmClass == 2 && r.ctCode == code) found.push_back(&r);
    }
    return found;
  }
  // Marks property n as reported by the controller.
  void report(unsigned int n) { settings().properties[4 + n / 8] |= static_cast<uint8_t>(1u << (n % 8)); }

  ManualClock clock_;
  void* rw_ = nullptr;
};

}  // namespace settingstest
