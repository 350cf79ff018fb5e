// The tiering object helpers that commands and printers share.
#include <algorithm>
#include <utility>
#include <vector>

#include "tests/yelk_zelt/PrinterFixture.h"
#include "RaidModel/Implementation/Harnoke/ZeltUtil.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"

using namespace zelt;

namespace {

TEST(ZeltUtilSizes, GigabytesToAlignedSectors) {
  const struct {
    double gb;
    BLOCK_T alignment, sectors;
  } cases[] = {{1.0, 0, 2097152},         {1.5, 512, 3145728}, {0.0001, 512, 0}, {0.0001, 0, 209},
               {1.0, 3, 2097152 - 2097152 % 3}, {0.0, 0, 0},        {-2.0, 0, 0},     {1e30, 0, UINT64_MAX},
               {1e30, 512, UINT64_MAX - UINT64_MAX % 512}};
  for (const auto& c : cases) EXPECT_EQ(ZeltUtil::getSectorsFromGB(c.gb, c.alignment), c.sectors) << c.gb;
}

// The tiered bit 0x100 wins over the cached bit 0x200 when both are set, as in 0x300. In the same
// way write-back 0x20 wins over write-through 0x40, as in 0x260. The data cache mark overrides
// both volume bits and gives CACHED_LD, but leaves the cache type to the feature bits.
TEST(ZeltUtilTypes, VolumeAndCacheTypesFromFeatureBits) {
  const struct {
    uint32_t features;
    bool dataCache;
    VolumeType type;
    CacheType cache;
  } cases[] = {{0x100, false, TIERED_VOLUME, UNKNOWN_CACHE}, {0x300, false, TIERED_VOLUME, UNKNOWN_CACHE},
               {0x220, false, CACHED_VOLUME, WB_CACHE},      {0x240, false, CACHED_VOLUME, WT_CACHE},
               {0x260, false, CACHED_VOLUME, WB_CACHE},      {0x0, false, UNKNOWN_VOLUME, UNKNOWN_CACHE},
               {0x100, true, CACHED_LD, UNKNOWN_CACHE},      {0x240, true, CACHED_LD, WT_CACHE}};
  for (const auto& c : cases) {
    ZeltVirtualVolume volume;
    volume.features = c.features;
    volume.setDataCacheVolume(c.dataCache);
    EXPECT_EQ(ZeltUtil::getVolumeType(&volume), c.type) << std::hex << c.features;
    EXPECT_EQ(ZeltUtil::getCacheType(&volume), c.cache) << std::hex << c.features;
  }
  EXPECT_EQ(ZeltUtil::getVolumeType(nullptr), UNKNOWN_VOLUME);
  EXPECT_EQ(ZeltUtil::getCacheType(nullptr), UNKNOWN_CACHE);
  EXPECT_EQ(ZeltUtil::getVolumeTypeByFeatureBit(0x200), CACHED_VOLUME);
}

// Characters of the set are removed at both ends and kept inside, so the blank in "Vendor X"
// stays. Text made up wholly of such characters becomes empty.
TEST(ZeltUtilTexts, TrimAndFetchFlushModes) {
  std::string set = " \t";
  const std::pair<std::string, std::string> cases[] = {
      {" \t \t", ""}, {"", ""}, {"\t Vendor X \t", "Vendor X"}, {"Model", "Model"}, {"a\t", "a"}};
  for (const auto& c : cases) {
    std::string text = c.first;
    EXPECT_EQ(ZeltUtil::trimString(text, set), c.second) << "[" << c.first << "]";
  }
  EXPECT_EQ(ZeltUtil::getFetchFlushModeStr(FFMODE_AGGRESSIVE), "Aggressive");
  EXPECT_EQ(ZeltUtil::getFetchFlushModeStr(FFMODE_NORMAL), "Normal");
  EXPECT_EQ(ZeltUtil::getFetchFlushModeStr(FFMODE_PASSIVE), "Passive");
  // The casts make values that match no named mode; they must give a text too, not an empty
  // string.
  EXPECT_EQ(ZeltUtil::getFetchFlushModeStr(static_cast<FetchFlushModeValues>(0)), "Unknown");
  EXPECT_EQ(ZeltUtil::getFetchFlushModeStr(static_cast<FetchFlushModeValues>(4)), "Unknown");
}

// The size 2^63 does not fit a signed 64-bit number. A comparison that went through a signed type
// would see it as negative and put device 4 last instead of first.
TEST(ZeltUtilOrder, LargestLogicalDeviceFirst) {
  std::vector<std::pair<int, unsigned long long>> devices = {{5, 100}, {2, 300}, {9, 200}, {4, 1ULL << 63}};
  std::sort(devices.begin(), devices.end(), descendSortLD);
  std::vector<int> order;
  for (const auto& d : devices) order.push_back(d.first);
  EXPECT_EQ(order, (std::vector<int>{4, 2, 9, 5}));
}

// Two user pools with identifiers 0 and 1, an internal pool with identifier
// 5 named InternalPool0, two volumes with identifiers 20 and 21.
TEST_F(PrinterTest, DefaultNamesSkipTakenIdentifiersAndNames) {
  ZeltAdapter* adapter = seededAdapter();
  ASSERT_NE(adapter, nullptr);
  // Pool identifiers 0 and 1 are taken, so 2 is the first number free. The internal pool's number
  // moves on because the name InternalPool0 exists, although that pool's identifier is 5. Volume
  // identifiers 20 and 21 leave 0 free.
  EXPECT_EQ(ZeltUtil::buildDeviceName(adapter, NAME_POOL), "Pool2");
  EXPECT_EQ(ZeltUtil::buildDeviceName(adapter, NAME_INTERNAL_POOL), "InternalPool1");
  EXPECT_EQ(ZeltUtil::buildDeviceName(adapter, NAME_VOLUME), "Volume0");
  // Kinds that buildDeviceName does not know give an empty name.
  EXPECT_EQ(ZeltUtil::buildDeviceName(adapter, 4), "");
  EXPECT_EQ(ZeltUtil::buildDeviceName(adapter, 0), "");
}

// With identifiers 0 and 1 in use the first candidate is Pool2, and an existing "Pool2" moves it
// on to Pool3. A pool called "pool2" does not, because this comparison minds case. In the last
// case the name Pool0 is taken and Pool1 follows, although identifier 1 is in use: a number
// reached by stepping past a name may belong to an existing identifier.
TEST_F(PrinterTest, DefaultNamesStepPastAnExactNameOnly) {
  const std::string base =
      "info name=\"d\" enabled=1\n"
      "device number=1 name=\"sdb\" serial=\"S1\" capacity=2097152 status=1\n";
  const struct {
    std::string pools;
    const char* name;
  } cases[] = {{"", "Pool0"},
               {"pool id=0 name=\"a\" capacity=8 chunk=8 level=1\npool id=1 name=\"Pool2\" capacity=8 chunk=8 level=1\n",
                "Pool3"},
               {"pool id=0 name=\"a\" capacity=8 chunk=8 level=1\npool id=1 name=\"pool2\" capacity=8 chunk=8 level=1\n",
                "Pool2"},
               {"pool id=1 name=\"Pool0\" capacity=8 chunk=8 level=1\n", "Pool1"}};
  for (const auto& c : cases) {
    ZeltAdapter* adapter = seededAdapter((base + c.pools + "next id=30\n").c_str());
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(ZeltUtil::buildDeviceName(adapter, NAME_POOL), c.name) << c.pools;
    EXPECT_EQ(ZeltUtil::buildDeviceName(adapter, NAME_INTERNAL_POOL), "InternalPool0") << c.pools;
  }
}

// Lookup by name ignores case, unlike the check made when a default name is built. Pools and
// volumes are searched separately, so the pool "fast" is not found as a volume, nor the volume
// "tiered" as a pool. A null adapter answers false.
TEST_F(PrinterTest, NamesAreFoundIgnoringCaseInternalPoolsIncluded) {
  ZeltAdapter* adapter = seededAdapter();
  ASSERT_NE(adapter, nullptr);
  EXPECT_TRUE(ZeltUtil::checkVirtualVolumePresentByName(adapter, "TIERED"));
  EXPECT_TRUE(ZeltUtil::checkVirtualVolumePresentByName(adapter, "cachedld"));
  EXPECT_FALSE(ZeltUtil::checkVirtualVolumePresentByName(adapter, "fast"));
  EXPECT_TRUE(ZeltUtil::checkVirtualPoolPresentByName(adapter, "Fast"));
  EXPECT_TRUE(ZeltUtil::checkVirtualPoolPresentByName(adapter, "internalpool0"));
  EXPECT_FALSE(ZeltUtil::checkVirtualPoolPresentByName(adapter, "tiered"));
  EXPECT_FALSE(ZeltUtil::checkVirtualPoolPresentByName(nullptr, "fast"));
  EXPECT_FALSE(ZeltUtil::checkVirtualVolumePresentByName(nullptr, "tiered"));
}

}  // namespace
