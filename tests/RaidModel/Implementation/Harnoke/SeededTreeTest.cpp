// The tree read from a seeded driver: three devices (two with one serial
// number, one with a control character in its vendor), a Tier 0 and a Tier 1
// pool, a cached logical drive's internal pool, a tiered volume and the
// cached logical drive's volume.
#include <cstring>
#include <vector>

#include "RaidModel/Implementation/Harnoke/ZeltChunk.h"
#include "RaidModel/Implementation/Harnoke/ZeltLogicalDevice.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"
#include "tests/RaidModel/Implementation/Harnoke/TieringTreeFixture.h"

using namespace zelt;

namespace {

const char kSeededTree[] =
    "info name=\"tiering driver\" major=2 minor=3 build=44 features=0x370 adjustments=0x30017 chunks=0x888 "
    "levels=2 volumes=2 pools=4 limit1=300 limit2=9 enabled=1\n"
    "device number=1 name=\"sdb\" serial=\"SER-A\" wwid=\"5000c5\" vendor=\"VEND\" model=\"MODEL-1\" "
    "capacity=2097152 type=0 props=1 interface=2 status=1\n"
    "device number=2 name=\"sdc\" serial=\"SER-A\" wwid=\"5000c6\" vendor=\"BAD\\x07VEND\" model=\"MODEL-2\" "
    "capacity=2097152 type=0 props=3 interface=2 status=2\n"
    "device number=7 name=\"sdd\" serial=\"SER-D\" wwid=\"5000c7\" vendor=\"VEND\" model=\"MODEL-3\" "
    "capacity=8388608 type=0 props=5 interface=1 status=0\n"
    "pool id=10 name=\"fast\" description=\"Tier 0\" status=1 capacity=4194304 chunk=2048 level=1 flags=0\n"
    "member pool=10 serial=\"SER-A\" first=0 last=2097151 ranges=1\n"
    "pool id=11 name=\"slow\" description=\"Tier 1\" status=2 capacity=16777216 chunk=2048 level=3 flags=0\n"
    "member pool=11 serial=\"SER-GONE\" first=0 last=100 ranges=1\n"
    "pool id=12 name=\"InternalPool0\" description=\"cached LD\" status=1 capacity=8388608 chunk=2048 level=1 "
    "flags=0x10\n"
    "member pool=12 serial=\"SER-D\" first=2048 last=8388607 ranges=1\n"
    "volume id=20 name=\"tiered\" description=\"tiered volume\" capacity=3145728 features=0x100 maxmove=5 "
    "threshold=6 stats=7 pools=2 state=1 knob=2\n"
    "source volume=20 pool=10 maxchunks=512 used=1048576\n"
    "source volume=20 pool=11 maxchunks=1024 used=2097152\n"
    "volume id=21 name=\"cachedld\" description=\"cached LD\" capacity=8388608 features=0x240 maxmove=1 "
    "threshold=2 stats=0 pools=2 state=2 knob=1\n"
    "source volume=21 pool=12 maxchunks=4096 used=8388608\n"
    "source volume=21 pool=10 maxchunks=256 used=524288\n"
    "next id=30\n";

template <typename T, typename Base>
std::vector<T*> as(const std::vector<Base*>& list) {
  std::vector<T*> out;
  for (Base* item : list) out.push_back(dynamic_cast<T*>(item));
  return out;
}

std::vector<ZeltChunk*> chunksOf(RaidObject* parent) {
  std::vector<RaidObject*> found;
  parent->getChildren(found, "ZeltChunk", false, false);
  return as<ZeltChunk>(found);
}

TEST_F(TieringTreeTest, SeededDriverGivesTheGoldenConfiguration) {
  seed(kSeededTree);
  auto system = builtSystem();
  EXPECT_EQ(configXml(*system), tieringFileText(TIERING_TREE_GOLDEN));
  EXPECT_EQ(system->getStorLibType(), STORLIB_UNKNOWN);
  EXPECT_EQ(system->systemType, STORLIB_VESK);
  zelt::Ret ret;
  EXPECT_EQ(system->getControllerCount(nullptr, ret), 1u);
}

TEST_F(TieringTreeTest, AdapterCarriesTheDaemonInformation) {
  seed(kSeededTree);
  auto system = builtSystem();
  ZeltAdapter* adapter = adapterOf(*system);
  ASSERT_NE(adapter, nullptr);
  EXPECT_STREQ(adapter->getQuvexName(), "tiering driver");
  EXPECT_EQ(adapter->getMajorRevision(), 2u);
  EXPECT_EQ(adapter->getMinorRevision(), 3u);
  EXPECT_EQ(adapter->getBuildRevision(), 44u);
  EXPECT_EQ(adapter->getSupportedFeatures(), 0x370u);
  EXPECT_EQ(adapter->getSupportedAdjustments(), 0x30017u);
  EXPECT_EQ(adapter->getChunksSupported(), 0x888u);
  EXPECT_EQ(adapter->getMaxVirtualPoolLevels(), 2u);
  EXPECT_EQ(adapter->getMaxLogicalDevices(), 300u);
  EXPECT_EQ(adapter->getMaxLogicalDevicesPerPool(), 9u);
  EXPECT_EQ(adapter->getMaxVolumes(), 2u);
  EXPECT_EQ(adapter->getMaxVirtualPools(), 4u);
  EXPECT_EQ(adapter->getEnabledValue(), 1u);
  EXPECT_TRUE(adapter->isVandrellPlusEnabled());
  EXPECT_EQ(adapter->getNumberofLogicalDevices(), 3u);
  EXPECT_EQ(adapter->getNumberofVirtualPools(), 3u);
  EXPECT_EQ(adapter->getNumberofVirtualVolumes(), 2u);

  // 0x370: cache, tier, write-through, write-back and data-cache volumes.
  std::vector<uint32_t> features;
  for (int i = 0; i < FeatMaxIndex; ++i) features.push_back(adapter->getFeature(static_cast<EnumFeature>(i)));
  EXPECT_EQ(features, (std::vector<uint32_t>{0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0}));
  std::vector<uint32_t> adjustments;
  for (int i = 0; i < AdjustMaxIndex; ++i) {
    adjustments.push_back(adapter->getSupportedAdjustment(static_cast<EnumSupportedAdjustment>(i)));
  }
  EXPECT_EQ(adjustments, (std::vector<uint32_t>{0, 1, 1, 1, 0, 1, 1, 1}));
  std::vector<uint32_t> chunks;
  for (int i = 0; i < ChunkMaxIndex; ++i) chunks.push_back(adapter->getSupportedChunk(static_cast<EnumSupportedChunk>(i)));
  EXPECT_EQ(chunks, (std::vector<uint32_t>{0, 1, 1, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(adapter->getMaxVolumeSizeSupported(ChunkSupported_1MB), 0x1000000000ULL);
}

TEST_F(TieringTreeTest, DevicesKeepTheirRecordsAndLoseControlCharacters) {
  seed(kSeededTree);
  auto system = builtSystem();
  auto devices = as<ZeltLogicalDevice>(adapterOf(*system)->getLogicalDevices());
  ASSERT_EQ(devices.size(), 3u);

  struct Expected {
    const char *name, *vendor, *model;
    uint32_t number, props;
    bool used, bootable, partition, offline, online, subOptimal;
  };
  const Expected expected[] = {
      {"sdb", "VEND", "MODEL-1", 1, 1, true, false, false, false, true, false},
      {"sdc", "Unknown", "MODEL-2", 2, 3, true, true, false, false, false, true},
      {"sdd", "VEND", "MODEL-3", 7, 5, true, false, true, true, false, false},
  };
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].name);
    ZeltLogicalDevice* d = devices[i];
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->getLogicalDeviceName(), expected[i].name);
    EXPECT_STREQ(d->getVendor(), expected[i].vendor);
    EXPECT_STREQ(d->getModel(), expected[i].model);
    EXPECT_EQ(d->getDeviceNumber(), expected[i].number);
    EXPECT_EQ(d->getDeviceProp(), expected[i].props);
    EXPECT_EQ(d->isUsedByVandrellPro(), expected[i].used);
    EXPECT_EQ(d->isBootable(), expected[i].bootable);
    EXPECT_EQ(d->hasPartition(), expected[i].partition);
    EXPECT_EQ(d->isOffline(), expected[i].offline);
    EXPECT_EQ(d->isOnline(), expected[i].online);
    EXPECT_EQ(d->isSubOptimal(), expected[i].subOptimal);
    EXPECT_EQ(d->getAddr2().jovIndex, 0u);
  }
  EXPECT_STREQ(devices[0]->getSerialNum(), "SER-A");
  EXPECT_STREQ(devices[0]->getWwid(), "5000c5");
  EXPECT_EQ(devices[0]->getLdCapacity(), 2097152u);
  EXPECT_EQ(devices[0]->getInterfaceType(), 2u);
  EXPECT_EQ(devices[2]->getStatus(), 0u);
}

