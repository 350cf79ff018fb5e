// The instances built from the seeded tiering tree, and the feature tables.
#include "CIM_Providers/tvx/TvxTestSupport.h"
#include "CIM_Providers/tvx/builders/FeatureIdentityInfo.h"
#include "CIM_Providers/tvx/builders/TvxFeatureTables.h"
#include "CIM_Providers/tvx/builders/VandrellProLogicalDevice.h"
#include "CIM_Providers/tvx/builders/VandrellProVirtualPool.h"
#include "CIM_Providers/tvx/builders/VandrellProVirtualVolume.h"
#include "CIM_Providers/tvx/interface/PolicyEngineState.h"
#include "CIM_Providers/tvx/interface/TVXInterface.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltLogicalDevice.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"

using namespace tvxtest;

namespace {

// Each test starts from a seeded driver with one normal and one internal pool, a policy engine set
// as running, and an initialised interface. The tests then take objects from the interface's tree
// and compare the built instances as text.
class TvxBuilders : public TvxTest {
 protected:
  void SetUp() override {
    TvxTest::SetUp();
    // The seed and the engine state have to be in place before initialize, because most tests here
    // use the tree as it stands after that call and do not load it again.
    seed(kSeededDriverWithInternalPool);
    setPolicyEngine(true);
    TVXInterface::getInstance()->initialize(false, false);
  }
  void TearDown() override {
    // The interface is a single shared object, so it is shut down after each test, before the base
    // class clears up what it was set up on.
    TVXInterface::getInstance()->terminate();
    TvxTest::TearDown();
  }

