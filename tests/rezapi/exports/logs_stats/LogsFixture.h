#pragma once
// The full simulated controller with statistics (adapter option 26, the
// clearing bit 8 of the second supported-options word) and its logs
// (supplement feature 4), opened read-write; helpers find what the library
// sent.

#include <vector>

#include "tests/rezapi/exports/settings/SettingsFixture.h"

namespace logstest {

using namespace settingstest;

constexpr uint32_t kOptionStatistics = 1u << 26;
constexpr uint32_t kOptionsClearStatistics = 1u << 8;

class LogsTest : public SettingsTest {
 protected:
  void SetUp() override {
    firmwareSpec().identity.adapterOptions |= kOptionStatistics;
    firmwareSpec().firmware.supplementWords[144] |= kOptionsClearStatistics;
    SettingsTest::SetUp();
  }
  SimLogs& logs() { return firmwareSpec().firmware.logs; }
  void* openReadOnly() {
    void* ro = nullptr;
    EXPECT_EQ(1u, open("kes0", REZ_ACC_LL_READ_ONLY, &ro));
    return ro;
  }
  void* openOlder() {
    void* older = nullptr;
    EXPECT_EQ(1u, open("kes1", REZ_ACC_LL_READ_WRITE, &older));
    return older;
  }
  // The container commands of one VM class and sub-command sent since the
  // log was last cleared.
  std::vector<const SimFibRecord*> sent(uint32_t vmClass, uint32_t code) const {
    std::vector<const SimFibRecord*> found;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command == 500 && r.vmClass == vmClass && r.ctCode == code) found.push_back(&r);
    }
    return found;
  }
};

}  // namespace logstest
