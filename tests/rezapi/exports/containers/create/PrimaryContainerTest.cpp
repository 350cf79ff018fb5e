// Containers from free space: the CreateContainer record of each kind, the
// member counts each kind takes, the old form for controllers that refuse
// the record, and what follows a creation (name, erase, exposure, cache).

#include <string.h>

#include <algorithm>

#include "tests/rezapi/exports/containers/create/CreationFixture.h"
#include "rezapi/commands/containers/CtContainerHelpers.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "sim/machine/SimHostDisks.h"

namespace adaptertest {
namespace {

constexpr uint32_t kCreate64 = 221;
constexpr uint32_t kCreateOld = 124;
constexpr uint32_t kErase = 59;
constexpr uint32_t kBlocks = (16u << 20) / 512;  // blocks of one 16 MB stretch
constexpr uint32_t kStart = 128;              // the first free block

class PrimaryContainerTest : public CreationTest {
 protected:
  // Older controllers count fewer partitions.
  void start(int index) {
    openWithDrives(index, index == 0 ? 64 : 16);
    ctx_->generalInfo.setMaxContainerLimit(128);
    if ((ctx_->generalInfo.supportedOptions3() & (1u << 4)) != 0) {
      ASSERT_EQ(1u, ctx_->GetQelIoConfig());  // slices come from the device configuration
    }
  }
  unsigned create(uint32_t type, const std::vector<REZ_STORAGE_DEVICE_SPACE>& list, uint32_t chunk = 0,
                  uint32_t noBuild = 0, const uint32_t* options = nullptr, const char* name = nullptr) {
    return RezCreatePrimaryContainer(handle_, &id_, type, name, static_cast<uint32_t>(list.size()), list.data(), chunk,
                                     options, 512, noBuild, 1);
  }
  tag_REZ_CONTAINER id_{};
};

TEST_F(PrimaryContainerTest, RecordOfEachKind) {
  start(0);
  ASSERT_NE(0u, ctx_->generalInfo.supportedOptions() & (1u << 18));  // 64-bit records, sent whole
  ASSERT_NE(0u, ctx_->generalInfo.supportedOptions2() & (1u << 4));  // the large RAID 10 form
  uint64_t raid6 = 0;
  ASSERT_EQ(1u, CT_GetRaid6SizeOf(ctx_, 4, kSegment, &raid6, 512));
  ASSERT_NE(0u, raid6);
  struct Word {
    uint32_t index, value;
  };
  struct Case {
    uint32_t type, n, chunk;
    uint32_t kind, infoWord, firmwareType, job;
    std::vector<Word> words;
  };
  const Case cases[] = {
      {1, 2, 0, 2, 4, 2, 105, {{2, kBlocks}, {3, 0}, {8, 0}, {9, kStart}, {10, 1}, {11, kStart}}},
      {2, 3, 65536, 3, 4, 3, 0, {{2, 3 * kBlocks}, {3, 128}, {8, 3}, {9, 0}, {14, 2}, {15, kStart}}},
      {3, 2, 0, 1, 3, 1, 0, {{2, 2 * kBlocks}, {7, 2}, {8, 0}, {9, 0}, {11, kBlocks}, {12, 1}, {14, kBlocks}}},
      {4, 3, 65536, 4, 5, 4, 107, {{2, 2 * kBlocks}, {3, 128}, {4, 0}, {9, 3}, {10, 0}, {15, kStart}}},
      {34, 4, 0, 15, 5, 15, 107, {{2, 2 * kBlocks}, {9, 4}, {16, 3}}},
      {13, 4, 0, 10, 4, 3, 105, {{2, 2 * kBlocks}, {8, 2}, {10, 0}, {10 + 128, 1}, {12, 2}, {12 + 128, 3}}},
      {15, 4, 0, 12, 2, 1, 105, {{6, 2}, {8, 0 | (1 << 16)}, {9, kBlocks}, {10, kStart}, {12, 2 | (3 << 16)}}},
      {26, 6, 16384, 14, 2, 3, 105, {{6, 4 * kBlocks}, {7, 128}, {8, 2 | (3 << 16)}, {9, 0}, {20, 5}}},
      {40, 3, 0, 17, 5, 17, 105, {{2, 0}, {3, 3 * kBlocks / 2}, {9, 3}, {10, 0}, {11, 0}, {15, 2}}},
      {45, 4, 0, 18, 5, 18, 116, {{2, static_cast<uint32_t>(raid6)}, {4, 0}, {9, 4}, {16, 3}}},
  };
  uint32_t serial[2] = {};
  CT_GetSerialNumber(ctx_, serial);
  for (const Case& c : cases) {
    forgetContainers();
    sim_.clearFibLog();
    ASSERT_EQ(1u, create(c.type, spaces(c.n), c.chunk)) << c.type;
    const std::vector<uint8_t> r = lastSent(kCreate64);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(c.kind, recordU32(r.data(), 0)) << c.type;
    EXPECT_EQ(0u, recordU32(r.data(), 4)) << c.type;
    const uint8_t* info = r.data() + 4 * c.infoWord;
    EXPECT_EQ(1, info[0]) << c.type;
    EXPECT_EQ(2, info[2]) << c.type;
    EXPECT_EQ(serial[0], recordU32(info, 8)) << c.type;
    EXPECT_EQ(serial[1], recordU32(info, 12)) << c.type;
    for (const Word& w : c.words) EXPECT_EQ(w.value, recordU32(r.data(), 4 * w.index)) << c.type << " word " << w.index;
    const SimContainer* made = modelContainer(0);
    ASSERT_NE(nullptr, made) << c.type;
    EXPECT_EQ(c.firmwareType, made->type) << c.type;
    EXPECT_EQ(c.n, partitionsOf(0)) << c.type;
    // The redundant kinds are built by the scrub that follows their creation.
    const auto jobs = jobsOn(0);
    EXPECT_EQ(c.job == 0 ? 0u : 1u, jobs.size()) << c.type;
    if (!jobs.empty()) {
      EXPECT_EQ(c.job, jobs[0].type) << c.type;
    }
    EXPECT_EQ(c.job == 0 ? 0u : 1u, sentCount(61) + sentCount(67)) << c.type;
    EXPECT_EQ(made->uid, id_.uid);
    EXPECT_EQ(1u, sentCount(kErase)) << c.type;
  }
}

TEST_F(PrimaryContainerTest, MemberCountsAndLayoutLimits) {
  start(0);
  struct Case {
    uint32_t type, n;
    unsigned status;
  };
  const Case cases[] = {
      {1, 3, 521}, {4, 2, 211}, {34, 3, 90},  {13, 5, 523}, {15, 3, 524}, {26, 7, 543}, {40, 2, 90},
      {45, 3, 90}, {99, 3, 22}, {4, 17, 24},  {3, 33, 24},  {45, 33, 24}, {40, 17, 24},
  };
  for (const Case& c : cases) {
    sim_.clearFibLog();
    EXPECT_EQ(c.status, create(c.type, spaces(c.n))) << c.type << " with " << c.n;
    EXPECT_EQ(0u, sentCount(kCreate64)) << c.type;
    EXPECT_TRUE(setup(0).containers.empty());
  }
  // Exactly at each layout's room.
  for (const Case& c : {Case{4, 16, 1}, Case{3, 32, 1}}) {
    forgetContainers();
    EXPECT_EQ(c.status, create(c.type, spaces(c.n, 1 << 20))) << c.type;
    EXPECT_EQ(c.n, partitionsOf(0));
  }
}

TEST_F(PrimaryContainerTest, Raid50LegsFollowFromTheMemberCount) {
  start(0);
  struct Case {
    uint32_t n, legs, perLeg;
  };
  const Case cases[] = {{12, 4, 3}, {18, 2, 9}, {10, 2, 5}};
  for (const Case& c : cases) {
    forgetContainers();
    ASSERT_EQ(1u, create(26, spaces(c.n, 1 << 20), 262144)) << c.n;
    const std::vector<uint8_t> r = lastSent(kCreate64);
    EXPECT_EQ(c.legs, recordU16(r.data(), 32)) << c.n;
    EXPECT_EQ(c.perLeg, recordU16(r.data(), 34)) << c.n;
    EXPECT_EQ(128u, recordU32(r.data(), 28)) << "64 KB whatever was asked";
    EXPECT_EQ(c.legs, modelContainer(0)->slots.size()) << c.n;
  }
}

TEST_F(PrimaryContainerTest, AfterCreationNameEraseExposureAndCache) {
  // Containers read from the controller's records (the device configuration
  // cached at the open would not know the new one yet).
  sim_.controller(0).spec().firmware.supplementWords[144] &= ~((1u << 3) | (1u << 4));
  start(0);
  SimScript cacheSet;
  cacheSet.r[0] = 264;
  cacheSet.once = true;
  sim_.controller(0).engine().script(111, cacheSet);
  const uint32_t options[4] = {1, 2, 0, 0};
  ASSERT_EQ(1u, create(4, spaces(3), 0, 0, options, "a long name for a drive"));
  EXPECT_EQ("a long name for ", modelContainer(0)->name);
  EXPECT_EQ(1u, sentCount(kErase));
  EXPECT_EQ(64u, lastP2(kErase));  // the file-system area
  ASSERT_NE(nullptr, sim_.hostDisks().find(0, 0));
  EXPECT_TRUE(sim_.hostDisks().find(0, 0)->attached);
  const std::vector<uint8_t> cache = lastSent(111);
  ASSERT_FALSE(cache.empty());
  EXPECT_EQ(0u, recordU32(cache.data(), 0));
  EXPECT_EQ(1u, recordU32(cache.data(), 4));
  EXPECT_EQ(2u, recordU32(cache.data(), 8));

  // Without a build: mode 5, no erase, no job. A failed cache setting is
  // the result; the container stays.
  SimScript refused;
  refused.r[0] = 0;
  refused.once = true;
  sim_.controller(0).engine().script(111, refused);
  sim_.clearFibLog();
  EXPECT_EQ(321u, create(4, {space(3), space(4), space(5)}, 0, 1, options));
  EXPECT_EQ(1u, id_.container);
  EXPECT_EQ(5u, recordU32(lastSent(kCreate64).data(), 16));
  EXPECT_EQ(0u, sentCount(kErase));
  ASSERT_NE(nullptr, modelContainer(1));
  EXPECT_TRUE(jobsOn(1).empty());
  // Types 7, 28 and 36 take the highest free number; build-mode-3 types
  // clear their members.
  EXPECT_EQ(1u, create(28, {space(6), space(7)}));
  EXPECT_EQ(ctx_->generalInfo.maxContainerNumber(), id_.container);
  EXPECT_EQ(1u, create(30, spaces(3, kSegment, kFirstFree + 2 * kSegment)));
  EXPECT_EQ(3u, recordU32(lastSent(kCreate64).data(), 16));
  EXPECT_EQ(2u, id_.container);

  // Zeroing kinds have the whole container erased after its file-system
  // area, as a job; no scrub follows.
  sim_.controller(0).engine().clearScripts();
  sim_.clearFibLog();
  ASSERT_EQ(1u, create(8, spaces(3, kSegment, kFirstFree + 3 * kSegment)));
  EXPECT_EQ(3u, id_.container);
  EXPECT_EQ(2u, sentCount(kErase));
  EXPECT_EQ(0xFFFFFFFFu, lastP2(kErase));
  EXPECT_EQ(1u, modelContainer(3)->wholeErasures);
  const auto jobs = jobsOn(3);
  ASSERT_EQ(1u, jobs.size());
  EXPECT_EQ(101u, jobs[0].type);
  EXPECT_EQ(0u, sentCount(61));
}

TEST_F(PrimaryContainerTest, ControllersThatRefuseTheRecordGetTheOldForm) {
  start(1);  // no CT 179 or 221
  ctx_->generalInfo.setMinContainerSize(0x80000);
  ASSERT_EQ(1u, create(4, spaces(3)));
  std::vector<uint8_t> old = lastSent(kCreateOld);
  ASSERT_FALSE(old.empty());
  EXPECT_EQ(4u, recordU32(old.data(), 0));
  EXPECT_EQ(3u, recordU32(old.data(), 36));
  ASSERT_NE(nullptr, modelContainer(0, 1));
  EXPECT_EQ(4u, modelContainer(0, 1)->type);
  EXPECT_EQ(3u, partitionsOf(0, 1));

  // A RAID 10 built in the small form keeps its second halves in the old form.
  ASSERT_EQ(1u, create(13, {space(3), space(4), space(5), space(6)}));
  old = lastSent(kCreateOld);
  EXPECT_EQ(10u, recordU32(old.data(), 0));
  EXPECT_EQ(4u, recordU32(old.data(), 4 * (10 + 2 * 32)));  // member 1's slice at element 32
  EXPECT_EQ(6u, recordU32(old.data(), 4 * (10 + 2 * 33)));
  EXPECT_EQ(4u, partitionsOf(1, 1));
}

TEST_F(PrimaryContainerTest, RefusalsAfterTheRecord) {
  start(0);
  // A controller that refuses the packet and then meets a kind the old form
  // cannot carry: RAID 6 travels as an all-zero record.
  SimScript packetRefused;
  packetRefused.transport = 10004;
  packetRefused.once = true;
  sim_.controller(0).engine().script(kCreate64, packetRefused);
  EXPECT_EQ(522u, create(45, spaces(4)));
  const std::vector<uint8_t> old = lastSent(kCreateOld);
  ASSERT_FALSE(old.empty());
  EXPECT_TRUE(std::all_of(old.begin(), old.begin() + 432, [](uint8_t b) { return b == 0; }));
  // Obsolete metadata on a member: 610.
  SimScript obsolete;
  obsolete.r[0] = 389;
  obsolete.once = true;
  sim_.controller(0).engine().script(kCreate64, obsolete);
  EXPECT_EQ(610u, create(4, spaces(3)));
  EXPECT_TRUE(setup(0).containers.empty());
  // Bad input leaves the controller untouched.
  EXPECT_EQ(7u, RezCreatePrimaryContainer(handle_, &id_, 4, nullptr, 3, nullptr, 0, nullptr, 512, 0, 0));
  EXPECT_EQ(7u, RezCreatePrimaryContainer(handle_, &id_, 4, nullptr, 3, spaces(3).data(), 0, nullptr, 0, 0, 0));
  EXPECT_EQ(26u, create(4, spaces(3), 3000));
  EXPECT_EQ(150u, create(4, {space(0), space(0), space(1)}));  // a member twice
  EXPECT_TRUE(setup(0).containers.empty());
}

}  // namespace
}  // namespace adaptertest
