// A drive's or a pool's setting read right after it answered 0, on a
// controller whose controller API keeps a copy of its device configuration
// (physical and logical devices read in one set of commands): the library's
// refresh of one drive or one logical drive reads that copy, so the copy is
// read again before it, or the GetInstance would show the value from before
// the change.
#include <functional>
#include <string>
#include <vector>

#include "tests/CIM_Providers/kalvorin/EverySettingScenario.h"

namespace kalvorintest {
namespace {

constexpr int kRounds = 10;
// The second options word's power management and cached device
// configuration (with the slice lookups made in it); its place in the
// supplement.
constexpr uint32_t kPowerManagement = 1u << 2, kCachedConfiguration = 1u << 3 | 1u << 4;
constexpr size_t kSecondOptionsWord = 144;

struct CachedConfiguration : RichControllers {
  static SimScenario scenario() {
    SimScenario scenario = everySettingOnTheFirstController();
    SimControllerSpec& first = scenario.controllers.front();
    first.firmware.supplementWords[kSecondOptionsWord] |= kPowerManagement | kCachedConfiguration;
    return scenario;
  }
};

class KalvorinCachedReadBack : public KalvorinHost<CachedConfiguration> {
 protected:
  static CMPIData u(CMPIType type, uint64_t value) { return SimBroker::number(type, value); }

  struct Row {
    std::string name;
    std::function<CMPIObjectPath*()> path;
    std::function<CMPIrc(CMPIObjectPath*, size_t)> set;
    std::function<std::string(size_t)> shown;
  };
  static Row onPool(const char* property, CMPIType type, const char* shownType, std::vector<uint64_t> values) {
    return {std::string("ModifyInstance ") + property, [] { return poolPath("0_1"); },
            [=](CMPIObjectPath* at, size_t round) { return modify(at, {{property, u(type, values[round % 2])}}); },
            [=](size_t round) {
              const uint64_t value = values[round % 2];
              if (type == CMPI_boolean) return std::string(property) + ":boolean=" + (value ? "true" : "false");
              return std::string(property) + ":" + shownType + "=" + std::to_string(value);
            }};
  }
  static std::vector<Row> rows() {
    return {
        {"SetPDWriteCacheMode", [] { return drivePath("0_0_0"); },
         [](CMPIObjectPath* path, size_t round) {
           return invoke(path, "SetPDWriteCacheMode", broker->newArgs({{"bWBEnable", u(CMPI_boolean, round % 2)}})).rc;
         },
         [](size_t round) { return "DDWriteCacheMode:uint16=" + std::to_string(round % 2 ? 0 : 1); }},
        onPool("SPReadCacheMode", CMPI_uint16, "uint16", {0, 1}),
        onPool("SPPowerEnabled", CMPI_boolean, "", {1, 0}),
        onPool("SPPowerOfftimer", CMPI_uint32, "uint32", {60, 90}),
        {"ModifyInstance SPElementName", [] { return poolPath("0_1"); },
         [](CMPIObjectPath* path, size_t round) {
           return modify(path, {{"SPElementName", broker->text("pool" + std::to_string(round % 2))}});
         },
         [](size_t round) { return "SPElementName:string=\"pool" + std::to_string(round % 2) + "\""; }},
    };
  }
};

TEST_F(KalvorinCachedReadBack, TheGetInstanceRightAfterA0ShowsTheNewValueTenOfTen) {
  ASSERT_TRUE(storageSideIsUp());
  holdClock();
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    for (size_t round = 0; round < kRounds; ++round) {
      CMPIObjectPath* path = row.path();
      ASSERT_EQ(row.set(path, round), CMPI_RC_OK) << "round " << round;
      const std::string instance = cachedInstance(path);
      EXPECT_NE(instance.find(row.shown(round)), std::string::npos)
          << "round " << round << ": " << row.shown(round) << " not in " << instance;
    }
  }
}

}  // namespace
}  // namespace kalvorintest
