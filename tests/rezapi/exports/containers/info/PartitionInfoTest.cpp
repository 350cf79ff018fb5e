// Partition information: walks over the partition cache, single queries by
// drive, offset and size, and the same partitions found in the cached
// device configuration.

#include <vector>

#include "tests/rezapi/ContainerInfoFixture.h"
#include "rezapi/exports/containers/info/RezPartitionInfo.h"

namespace adaptertest {
namespace {

// Each record handed back begins with the key that asks for the next one, so the tests step
// through a drive by feeding the last answer into the next call until a status other than 1 comes.
// They check the owners in walk order, then single lookups and a restarted walk, and last the same
// keys against the cached configuration. That last test must collect its records before it
// switches sources, because the cached source refuses to walk.
class PartitionInfoTest : public ContainerInfoTest {
 protected:
  // A non-zero walk returns the record after key, or the first one when key is null; walk 0 looks
  // up key itself.
  unsigned next(int walk, const REZ_PARTITION* key, REZ_PARTITION_INFO* info) {
    return RezGetRezPartitionInfo(handle_, walk, key, info);
  }
  static REZ_PARTITION keyOf(const REZ_PARTITION_INFO& info) {
    REZ_PARTITION key;
    memcpy(&key, info.bytes, sizeof key);
    return key;
  }
  // Every record of a walk from the start.
  std::vector<REZ_PARTITION_INFO> walkAll(unsigned* end) {
    std::vector<REZ_PARTITION_INFO> out;
    REZ_PARTITION_INFO info{};
    unsigned status = next(1, nullptr, &info);
    // The cap stops a walk that never ends. It then leaves 1 in *end, so the caller's check for 13
    // fails instead of the test hanging.
    while (status == 1 && out.size() < 100) {
      out.push_back(info);
      const REZ_PARTITION key = keyOf(info);
      status = next(1, &key, &info);
    }
    *end = status;
    return out;
  }
};

TEST_F(PartitionInfoTest, AWalkReturnsEveryPartitionOnADrive) {
  basicLayout();
  unsigned end = 0;
  const auto all = walkAll(&end);
  EXPECT_EQ(13u, end);
  std::vector<uint32_t> owners;
  for (const auto& p : all) {
    if (recordU32(p.bytes, PI_STATE) != 0) owners.push_back(recordU32(p.bytes, PI_OWNER));
  }
  // Slice 0: the volume, the RAID 5's fourth and first members; slices 1, 2.
  EXPECT_EQ((std::vector<uint32_t>{0, 2, 2, 2, 2}), owners);
  for (const auto& p : all) {
    const uint32_t state = recordU32(p.bytes, PI_STATE);
    if (state == 0) {
      EXPECT_EQ(0xFFFFFFFFu, recordU32(p.bytes, PI_OWNER));  // free space
      continue;
    }
    EXPECT_EQ(1u, state);
    const uint32_t owner = recordU32(p.bytes, PI_OWNER);
    EXPECT_EQ(owner == 0 ? 3u : 4u, recordU32(p.bytes, PI_OWNER_TYPE));
    EXPECT_EQ(owner == 0 ? 0x100u : 0x200u, recordU32(p.bytes, PI_OWNER + 4));
    EXPECT_EQ(serial_, recordU32(p.bytes, PI_OWNER + 8));
  }
}

TEST_F(PartitionInfoTest, QueriesByKey) {
  basicLayout();
  unsigned end = 0;
  const auto all = walkAll(&end);
  ASSERT_GE(all.size(), 3u);
  REZ_PARTITION_INFO info{};
  // Offset 0 names the drive's first partition.
  REZ_PARTITION key = keyOf(all[1]);
  key.offset = 0;
  ASSERT_EQ(1u, next(0, &key, &info));
  EXPECT_EQ(0, memcmp(info.bytes, all[0].bytes, 72));
  // A walk from a key that is not the last record returned restarts there.
  key = keyOf(all[0]);
  ASSERT_EQ(1u, next(1, &key, &info));
  EXPECT_EQ(0, memcmp(info.bytes, all[1].bytes, 72));
  key = keyOf(all[1]);
  // The offset still fits, but a size 512 bytes too large matches nothing: the size is part of the
  // key.
  key.size += 512;
  EXPECT_EQ(13u, next(0, &key, &info));
  EXPECT_EQ(7u, next(0, nullptr, &info));
  // The key is still the one that gives 13, so 7 here shows that the null output is noticed before
  // the lookup's result counts.
  EXPECT_EQ(7u, next(0, &key, nullptr));
}

TEST_F(PartitionInfoTest, TheCachedConfigurationDescribesTheSameMembers) {
  basicLayout();
  unsigned end = 0;
  const auto classic = walkAll(&end);
  useCachedSource();
  REZ_PARTITION_INFO info{};
  EXPECT_EQ(13u, next(1, nullptr, &info));
  size_t described = 0;
  for (const auto& p : classic) {
    if (recordU32(p.bytes, PI_STATE) == 0) continue;
    const REZ_PARTITION key = keyOf(p);
    ASSERT_EQ(1u, next(0, &key, &info));
    EXPECT_EQ(0, memcmp(info.bytes, p.bytes, 72));
    for (size_t w : {size_t{PI_STATE}, size_t{PI_OWNER_TYPE}, size_t{PI_OWNER}, PI_OWNER + 4, PI_OWNER + 8}) {
      EXPECT_EQ(recordU32(p.bytes, w), recordU32(info.bytes, w)) << w;
    }
    ++described;
  }
  // The five owned partitions of the first test; without this count a loop that skipped every
  // record would pass.
  EXPECT_EQ(5u, described);
  REZ_PARTITION unknown{};
  unknown.device.word[REZ_DEVICE_BUS] = 5;
  unknown.size = 512;
  // A miss returns 13 and still fills the record, with state 4 and an owner of all ones.
  EXPECT_EQ(13u, RezNewGetRezPartitionInfo(handle_, 0, &unknown, &info));
  EXPECT_EQ(4u, recordU32(info.bytes, PI_STATE));
  EXPECT_EQ(22u, recordU32(info.bytes, PI_OWNER_TYPE));
  EXPECT_EQ(0xFFFFFFFFu, recordU32(info.bytes, PI_OWNER));
}

}  // namespace
}  // namespace adaptertest
