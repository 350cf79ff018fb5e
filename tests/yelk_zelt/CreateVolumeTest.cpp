// CREATE VIRTUALVOLUME TIER and CACHE: the volume request (Tier 1 source
// first), and each refusal in the order of the checks.
#include "tests/yelk_zelt/CreateFixture.h"

using namespace createtest;

namespace {

// The fields lie back to back: two source entries of 48 bytes run from 0xA0 to 0x100, where the
// count byte sits, and the 64-byte kind text from 0x101 ends at the knob, 0x141. The used size of
// the second source is therefore at 0xA0 + 0x30 + 0x24 = 0xF4.
constexpr size_t kVolumeName = 0x38, kVolumeDescription = 0x58, kVolumeCapacity = 0x98, kVolumeSources = 0xA0,
                 kVolumeSourceStride = 48, kVolumeSourceUsed = 0x24, kVolumeSourceCount = 0x100, kVolumeKind = 0x101,
                 kVolumeKnob = 0x141;

// The driver lists pools only when it has a logical device.
std::string withDevice(const std::string& pools) { return deviceLine(9, 100) + pools; }

// Pool 0 is Tier 0 (id 5, 100 GB), pool 1 Tier 1 (id 6, 500 GB), both with
// 256 KB chunks.
std::string twoPools() { return withDevice(poolLine(5, "fast", 1, 100) + poolLine(6, "slow", 3, 500)); }

// The numbers on the command line are positions in the driver's pool list, while the request
// carries pool ids: 0 becomes id 5 and 1 becomes id 6. Tier 0 is named first on the line but goes
// second in the request, so a swap of the two source entries would show in both the ids and the
// sizes checked here.
TEST_F(CreateTest, TierVolumeTakesTheTierOnePoolFirstWithItsFreeSpace) {
  seed(twoPools());
  prompt = 0;
  Outcome outcome = run({"VIRTUALVOLUME", "TIER", "0", "10", "1", "MAX"});
  ASSERT_EQ(outcome.result, 0u) << outcome.err;
  ASSERT_EQ(outcome.codes(), std::vector<uint32_t>{kCreateVolume});
  const SentRequest& request = outcome.sent[0];
  EXPECT_EQ(request.text(kVolumeName, 32), "Volume0");
  EXPECT_EQ(request.u8(kVolumeSourceCount), 2);
  EXPECT_EQ(request.u32(kVolumeSources), 6u);
  // MAX takes the whole free space, and no volume uses the pool yet, so this is its full 500 GB.
  EXPECT_EQ(request.u64(kVolumeSources + kVolumeSourceUsed), 500 * kGB);
  EXPECT_EQ(request.u32(kVolumeSources + kVolumeSourceStride), 5u);
  // 10 GB * 2,097,152 sectors.
  EXPECT_EQ(request.u64(kVolumeSources + kVolumeSourceStride + kVolumeSourceUsed), 20971520u);
  // A tier volume is as large as both parts together, unlike a cache volume, whose capacity leaves
  // the Tier 0 part out.
  EXPECT_EQ(request.u64(kVolumeCapacity), 510 * kGB);
  EXPECT_EQ(request.text(kVolumeKind, 64), "tier");
  EXPECT_EQ(request.u8(kVolumeKnob), 2);
}

struct CacheRow {
  const char* what;
  std::vector<std::string> words;
  const char* kind;
  uint64_t capacity, cache;
  uint8_t knob;
};

// Checks the mode text, the sizes and the knob, which is 2 unless FFMODE gives another value. The
// third row asks for 19.99975586 GB, about 41,942,528 sectors, which rounds down to 81,919 chunks
// of 512. The Tier 1 part has 81,920 chunks, so this is the largest cache that is still smaller;
// equal parts are refused in the table below.
TEST_F(CreateTest, CacheVolumeIsWriteBackUnlessAskedAndItsCapacityIsTheTierOnePart) {
  const CacheRow rows[] = {
      {"no cache mode", {"VIRTUALVOLUME", "CACHE", "0", "1.5", "1", "20"}, "wbcache", 20 * kGB, kGB * 3 / 2, 2},
      {"write-through",
       {"VIRTUALVOLUME", "cache", "Name", "c", "DESCRIPTION", "cached", "ffmode", "3", "CacheMode", "WTCache", "0", "2",
        "1", "20"},
       "wtcache", 20 * kGB, 2 * kGB, 3},
      // One chunk (256 KB) less than the Tier 1 part is small enough.
      {"cache one chunk smaller", {"VIRTUALVOLUME", "CACHE", "0", "19.99975586", "1", "20"}, "wbcache", 20 * kGB,
       20 * kGB - 512, 2},
  };
  for (const CacheRow& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row needs a fresh driver, or volumes made by earlier rows could take pool space and
    // reach the limit of two before the third row.
    ASSERT_EQ(jovsim_reset(), 0);
    seed(twoPools());
    prompt = 0;
    Outcome outcome = run(row.words);
    ASSERT_EQ(outcome.result, 0u) << outcome.err;
    ASSERT_EQ(outcome.codes(), std::vector<uint32_t>{kCreateVolume});
    const SentRequest& request = outcome.sent[0];
    EXPECT_EQ(request.text(kVolumeKind, 64), row.kind);
    EXPECT_EQ(request.u64(kVolumeCapacity), row.capacity);
    // The Tier 1 pool is the first source here too, and its part alone is the capacity.
    EXPECT_EQ(request.u64(kVolumeSources + kVolumeSourceUsed), row.capacity);
    EXPECT_EQ(request.u64(kVolumeSources + kVolumeSourceStride + kVolumeSourceUsed), row.cache);
    EXPECT_EQ(request.u8(kVolumeKnob), row.knob);
  }
}

// prompt keeps the 1 from SetUp. The whole of stderr is compared, so a repeated question or a
// missing one would fail the test. MAX for both parts asks for all the free space of both pools.
TEST_F(CreateTest, VolumeAsksOnceWhenPromptingIsOn) {
  seed(twoPools());
  Outcome outcome = run({"VIRTUALVOLUME", "TIER", "NAME", "v", "0", "MAX", "1", "MAX"});
  EXPECT_EQ(outcome.result, 0u);
  EXPECT_EQ(outcome.err, "Creating Virtual Volume v.  ");
  EXPECT_EQ(outcome.codes(), std::vector<uint32_t>{kCreateVolume});
}

// Adds volumes of 1 GB named Data0, Data1 and so on, with ids from 30. One volume leaves room for
// another and provides a name that is taken; two reach the limit. No source line ties them to a
// pool.
std::string withVolumes(int count) {
  std::string text = twoPools();
  for (int i = 0; i < count; ++i) text += "volume id=" + std::to_string(30 + i) + " name=\"Data" + std::to_string(i) + "\" capacity=2097152 features=0x100\n";
  return text;
}

// Some rows break several rules to pin the order of the checks. Two existing volumes are reported
// before the 32-character name. With both pools offline the Tier 1 pool is the one named, and with
// the pools swapped the message is about the pool given in the Tier 1 place, although the other is
// wrong too. The row called seven words counts brannet and CREATE.
TEST_F(CreateTest, VolumeRefusalsComeInTheOrderOfTheChecks) {
  const std::string name32(32, 'v');
  const std::string pools = twoPools();
  // 4294967296 is 2^32 and would turn into pool 0 if cut to 32 bits. The full Tier 1 pool has
  // 2,048,000 chunks * 512 = 1,048,576,000 sectors in use, its whole 500 GB. In the 10.0002 GB row
  // about 20,971,939 sectors round down to 10,240 chunks of 2048, exactly the 10 GB the pool has.
  // 100.01 GB is still refused, since it reaches 40 whole chunks of 512 past the end. The 8 TB row
  // adds 1 GB to a MAX of 8192 GB.
  expectRows({
      {"seven words", pools, {"VIRTUALVOLUME", "TIER", "0", "1", "1"}, 3, ""},
      {"another volume kind", pools, {"VIRTUALVOLUME", "THIN", "0", "1", "1", "1"}, 3, ""},
      {"object word alone", pools, {"VIRTUALVOLUME"}, 3, ""},
      {"five words after the options", pools, {"VIRTUALVOLUME", "TIER", "NAME", "v", "0", "1", "1", "1", "1"}, 3, ""},
      {"CACHEMODE for a tier volume", pools, {"VIRTUALVOLUME", "TIER", "CACHEMODE", "wtcache", "0", "1", "1", "1"}, 3, ""},
      {"other cache mode", pools, {"VIRTUALVOLUME", "CACHE", "CACHEMODE", "rocache", "0", "1", "1", "1"}, 3, ""},
      {"FFMode not a number", pools, {"VIRTUALVOLUME", "TIER", "FFMODE", "x", "0", "1", "1", "1"}, 3, ""},
      {"pool number past the pools", pools, {"VIRTUALVOLUME", "TIER", "2", "10", "1", "10"}, 3,
       "The Pool number 2 is not valid. Please check it. \n"},
      {"pool number past the range", pools, {"VIRTUALVOLUME", "TIER", "4294967296", "10", "1", "10"}, 3,
       "The Pool number 4294967296 is not valid. Please check it. \n"},
      {"size with a comma", pools, {"VIRTUALVOLUME", "TIER", "0", "1,5", "1", "10"}, 3,
       "The requested Virtual Pool size 1,5 is not valid. \n"},
      {"size with a unit", pools, {"VIRTUALVOLUME", "TIER", "0", "10", "1", "10GB"}, 3,
       "The requested Virtual Pool size 10GB is not valid. \n"},
      {"size with two points", pools, {"VIRTUALVOLUME", "TIER", "0", "1.5.2", "1", "10"}, 3,
       "The requested Virtual Pool size 1.5.2 is not valid. \n"},
      {"empty size", pools, {"VIRTUALVOLUME", "TIER", "0", "", "1", "10"}, 3,
       "The requested Virtual Pool size  is not valid. \n"},
      {"size past what sectors count", pools, {"VIRTUALVOLUME", "TIER", "0", "99999999999999", "1", "10"}, 3,
       "The requested Virtual Pool size 99999999999999 is not valid. \n"},
      {"two volumes before a bad name", withVolumes(2), {"VIRTUALVOLUME", "TIER", "NAME", name32, "0", "1", "1", "1"}, 2,
       "Failed to create virtual volume. Max number of virtual volumes allowed is 2 \n"},
      {"32-character name", withVolumes(1), {"VIRTUALVOLUME", "TIER", "NAME", name32, "0", "1", "1", "1"}, 3,
       "The maximum size for Virtual volume name is 31 characters.\n"},
      {"bad name character", pools, {"VIRTUALVOLUME", "TIER", "NAME", "a\x01", "0", "1", "1", "1"}, 3,
       "\nOne or more characters in the Virtual volume name is invalid.\n"},
      {"name taken in another case", withVolumes(1), {"VIRTUALVOLUME", "TIER", "NAME", "DATA0", "0", "1", "1", "1"}, 2,
       "\nThere is already a Virtual Volume with name: DATA0\n"},
      {"description of 64", pools,
       {"VIRTUALVOLUME", "TIER", "DESCRIPTION", std::string(64, 'd'), "0", "1", "1", "1"}, 3,
       "The maximum size for Virtual volume description is 63 characters.\n"},
      {"FFMode 4", pools, {"VIRTUALVOLUME", "TIER", "FFMODE", "4", "0", "1", "1", "1"}, 3,
       "\nThe requested Fetch/Flush mode is invalid. Please check it.\n"},
      {"same pool twice", pools, {"VIRTUALVOLUME", "TIER", "0", "1", "0", "1"}, 2,
       "The Virtual Pool IDs used in creation of Virtual Volume should not be same\n"},
      {"pools in the wrong order", pools, {"VIRTUALVOLUME", "TIER", "1", "10", "0", "10"}, 2,
       "The Virtual Pool - fast is not Tier 1 Pool. Please check it.\n"},
      {"two Tier 1 pools", withDevice(poolLine(5, "slow2", 3, 100) + poolLine(6, "slow", 3, 500)),
       {"VIRTUALVOLUME", "TIER", "0", "10", "1", "10"}, 2, "The Virtual Pool - slow2 is not Tier 0 Pool. Please check it.\n"},
      {"chunk sizes differ", withDevice(poolLine(5, "fast", 1, 100, 2048) + poolLine(6, "slow", 3, 500)),
       {"VIRTUALVOLUME", "TIER", "0", "10", "1", "10"}, 2, "The Chunk size of two pools are not matching. Please check it. \n"},
      {"Tier 1 pool full",
       twoPools() + "volume id=40 name=\"old\" capacity=1048576000 features=0x100\n" +
           "source volume=40 pool=6 maxchunks=2048000 used=1048576000\n",
       {"VIRTUALVOLUME", "TIER", "0", "10", "1", "10"}, 2, "No free space is available in Virtual Pool - slow \n"},
      {"Tier 1 part too large", pools, {"VIRTUALVOLUME", "TIER", "0", "10", "1", "500.5"}, 2,
       "The requested size 500.50 GB is not available in Virtual Pool - slow \n"},
      // 10.3 GB with 1 MB chunks rounds down to 10.3 GB - 0.3 MB, which fits.
      {"Tier 0 part rounded down to whole chunks",
       withDevice(poolLine(5, "fast", 1, 10, 2048, 1, 0) + poolLine(6, "slow", 3, 500, 2048)),
       {"VIRTUALVOLUME", "TIER", "0", "10.0002", "1", "10"}, 0, ""},
      {"Tier 0 part too large", pools, {"VIRTUALVOLUME", "TIER", "0", "100.01", "1", "10"}, 2,
       "The requested size 100.01 GB is not available in Virtual Pool - fast \n"},
      {"Tier 1 part under 1 GB", pools, {"VIRTUALVOLUME", "TIER", "0", "1", "1", "0.5"}, 2,
       "The requested pool size for Virtual Volume creation should be >= 1 GB. \n"},
      {"Tier 0 part under 1 GB", pools, {"VIRTUALVOLUME", "TIER", "0", "0.999", "1", "1"}, 2,
       "The requested pool size for Virtual Volume creation should be >= 1 GB. \n"},
      {"tier volume past 8 TB", withDevice(poolLine(5, "fast", 1, 100) + poolLine(6, "slow", 3, 8192)),
       {"VIRTUALVOLUME", "TIER", "0", "1", "1", "MAX"}, 2,
       "The requested volume size 8193.00 GB is more than allowed size 8.00 TB for Virtual Volume creation. \n"},
      {"cache part equal to the Tier 1 part", pools, {"VIRTUALVOLUME", "CACHE", "0", "20", "1", "20"}, 2,
       "For Cached Volume, the requested Tier 0 pool size: 20.00 must be less than the requested Tier 1 pool size: "
       "20.00 \n"},
      {"Tier 1 pool offline", withDevice(poolLine(5, "fast", 1, 100, 512, 0) + poolLine(6, "slow", 3, 500, 512, 0)),
       {"VIRTUALVOLUME", "TIER", "0", "10", "1", "10"}, 2,
       "The Virtual Pool - slow is OFFLINE. Please get it in ONLINE state. \n"},
      {"Tier 0 pool offline", withDevice(poolLine(5, "fast", 1, 100, 512, 0) + poolLine(6, "slow", 3, 500)),
       {"VIRTUALVOLUME", "TIER", "0", "10", "1", "10"}, 2,
       "The Virtual Pool - fast is OFFLINE. Please get it in ONLINE state. \n"},
      {"driver without tiering", "info features=0x260\n" + pools, {"VIRTUALVOLUME", "TIER", "0", "10", "1", "10"}, 2,
       "The feature type passed is not supported with the installed driver \n"},
      {"driver without write-through", "info features=0x320\n" + pools,
       {"VIRTUALVOLUME", "CACHE", "CACHEMODE", "wtcache", "0", "10", "1", "20"}, 2,
       "The feature type passed is not supported with the installed driver \n"},
  });
}

}  // namespace