  // The objects of one kind in the current tree, breadth first.
  template <typename T>
  std::vector<T*> objectsOf(const char* kind) {
    std::vector<T*> out;
    zelt::FilterCollection all(tieringAdapter());
    all.apply(kind, true);
    // An object that is not a T is stored as a null pointer, not left out, so kind and T have to
    // name the same class. The pointers are borrowed from the tree and are of no use once it is
    // gone.
    for (unsigned long i = 0; i < all.size(); ++i) out.push_back(dynamic_cast<T*>(all.elementAt(static_cast<int>(i))));
    return out;
  }
};

TEST_F(TvxBuilders, IdentityFromTheAdapter) {
  // Read before the library lock is taken and passed in as a plain value, so the builder itself
  // does not ask for it.
  const bool engineRunning = policyEngineRunning();
  TvxLibraryLock lock;
  tvxCIMInstanceWrapper identity;
  ASSERT_EQ(InsertFeatureIdentityInfo(identity, engineRunning), 0u);
  // The text fixes the order of the properties as well as their values. Names and values are
  // parallel lists matched by position: the third feature, TVX_FEATURE_THINP, has the third value,
  // 0. The volume sizes follow the chunk sizes in the same way: 1MB is 256 times 4KB, and
  // 68719476736 is 256 times 268435456. VirtualPoolCount is 2 because it includes the internal
  // pool.
  EXPECT_EQ(instanceText(identity.instance()),
            "CreationClassName:18 key=TVX_VandrellProIdentity\n"
            "Name:18 key=tiering driver\n"
            "MajorRevision:20=2\n"
            "MinorRevision:20=3\n"
            "BuildRevision:20=44\n"
            "PolicyEngineStatus:26=1\n"
            "SupportedFeatureNames:19=TVX_FEATURE_CACHE,TVX_FEATURE_TIER,TVX_FEATURE_THINP,TVX_FEATURE_DEDUP,"
            "TVX_FEATURE_WT_CACHE,TVX_FEATURE_WB_CACHE,featMaxIndex\n"
            "SupportedFeaturesValues:27=1,1,0,0,1,1,0\n"
            "SupportedAdjustmentValues:27=1,1,1,0,1,1,1,0\n"
            "SupportedAdjustmentNames:19=TVX_ADJUST_TUNE_KNOB,TVX_ADJUST_MAX_MOVE_CHUNKS,TVX_ADJUST_MOVE_THRESHOLD,"
            "TVX_ADJUST_USER_STAT_DISPLAY,TVX_ADJ_VOLUME_NAME,TVX_ADJ_POOL_NAME,TVX_ADJ_TIER_LEVEL,SuppAdjMaxIndex\n"
            "SupportedChunkSizeValues:27=1,1,0,0,0,1,0,0,0,0\n"
            "SupportedChunkSizeNames:19=TVX_CHUNKSZ_4KB,TVX_CHUNKSZ_64KB,TVX_CHUNKSZ_128KB,TVX_CHUNKSZ_256KB,"
            "TVX_CHUNKSZ_512KB,TVX_CHUNKSZ_1MB,TVX_CHUNKSZ_4MB,TVX_CHUNKSZ_16MB,TVX_CHUNKSZ_32MB,SuppChunkMaxIndex\n"
            "SupportedMaxVolumeSizeInSectors:25=268435456,4294967296,8589934592,17179869184,34359738368,"
            "68719476736,274877906944,1099511627776,2199023255552,0\n"
            "MaxTierLevels:26=2\n"
            "MaxVolumesSupported:26=2\n"
            "MaxTiersSupported:26=4\n"
            "MaxLogicalDevicesSupported:26=44\n"
            "MaxLogicalDevicesPerPoolSupported:26=9\n"
            "MinTotalPoolSizeInSectors:24=8388608\n"
            "MinRequiredSizeFromPoolInSectors:24=2097152\n"
            "VandrellPlusEnabled:26=1\n"
            "LogicalDevicesCount:26=4\n"
            "VirtualPoolCount:26=2\n"
            "VirtualVolumeCount:26=1\n");
}

TEST_F(TvxBuilders, DevicePoolAndVolumeFromTheTree) {
  TvxLibraryLock lock;
  auto devices = objectsOf<zelt::ZeltLogicalDevice>("LogicalDevice");
  // Has to stop the test when the list is empty, since calling front on an empty vector is
  // undefined.
  ASSERT_FALSE(devices.empty());
  tvxCIMInstanceWrapper device;
  EXPECT_EQ(VandrellProLogicalDevice::InsertLogicalDriveInfo(devices.front(), device), 0u);
  EXPECT_EQ(instanceText(device.instance()),
            "CreationClassName:18 key=TVX_LogicalDevice\n"
            "DeviceName:18 key=sdb\n"
            "SerialNumber:18=SER-1\n"
            "WWID:18=5000c5\n"
            "Vendor:18=VEND\n"
            "Model:18=MODEL-1\n"
            "CapacityInSectors:24=2097152\n"
            "DeviceNumber:20=1\n"
            "DeviceType:26=0\n"
            "DeviceProperty:26=1\n"
            "IsBootable:0=false\n"
            "HasPartition:0=false\n"
            "isUsedByVandrellPro:0=true\n"
            "InterfaceType:26=2\n"
            "LD_Status:26=1\n");

  auto pools = objectsOf<zelt::ZeltVirtualPool>("VirtualPool");
  // Two pools are in the tree, but one of them is internal to a cached logical device and gives no
  // instance, so the loop must end with a single built text.
  ASSERT_EQ(pools.size(), 2u);
  std::vector<std::string> built;
  for (zelt::ZeltVirtualPool* pool : pools) {
    tvxCIMInstanceWrapper instance;
    // The result decides whether the instance may be used: 0 means it was filled, and any other
    // value means it was left without properties.
    if (VandrellProVirtualPool::InsertVirtualPoolInfo(pool, instance) == 0) {
      built.push_back(instanceText(instance.instance()));
    } else {
      // The internal pool of a cached logical device: nothing added.
      EXPECT_TRUE(pool->isDataCacheInternalPool());
      EXPECT_EQ(instance.instance().getPropertyCount(), 0u);
    }
  }
  ASSERT_EQ(built.size(), 1u);
  // UsedCapacityInSectors is 1048576, the same as the capacity of the one volume checked below,
  // and VirtualPoolId 10 is the pool's own number, apart from the volume's 20.
  EXPECT_EQ(built.front(),
            "CreationClassName:18 key=TVX_VirtualPool\n"
            "Name:18 key=fast\n"
            "PoolStatus:22=1\n"
            "Description:18=ssd pool\n"
            "VirtualPoolId:22=10\n"
            "NumberOfLogicalDevice:26=2\n"
            "NumberOfVirtualVolume:26=1\n"
            "ChunkSize:24=2048\n"
            "TierLevel:26=0\n"
            "CapacityInSectors:24=6291456\n"
            "UsedCapacityInSectors:24=1048576\n");

  auto volumes = objectsOf<zelt::ZeltVirtualVolume>("VirtualVolume");
  ASSERT_EQ(volumes.size(), 1u);
  tvxCIMInstanceWrapper volume;
  EXPECT_EQ(VandrellProVirtualVolume::InsertVirtualVolumeInfo(volumes.front(), volume), 0u);
  // A list without entries, like Features here, is still added as a property with an empty value,
  // so readers find the name in any case.
  EXPECT_EQ(instanceText(volume.instance()),
            "CreationClassName:18 key=TVX_VirtualVolume\n"
            "VolumeName:18 key=vol\n"
            "Description:18=tiered\n"
            "VirtualVolumeId:22=20\n"
            "VirtualPoolsCount:26=1\n"
            "Features:27=\n"
            "VolumeType:26=1\n"
            "CacheMode:26=0\n"
            "MaxMoveChunks:22=5\n"
            "MoveThreshold:22=6\n"
            "StatsSetting:22=7\n"
            "NumberOfVirtualPoolsSupported:22=2\n"
            "DeviceNumber:20=0\n"
            "State:26=1\n"
            "KnobSetting:26=2\n"
            "CapacityInSectors:24=1048576\n");
}

TEST_F(TvxBuilders, NoDriverNoIdentity) {
  // Removing the device node is how the test takes the driver away. SetUp has already loaded a
  // tree with the driver present, so GetConfig has to run again before the change is seen.
  unlink(rooted("/dev/mapper/jov_dev").c_str());
  TvxLibraryLock lock;
  TVXInterface::getInstance()->GetConfig();
  tvxCIMInstanceWrapper identity;
  // The answer is 3 even with the engine passed as running: without a driver there is no identity,
  // and the instance stays empty.
  EXPECT_EQ(InsertFeatureIdentityInfo(identity, true), 3u);
  EXPECT_EQ(identity.instance().getPropertyCount(), 0u);
}

TEST(TvxFeatureTables, NamesAndFeatureLists) {
  // The numbers start at 1, so 0 is unknown. The last valid number of each table names its end
  // marker, 7 for features, 8 for adjustments and 10 for chunk sizes, and the next one up is
  // unknown again.
  EXPECT_EQ(getFeatString(1), "TVX_FEATURE_CACHE");
  EXPECT_EQ(getFeatString(7), "featMaxIndex");
  EXPECT_EQ(getFeatString(0), "unknown");
  EXPECT_EQ(getSuppAdjString(8), "SuppAdjMaxIndex");
  EXPECT_EQ(getSuppAdjString(9), "unknown");
  EXPECT_EQ(getSuppChunkString(10), "SuppChunkMaxIndex");
  EXPECT_EQ(getSuppChunkString(11), "unknown");

  // The input is a set of bits. Bit 0 adds 1, bit 1 adds 2 and bit 2 adds 4, while 3 is added when
  // bit 0 or bit 1 is set. So 3 gives 1, 2, 3, and 7 gives 1, 2, 3, 4; 8 has none of these bits
  // and gives an empty list.
  const std::pair<unsigned int, std::vector<unsigned char>> features[] = {
      {0, {}}, {1, {1, 3}}, {2, {2, 3}}, {3, {1, 2, 3}}, {4, {4}}, {7, {1, 2, 3, 4}}, {8, {}}};
  for (const auto& c : features) {
    std::vector<unsigned char> got;
    getVandrellFeatures(c.first, got);
    EXPECT_EQ(got, c.second) << c.first;
  }

  tvxUtilManager tables;
  // 0x1FF is 511 and needs nine bits; the stored value keeps the low eight, 0xFF or 255.
  tables.setFeature(TVX_FEATURE_TIER, 0x1FF);  // cut to 8 bits
  tables.setSuppChunkProperties(TVX_CHUNKSZ_1MB, 1, 42);
  EXPECT_EQ(tables.getFeature(TVX_FEATURE_TIER), 0xFF);
  // An entry that was never set reads as 0, so it looks the same as one set to unsupported.
  EXPECT_EQ(tables.getFeature(TVX_FEATURE_CACHE), 0);
  EXPECT_EQ(tables.getSuppChunkSize(TVX_CHUNKSZ_1MB), 1);
  // Setting one chunk size gives a list of one volume size. Sizes that were not set take no place
  // in it, so a position here matches the chunk list only when the sizes were set in order from
  // the first.
  EXPECT_EQ(tables.getSuppMaxVolumeSize(), std::vector<unsigned long long>{42});
}

}  // namespace
