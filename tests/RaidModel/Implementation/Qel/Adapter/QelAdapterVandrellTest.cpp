// The SSD cache's features as the controller object reads them: the
// per-level flags and the capacity at open (not on the light refresh), and
// the cache's largest size on request.

#include <cstdint>
#include <vector>

#include "tests/RaidModel/Implementation/Qel/QelFixture.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "rezapi/commands/containers/CtVandrellCommands.h"

namespace qeltest {
namespace {

constexpr uint32_t kOptions3 = 144;       // capability word of the supplement
constexpr uint32_t kCapacityBit = 1u << 12, kGeneration3 = 1u << 17;
constexpr uint32_t kPoolFailed = 219;
constexpr uint64_t kLargestSize = 0x123456789AULL;
constexpr uint64_t kAnnounced = 0;  // the capacity as the general information gives it

const FeatureEnum kLevelFlags[] = {featQV3RaidSV, featQV3Raid0,       featQV3Raid1,          featQV3Raid1E,
                                   featQV3Raid5,  featQV3ForceOnline, featQV3PowerManagement};

class QelVandrellTest : public QelTest {
 protected:
  // Controller 0 announcing a capacity and, with generation3, the cache
  // generation that reports its features; the features reply is flags
  // (bytes 0-3) and a largest size of maxSize.
  std::unique_ptr<QelAdapter> open(bool generation3, uint32_t flags, uint64_t maxSize, bool failFeatures = false) {
    sim_.locked([&] {
      SimControllerSpec& spec = sim_.controller(0).spec();
      spec.firmware.supplementWords[kOptions3] |= kCapacityBit | (generation3 ? kGeneration3 : 0);
      std::array<uint8_t, 16>& reply = spec.containers.ssdPool.features;
      for (size_t i = 0; i < 4; ++i) reply[i] = static_cast<uint8_t>(flags >> (8 * i));
      for (size_t i = 0; i < 8; ++i) reply[8 + i] = static_cast<uint8_t>(maxSize >> (8 * i));
      if (failFeatures) failPoolOnce();
    });
    return make(0);
  }
  void failPoolOnce() {
    SimScript script;
    script.r[0] = kPoolFailed;
    script.data.assign(16, 0xFF);
    script.p0 = VANDRELL_FEATURES;
    script.once = true;
    sim_.controller(0).engine().script(CT_WEM_SUPPORT_RRC_POOL, script);
  }
  // Feature requests sent (the open also asks the cache other things).
  size_t featureRequests() {
    size_t n = 0;
    sim_.locked([&] {
      for (const SimFibRecord& r : sim_.fibLog())
        n += r.command == 500 && r.ctCode == CT_WEM_SUPPORT_RRC_POOL && r.p[0] == VANDRELL_FEATURES;
    });
    return n;
  }
};

TEST_F(QelVandrellTest, LevelFlagsAndCapacityComeFromTheCachesFeaturesAtOpen) {
  struct Row {
    const char* what;
    bool generation3;
    uint32_t flags;
    bool failFeatures;
    int supported;
    std::vector<int> levels;  // in the order of kLevelFlags
    uint64_t capacity;  // kAnnounced: the general information's
  };
  const std::vector<Row> rows = {
      {"no SSD-cache features", false, 0xFFFF, false, 0, {0, 0, 0, 0, 0, 0, 0}, kAnnounced},
      {"RAID SV, 1 and 5, forced online", true, 0x2015, false, 1, {1, 0, 1, 0, 1, 1, 0}, kLargestSize},
      {"RAID 0 and 1E, power management; bits outside the flags ignored", true, 0x10CA, false, 1,
       {0, 1, 0, 1, 0, 0, 1}, kLargestSize},
      {"the features cannot be read", true, 0xFFFF, true, 1, {0, 0, 0, 0, 0, 0, 0}, kAnnounced},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sim_.locked([&] { sim_.controller(0).spec().firmware.supplementWords[kOptions3] &= ~kGeneration3; });
    auto adapter = open(row.generation3, row.flags, kLargestSize, row.failFeatures);
    EXPECT_EQ(adapter->getFeature(featQV3Supported), row.supported);
    for (size_t i = 0; i < row.levels.size(); ++i) EXPECT_EQ(adapter->getFeature(kLevelFlags[i]), row.levels[i]) << i;
    const uint64_t announced = adapter->getRezGeneralInfo().u64(2632);
    EXPECT_NE(announced, kLargestSize);
    EXPECT_EQ(adapter->vandrellCapacity, row.capacity == kAnnounced ? announced : row.capacity);
  }
}

TEST_F(QelVandrellTest, TheLightRefreshDoesNotAskForTheFeatures) {
  auto adapter = open(true, 0x01, 7000);
  sim_.locked([&] { sim_.clearFibLog(); });
  ASSERT_EQ(adapter->updateAdapterDynamicProperties(nullptr).getReturn(), 0);
  EXPECT_EQ(featureRequests(), 0u);
  EXPECT_EQ(adapter->getFeature(featQV3RaidSV), 1);
  EXPECT_EQ(adapter->vandrellCapacity, 7000u);
}

TEST_F(QelVandrellTest, MaxSizeIsTheFeaturesLargestSizeOrAnError) {
  {
    SCOPED_TRACE("success");
    auto adapter = open(true, 0, 0xABCDEF012345ULL);
    unsigned long long size = 0;
    const Ret ret = adapter->getVandrellMaxSize(&size);
    EXPECT_EQ(ret.getReturn(), 0);
    EXPECT_EQ(size, 0xABCDEF012345ULL);
    EXPECT_EQ(featureRequests(), 2u);  // one at open, one for the size

    failPoolOnce();
    size = 42;
    const Ret failed = adapter->getVandrellMaxSize(&size);
    EXPECT_EQ(failed.getReturn(), -5);
    EXPECT_EQ(failed.getAPIReturn(), 6);
    EXPECT_EQ(size, 42u);
    EXPECT_NE(errorLog().find("RezGetVandrellFeatures()"), std::string::npos);
  }
  {
    SCOPED_TRACE("not supported");
    sim_.locked([&] { sim_.controller(0).spec().firmware.supplementWords[kOptions3] &= ~kGeneration3; });
    auto adapter = make(0);
    sim_.locked([&] { sim_.clearFibLog(); });
    unsigned long long size = 42;
    const Ret ret = adapter->getVandrellMaxSize(&size);
    EXPECT_EQ(ret.getReturn(), -1);
    EXPECT_EQ(size, 42u);
    EXPECT_EQ(featureRequests(), 0u);
    EXPECT_NE(errorLog().find("Vandrell 3.0 is not supported by this controller"), std::string::npos);
  }
}

}  // namespace
}  // namespace qeltest
