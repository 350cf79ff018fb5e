// CREATE VIRTUALVOLUME CACHEDLD: the internal pool and the cached volume
// requests, the roll-back when the volume is refused, and each refusal in
// the order of the checks.
#include "tests/yelk_zelt/CreateFixture.h"

using namespace createtest;

namespace {

// Byte offsets in the pool creation request, which is packed without padding. The name takes 32
// bytes from 0x38 to 0x58 and the description 64 more up to 0x98, where the devices begin. After
// the one-byte count at 0x1B8 come two 8-byte numbers at 0x1B9 and 0x1C1, so these are not
// aligned.
constexpr size_t kPoolNameField = 0x38, kPoolDescriptionField = 0x58, kPoolFirstDevice = 0x98,
                 kPoolDeviceCountField = 0x1B8, kPoolCapacityField = 0x1B9, kPoolChunkField = 0x1C1,
                 kPoolLevelField = 0x1C9, kPoolFlagField = 0x1CA;
// Offsets in the volume creation request. The 8-byte capacity at 0x98 ends where the sources
// begin, at 0xA0. Sources are 48 bytes apart, so the second begins at 0xD0, and each holds its
// pool id first and its used size 0x24 bytes further on. The 64-byte kind at 0x101 ends at the
// knob, 0x141.
constexpr size_t kCachedName = 0x38, kCachedSources = 0xA0, kCachedSourceStride = 48, kCachedSourceUsed = 0x24,
                 kCachedKind = 0x101, kCachedKnob = 0x141, kCachedCapacity = 0x98;

// Device 4 (300 GB) is free; pool 0 (id 5) is Tier 0 with 100 GB and 256 KB
// chunks, pool 1 (id 6) Tier 1.
std::string cachedLDSeed() {
  // Commands name pools by position (0 and 1), while requests carry ids (5 and 6), so the two
  // cannot be confused unnoticed. The next free id is 20, which is therefore the id of the first
  // pool a test creates.
  return deviceLine(4, 300) + deviceLine(7, 50) + poolLine(5, "fast", 1, 100) + poolLine(6, "slow", 3, 500) +
         "next id=20\n";
}

TEST_F(CreateTest, CachedLDMakesAnInternalPoolOverTheDeviceThenTheWriteThroughVolume) {
  seed(cachedLDSeed());
  prompt = 0;
  // Device 4, pool number 0 as the cache, and 20 GB of it.
  Outcome outcome = run({"VIRTUALVOLUME", "CACHEDLD", "4", "0", "20"});
  ASSERT_EQ(outcome.result, 0u) << outcome.err;
  EXPECT_EQ(outcome.err, "Creating Cached LD Volume0. ");
  // The order is fixed: the volume request names the internal pool by its id, which exists only
  // once the pool has been created.
  ASSERT_EQ(outcome.codes(), (std::vector<uint32_t>{kCreatePool, kCreateVolume}));
  const SentRequest& pool = outcome.sent[0];
  EXPECT_EQ(pool.text(kPoolNameField, 32), "InternalPool0");
  EXPECT_EQ(pool.text(kPoolDescriptionField, 64), "Internal pool for CachedLD : Volume0");
  EXPECT_EQ(pool.u8(kPoolDeviceCountField), 1);
  EXPECT_EQ(pool.u16(kPoolFirstDevice), 4);
  EXPECT_EQ(pool.u64(kPoolCapacityField), 300 * kGB);
  EXPECT_EQ(pool.u64(kPoolChunkField), 512u);
  // This is the driver's level, not the tier number: the seed uses 1 for its Tier 0 pool and 3 for
  // its Tier 1 pool, so the internal pool goes in as Tier 1.
  EXPECT_EQ(pool.u8(kPoolLevelField), 3);
  EXPECT_EQ(pool.u8(kPoolFlagField), 0x10);
  const SentRequest& volume = outcome.sent[1];
  EXPECT_EQ(volume.text(kCachedName, 32), "Volume0");
  EXPECT_EQ(volume.u32(kCachedSources), 20u);  // the new internal pool
  EXPECT_EQ(volume.u64(kCachedSources + kCachedSourceUsed), 300 * kGB);
  // The second source is the cache pool, sent with its id 5 and not the number 0 from the command.
  EXPECT_EQ(volume.u32(kCachedSources + kCachedSourceStride), 5u);
  // Sizes are in 512-byte sectors: 20 GB is 20 * 2097152 = 41943040.
  EXPECT_EQ(volume.u64(kCachedSources + kCachedSourceStride + kCachedSourceUsed), 41943040u);
  // The volume is as large as the device, 300 GB. The 20 GB of cache are not added to it.
  EXPECT_EQ(volume.u64(kCachedCapacity), 300 * kGB);
  EXPECT_EQ(volume.text(kCachedKind, 64), "wtcache");
  EXPECT_EQ(volume.u8(kCachedKnob), 2);
}

TEST_F(CreateTest, CachedLDWhoseVolumeIsRefusedRemovesItsInternalPoolAndFails) {
  seed(cachedLDSeed());
  // Only volume creation is made to fail, so the pool request before it succeeds and there is
  // something to roll back.
  ASSERT_EQ(jovsim_fault(kCreateVolume, JOVSIM_FAULT_STATUS, 3, 0), 0);
  Outcome outcome = run({"VIRTUALVOLUME", "CACHEDLD", "NAME", "cld", "FFMODE", "1", "4", "0", "MAX"});
  EXPECT_EQ(outcome.result, 1u);
  // The deletion comes last and removes the internal pool just made. The command still ends with
  // 1, because a successful roll-back does not make it a success.
  EXPECT_EQ(outcome.codes(), (std::vector<uint32_t>{kCreatePool, kCreateVolume, kDeletePool}));
  EXPECT_EQ(outcome.out, "The requested action failed to execute from driver\n");
  EXPECT_NE(outcome.errorLog.find("BRANNET CREATE ERROR: The requested action failed to execute from driver"),
            std::string::npos);
}

TEST_F(CreateTest, CachedLDRefusalsComeInTheOrderOfTheChecks) {
  const std::string base = cachedLDSeed();
  // Two volumes are already the limit. The row that uses this tree also gives a 40-character name,
  // and expects the limit's message with result 2, which shows that the count is checked before
  // the name.
  const std::string twoVolumes = base + "volume id=30 name=\"a\" capacity=2097152 features=0x100\n" +
                                 "volume id=31 name=\"b\" capacity=2097152 features=0x100\n";
  // Malformed words and options give 3, and so does an unknown pool number, while an unknown
  // device and the other refusals that depend on the configuration give 2. In the MAX row the pool
  // has 209715200 sectors with 208666624 used (407552 chunks of 512), which leaves 1048576, or 0.5
  // GB, under the 1 GB minimum. The four-pool row adds two pools to the seed's two, so no place is
  // left for the internal one.
  expectRows({
      {"six words", base, {"VIRTUALVOLUME", "CACHEDLD", "4", "0"}, 3, "", "",
       "CREATE VIRTUALVOLUME CachedLD: expected [Options] <LD#> <Tier0 Pool#> <Cache Size>, 2 words given after "
       "CachedLD."},
      {"CACHEMODE is not an option here", base,
       {"VIRTUALVOLUME", "CACHEDLD", "CACHEMODE", "wbcache", "4", "0", "20"}, 3, "", ""},
      {"device not a number", base, {"VIRTUALVOLUME", "CACHEDLD", "4a", "0", "20"}, 3, "",
       "The Logical Device number 4a is not valid. Please check it.\n"},
      {"no such pool", base, {"VIRTUALVOLUME", "CACHEDLD", "4", "2", "20"}, 3,
       "The Pool number 2 is not valid. Please check it. \n", ""},
      {"size 2x", base, {"VIRTUALVOLUME", "CACHEDLD", "4", "0", "2x"}, 3, "", "",
       "CREATE VIRTUALVOLUME CachedLD: the cache size \"2x\" is not valid: expected MAX or a size in GB (digits, at "
       "most one decimal point)."},
      {"two volumes before a bad name", twoVolumes,
       {"VIRTUALVOLUME", "CACHEDLD", "NAME", std::string(40, 'n'), "4", "0", "20"}, 2,
       "Failed to create virtual volume. Max number of virtual volumes allowed is 2 \n", ""},
      {"32-character name", base, {"VIRTUALVOLUME", "CACHEDLD", "NAME", std::string(32, 'n'), "4", "0", "20"}, 3,
       "The maximum size for Virtual volume name is 31 characters.\n", ""},
      {"FFMode 0", base, {"VIRTUALVOLUME", "CACHEDLD", "FFMODE", "0", "4", "0", "20"}, 3,
       "\nThe requested Fetch/Flush mode is invalid. Please check it.\n", ""},
      {"bootable device", deviceLine(4, 300, 2) + poolLine(5, "fast", 1, 100),
       {"VIRTUALVOLUME", "CACHEDLD", "4", "0", "20"}, 2,
       "!!! ERROR !!! \nThe selected Logical Device # 4 is a Bootable Partition. Hence, Aborting Cached LD "
       "creation...\n",
       ""},
      {"unknown device", base, {"VIRTUALVOLUME", "CACHEDLD", "8", "0", "20"}, 2,
       "The Logical Device # 8 is not available \n", ""},
      {"four pools", base + poolLine(7, "c", 3, 10) + poolLine(8, "d", 3, 10),
       {"VIRTUALVOLUME", "CACHEDLD", "4", "0", "20"}, 2,
       "Creating CachedLD requires an internal pool creation, but total virtual pool count including internal pool "
       "has already reached to the max limit 4, Please delete one pool.\n",
       ""},
      {"under 1 GB", base, {"VIRTUALVOLUME", "CACHEDLD", "4", "0", "0.5"}, 2,
       "The requested pool size for Virtual Volume creation should be >= 1 GB. \n", ""},
      {"Tier 1 pool", base, {"VIRTUALVOLUME", "CACHEDLD", "4", "1", "20"}, 2,
       "The Virtual Pool - slow is not Tier 0 Pool. Please check it.\n", ""},
      {"MAX of a pool with under 1 GB free",
       deviceLine(4, 300) + poolLine(5, "fast", 1, 100) + "volume id=30 name=\"a\" capacity=208666624 features=0x100\n" +
           "source volume=30 pool=5 maxchunks=407552 used=208666624\n",
       {"VIRTUALVOLUME", "CACHEDLD", "4", "0", "MAX"}, 2,
       "The requested pool size for Virtual Volume creation should be >= 1 GB. \n", ""},
      {"more than the pool's free space", base, {"VIRTUALVOLUME", "CACHEDLD", "4", "0", "100.5"}, 2,
       "The requested size 100.50 GB is not available in Virtual Pool - fast \n", ""},
      {"pool offline", deviceLine(4, 300) + poolLine(5, "fast", 1, 100, 512, 0),
       {"VIRTUALVOLUME", "CACHEDLD", "4", "0", "20"}, 2,
       "The Virtual Pool - fast is OFFLINE. Please get it in ONLINE state. \n", ""},
      {"device of 9 TB", deviceLine(4, 9216) + poolLine(5, "fast", 1, 100),
       {"VIRTUALVOLUME", "CACHEDLD", "4", "0", "20"}, 2,
       "The requested volume size 9216.00 GB is more than allowed size 8.00 TB for Virtual Volume creation. \n", ""},
      {"driver without write-through", "info features=0x320\n" + base, {"VIRTUALVOLUME", "CACHEDLD", "4", "0", "20"}, 2,
       "The Data Cache feature is not supported with the installed driver \n", ""},
  });
}

}  // namespace
