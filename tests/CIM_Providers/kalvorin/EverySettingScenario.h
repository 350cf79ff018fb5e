#pragma once
// The rich pair of controllers, the first offering every controller setting
// with its values in the property block, the second offering none.
#include "sim/scenarios/SimControllerReports.h"
#include "tests/CIM_Providers/kalvorin/KalvorinFixture.h"

namespace kalvorintest {

// Adapter option bits: connector functional modes, statistics.
constexpr uint32_t kConnectorModes = 1u << 25, kStatistics = 1u << 26;
// Supplement feature bits: each drive's own write-cache policy, device
// cache policy, property block.
constexpr uint32_t kDriveWriteCache = 1u << 2, kDeviceCachePolicy = 1u << 15, kPropertyBlock = 1u << 16;
// Second supported-options word: SSD cache (first generation), its fetch
// rate, its balance factors, its write cache and dirty-page threshold, HBA
// mode, the controller-wide drive write-cache policy, the link rate.
constexpr uint32_t kSsdCache = 1u << 6, kFetchRate = 1u << 7, kBalanceFactors = 1u << 9, kSsdWrite = 1u << 15,
                   kHbaMode = 1u << 16, kDriveWriteCachePolicy = 1u << 26, kLinkRate = 1u << 27;

// The rich pair, the first controller offering every controller setting with
// its values in the property block; the second offers none.
inline SimScenario everySettingOnTheFirstController() {
  SimScenario scenario = simTwoRichControllers();
  SimControllerSpec& first = scenario.controllers.front();
  first.identity.adapterOptions |= kConnectorModes | kStatistics;
  first.identity.supplementFeatures |= kDriveWriteCache | kDeviceCachePolicy | kPropertyBlock;
  SimCapabilityBits bits;
  bits.options3 = kSsdCache | kFetchRate | kBalanceFactors | kSsdWrite | kHbaMode | kDriveWriteCachePolicy | kLinkRate;
  simReportCapabilities(first, bits);
  SimRunSettings run;
  run.taskPriorityCode = 1;        // read as priority 1
  run.functionalModeCode = 2;      // read as mode 0
  run.ssdCacheFetchRate = 10;
  run.driveWriteCachePolicy = 0;
  run.maxPhyLinkRateCode = 0x0B;   // 12 Gbit/s
  simReportRunSettings(first, run);
  return scenario;
}

struct EverySetting : RichControllers {
  static SimScenario scenario() { return everySettingOnTheFirstController(); }
};

}  // namespace kalvorintest