TEST_F(TieringTreeTest, PoolsLinkTheirDevicesAndCountTheirUse) {
  seed(kSeededTree);
  auto system = builtSystem();
  ZeltAdapter* adapter = adapterOf(*system);
  auto devices = as<ZeltLogicalDevice>(adapter->getLogicalDevices());
  auto pools = as<ZeltVirtualPool>(adapter->getVirtualPools());
  ASSERT_EQ(pools.size(), 3u);

  struct Expected {
    const char* name;
    uint32_t id, level;
    uint64_t used, available;
    bool internal, subOptimal;
    size_t chunks;
  };
  // The fast pool serves both volumes: 1048576 + 524288 sectors.
  const Expected expected[] = {
      {"fast", 10, 0, 1572864, 2621440, false, false, 2},
      {"slow", 11, 1, 2097152, 14680064, false, true, 0},
      {"InternalPool0", 12, 0, 8388608, 0, true, false, 1},
  };
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].name);
    ZeltVirtualPool* p = pools[i];
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->getName(), expected[i].name);
    EXPECT_EQ(p->getPoolNumber(), i);
    EXPECT_EQ(p->getVirtualPoolID(), expected[i].id);
    EXPECT_EQ(p->getLevel(), expected[i].level);
    EXPECT_EQ(p->getUsedCapacity(), expected[i].used);
    EXPECT_EQ(p->getAvailableCapacity(), expected[i].available);
    EXPECT_EQ(p->isDataCacheInternalPool(), expected[i].internal);
    EXPECT_EQ(p->isSubOptimal(), expected[i].subOptimal);
    EXPECT_TRUE(p->isUsedByVolume());
    EXPECT_EQ(p->getNumberofValidLDs(), 1u);
    EXPECT_EQ(chunksOf(p).size(), expected[i].chunks);
  }
  EXPECT_STREQ(pools[0]->getDescription(), "Tier 0");
  EXPECT_EQ(pools[0]->getNumberofValidVDs(), 2u);
  EXPECT_EQ(pools[0]->getCapacity(), 4194304u);
  EXPECT_EQ(pools[0]->getChunkSize(), 2048u);

  // One serial number on two devices: a chunk for each, with the member's range.
  auto fast = chunksOf(pools[0]);
  ASSERT_EQ(fast.size(), 2u);
  EXPECT_EQ(fast[0]->getProviderLogical(), devices[0]);
  EXPECT_EQ(fast[1]->getProviderLogical(), devices[1]);
  EXPECT_EQ(fast[1]->getEndRange(), 2097151u);
  EXPECT_EQ(pools[0]->memberLogicalDevices, (std::vector<LogicalDevice*>{devices[0], devices[1]}));
  auto internal = chunksOf(pools[2]);
  ASSERT_EQ(internal.size(), 1u);
  EXPECT_EQ(internal[0]->getProviderLogical(), devices[2]);
  EXPECT_EQ(internal[0]->getStartRange(), 2048u);
  EXPECT_EQ(internal[0]->getEndRange(), 8388607u);
}

