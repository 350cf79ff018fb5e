// RAID 50 and RAID 60 with the caller's members per leg: the two-level
// record, the leg geometry checks and the types each export takes.

#include "tests/rezapi/exports/containers/create/CreationFixture.h"
#include "rezapi/commands/containers/CtContainerHelpers.h"

namespace adaptertest {
namespace {

constexpr uint32_t kCreateCommand64 = 221;

// Both exports run through one create() helper on the same drives, and the tests read the 221
// record back together with the legs, partitions and jobs that the simulated controller made from
// it.
class TwoLevelContainerTest : public CreationTest {
 protected:
  void SetUp() override {
    openWithDrives(0);
    ASSERT_EQ(1u, ctx_->GetQelIoConfig());
    ctx_->generalInfo.setMinContainerSize(0x10000);
  }
  unsigned create(bool raid60Export, uint32_t type, uint32_t perLeg, uint32_t n, uint32_t chunk = 0,
                  uint32_t noBuild = 0) {
    const std::vector<REZ_STORAGE_DEVICE_SPACE> list = spaces(n);
    auto call = raid60Export ? RezCreateRAID60 : RezCreateRAID50;
    return call(handle_, &id_, type, "legs", perLeg, n, list.data(), chunk, nullptr, 512, noBuild, 1);
  }
  tag_REZ_CONTAINER id_{};
};

TEST_F(TwoLevelContainerTest, RecordNamesLegsAndMembersPerLeg) {
  const uint32_t first = kSegment / 512;
  uint64_t raid6Leg = 0;
  // The size of a RAID 6 leg is asked of the library, not worked out here, and the expected totals
  // multiply it by the number of legs.
  ASSERT_EQ(1u, CT_GetRaid6SizeOf(ctx_, 4, kSegment, &raid6Leg, 512));
  ASSERT_NE(0u, raid6Leg);
  struct Case {
    bool raid60Export;
    uint32_t type, perLeg, n, chunk, noBuild;
    uint32_t kind, legs, innerType, job, mode;
    uint64_t total;
  };
  constexpr uint32_t kScrubbed = 1;  // a scrub job, whatever its type
  // Totals count data blocks only. Twelve members at four per leg make 3 legs, and each RAID 5 leg
  // keeps 3 of its 4 members for data, so 3 * 3 * first. Six at three per leg give 2 * 2 * first.
  const Case cases[] = {
      {false, 26, 4, 12, 65536, 0, 14, 3, 4, kScrubbed, 0, 3ull * 3 * first},
      {false, 50, 4, 12, 16384, 0, 19, 3, 18, kScrubbed, 0, 3 * raid6Leg},
      {true, 26, 3, 6, 0, 0, 14, 2, 4, kScrubbed, 0, 2ull * 2 * first},  // the type decides, not the export
      {false, 32, 3, 6, 0, 0, 14, 2, 4, 107, 3, 2ull * 2 * first},
      {true, 53, 4, 8, 0, 0, 19, 2, 18, 116, 3, 2 * raid6Leg},
      {false, 27, 3, 6, 0, 1, 14, 2, 4, 0, 5, 2ull * 2 * first},
  };
  for (const Case& c : cases) {
    // With the earlier containers gone each case gets number 0 again, which the checks below rely
    // on.
    forgetContainers();
    sim_.clearFibLog();
    ASSERT_EQ(1u, create(c.raid60Export, c.type, c.perLeg, c.n, c.chunk, c.noBuild)) << c.type;
    const std::vector<uint8_t> r = lastSent(kCreateCommand64);
    EXPECT_EQ(c.kind, recordU32(r.data(), 0)) << c.type;
    EXPECT_EQ(c.legs, recordU16(r.data(), 32)) << c.type;
    EXPECT_EQ(c.perLeg, recordU16(r.data(), 34)) << c.type;
    // The chunk goes out in 512-byte units, 65536 as 128, and a chunk of 0 stays 0.
    EXPECT_EQ(c.chunk / 512, recordU32(r.data(), 28)) << "the caller's chunk";
    EXPECT_EQ(c.mode, recordU32(r.data(), 36)) << c.type;
    // The total is split: the low half is at byte 24 and the high half in word 266.
    EXPECT_EQ(c.total, recordU32(r.data(), 24) | (uint64_t{recordU32(r.data(), 4 * 266)} << 32)) << c.type;
    EXPECT_EQ(1, r[8]);  // the creation information
    const SimContainer* made = modelContainer(0);
    ASSERT_NE(nullptr, made) << c.type;
    EXPECT_EQ(c.legs, made->slots.size()) << c.type;
    EXPECT_EQ(c.n, partitionsOf(0)) << c.type;
    for (const SimContainer& leg : setup(0).containers) {
      // Number 0 is the outer container, so whatever else the controller lists is a leg.
      if (leg.number != 0) {
        EXPECT_EQ(c.innerType, leg.type) << c.type;
      }
    }
    // Types 26 and 50 are built by the scrub that follows; cleared types
    // by the controller.
    const auto jobs = jobsOn(0);
    EXPECT_EQ(c.job == 0 ? 0u : 1u, jobs.size()) << c.type;
    EXPECT_EQ(c.job == kScrubbed ? 1u : 0u, sentCount(61) + sentCount(67)) << c.type;
    // kScrubbed is only a marker, not a job type, so the type is compared only where the case
    // names one.
    if (!jobs.empty() && c.job != kScrubbed) {
      EXPECT_EQ(c.job, jobs[0].type) << c.type;
    }
    // The file-system area is erased only when the container is built.
    EXPECT_EQ(c.noBuild == 0 ? 1u : 0u, sentCount(59)) << c.type;
    EXPECT_EQ(made->uid, id_.uid);
  }
}

TEST_F(TwoLevelContainerTest, LegGeometryAndTypes) {
  struct Case {
    uint32_t type, perLeg, n;
    unsigned status;
  };
  // Ten members at four per leg leave two over, four at four per leg make a single leg, and 0 per
  // leg gives no legs at all. RAID 50 types answer 543 and RAID 60 types 608. Types 4 and 45 have
  // a sound geometry but only one level, hence 22.
  const Case cases[] = {
      {26, 4, 10, 543}, {50, 4, 10, 608}, {26, 4, 4, 543}, {50, 4, 4, 608},
      {26, 0, 8, 543},  {51, 0, 8, 608},  {4, 3, 6, 22},   {45, 4, 8, 22},
  };
  for (const Case& c : cases) {
    sim_.clearFibLog();
    EXPECT_EQ(c.status, create(false, c.type, c.perLeg, c.n)) << c.type << " " << c.perLeg << " " << c.n;
    EXPECT_EQ(0u, sentCount(kCreateCommand64));
  }
  // Three per leg of six is a valid geometry, so the 7 comes from the missing list here and from
  // the block size of 0 below.
  EXPECT_EQ(7u, RezCreateRAID50(handle_, &id_, 26, nullptr, 3, 6, nullptr, 0, nullptr, 512, 0, 0));
  EXPECT_EQ(7u, RezCreateRAID50(handle_, &id_, 26, nullptr, 3, 6, spaces(6).data(), 0, nullptr, 0, 0, 0));
  EXPECT_TRUE(setup(0).containers.empty());
}

}  // namespace
}  // namespace adaptertest