TEST_F(TieringTreeTest, VolumesLinkTheirPoolsAndKnowTheCachedDrive) {
  seed(kSeededTree);
  auto system = builtSystem();
  ZeltAdapter* adapter = adapterOf(*system);
  auto pools = as<ZeltVirtualPool>(adapter->getVirtualPools());
  auto volumes = as<ZeltVirtualVolume>(adapter->getVirtualVolumes());
  ASSERT_EQ(volumes.size(), 2u);

  ZeltVirtualVolume* tiered = volumes[0];
  EXPECT_STREQ(tiered->getName(), "tiered");
  EXPECT_STREQ(tiered->getDescription(), "tiered volume");
  EXPECT_EQ(tiered->getDeviceNumber(), 0u);
  EXPECT_EQ(tiered->getVirtualVolumeID(), 20u);
  EXPECT_EQ(tiered->getCapacity(), 3145728u);
  EXPECT_EQ(tiered->getFeatures(), 0x100u);
  EXPECT_EQ(tiered->getMaxMoveChunks(), 5u);
  EXPECT_EQ(tiered->getMoveThreshold(), 6u);
  EXPECT_EQ(tiered->getStatsSetting(), 7u);
  EXPECT_EQ(tiered->getNumberofPoolsSupported(), 2u);
  EXPECT_EQ(tiered->getNumberofValidPools(), 2u);
  EXPECT_EQ(tiered->getKnobSetting(), 2u);
  EXPECT_TRUE(tiered->isOnline());
  EXPECT_FALSE(tiered->isDataCacheVolume());
  auto tieredChunks = chunksOf(tiered);
  ASSERT_EQ(tieredChunks.size(), 2u);
  EXPECT_EQ(tieredChunks[1]->getProviderVirtualPool(), pools[1]);
  EXPECT_EQ(tieredChunks[1]->getMaxAllowedChunks(), 1024u);
  EXPECT_EQ(tieredChunks[1]->getUsedSizeFromPool(), 2097152u);

  ZeltVirtualVolume* cached = volumes[1];
  EXPECT_EQ(cached->getDeviceNumber(), 1u);
  EXPECT_TRUE(cached->isDataCacheVolume());
  EXPECT_TRUE(cached->isSubOptimal());
  EXPECT_EQ(cached->memberVirtualPools, (std::vector<VirtualPool*>{pools[2], pools[0]}));
}

}  // namespace
