// A logical drive's shape changes on the controller: a migration with a new
// member, what a member list must match, the sizes and stripes a morph
// request carries, and a snapshot pair made and removed.

#include <memory>

#include "tests/RaidModel/Implementation/Qel/ConfigChangeFixture.h"
#include "RaidModel/Interface/Logical/Chunk.h"

namespace qeltest {
namespace {

constexpr uint32_t kMorph64 = 252, kMorph32 = 109;
constexpr size_t kMorphChunk = 12, kMorphSize = 16;
constexpr uint32_t kMorphJob = 108;

class QelMorphTest : public ConfigChangeTest {
 protected:
  // A mirror on drives 0 and 1, read back into the tree.
  QelBasicLogicalDrive* mirror() {
    LogicalDriveSpec spec = request(1, {{0, 0}, {1, 0}});
    spec.initMethod = 4;
    mirror_ = created(spec);
    rebuild();
    return logicalDrive(mirror_);
  }
  uint32_t mirror_ = 0;  // the container number of the last mirror made
  size_t morphsSent() const { return sentCount(kMorph64) + sentCount(kMorph32); }
  std::vector<uint8_t> lastMorph() const {
    const std::vector<uint8_t> wide = lastSent(kMorph64);
    return wide.empty() ? lastSent(kMorph32) : wide;
  }
  // The start of a drive's largest free extent as the tree sees it (after
  // the sectors the controller reserves).
  unsigned long long holeStart(uint32_t target) {
    QelHardDrive* drive = hardDrive(target);
    drive->InitFreeSpace(0);
    return drive->getFreeSpace().getLargest().startSector;
  }
  // The mirror's members and a new one on drive 2 from start.
  static LogicalDriveSpec migration(int level, unsigned long long start) {
    LogicalDriveSpec spec = request(level, {{0, 0}, {1, 0}}, 128, 0x8000);
    spec.addChunk(0, 2, start, 0x8000, 0, EnumChunkType(0));
    return spec;
  }
};

TEST_F(QelMorphTest, AMigrationToRaid5StartsAndTakesThePriority) {
  QelBasicLogicalDrive* drive = mirror();
  ASSERT_NE(nullptr, drive);
  const uint32_t number = drive->getInfo()->containerNumber();
  LogicalDriveSpec spec = migration(5, holeStart(2));
  spec.taskPriority = EnumPriorityLevel(0);
  ASSERT_EQ(0, drive->modify(spec).getReturn()) << errorLog();
  bool running = false;
  sim_.locked([&] {
    for (const SimJob& j : sim_.controller(0).jobs().all()) running |= j.type == kMorphJob && j.target == number;
  });
  EXPECT_TRUE(running);
  EXPECT_EQ(100u, simContainer(number)->mirrorDelay);
  const std::vector<uint8_t> r = lastMorph();
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(3u, recordU32(r.data(), 8));  // three devices
  EXPECT_EQ(2u * 0x8000, recordU64(r.data(), kMorphSize));  // two members' data
}

// The controller takes the container's new size: the data the members give
// at the target level, each member as large as the first.
TEST_F(QelMorphTest, TheNewSizeIsTheDataOfTheMembersAtTheTargetLevel) {
  struct Case {
    const char* what;
    int level;
    std::vector<std::pair<uint32_t, uint32_t>> added;  // {drive, group}
    uint64_t dataMembers;
  };
  const Case cases[] = {
      {"RAID 0 on three", 0, {{2, 0}}, 3},
      {"RAID 5 on four", 5, {{2, 0}, {3, 0}}, 3},
      {"RAID 10 in two pairs", 9, {{2, 1}, {3, 1}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QelBasicLogicalDrive* drive = mirror();
    ASSERT_NE(nullptr, drive);
    LogicalDriveSpec spec = request(c.level, {{0, 0}, {1, 0}}, 128, 0x8000);
    for (const auto& a : c.added) spec.addChunk(0, a.first, holeStart(a.first), 0x8000, a.second, EnumChunkType(0));
    const size_t before = morphsSent();
    drive->modify(spec);
    ASSERT_EQ(before + 1, morphsSent()) << errorLog();
    EXPECT_EQ(c.dataMembers * 0x8000, recordU64(lastMorph().data(), kMorphSize));
    sim_.locked([&] { sim_.controller(0).jobs().all().clear(); });
    drive->deleteLogicalDrive();
    rebuild();
  }
}

// Every added drive is checked before anything is sent: a spare stands by
// for other logical drives, a JBOD is the host's, a dead drive takes no
// data. A migration and a capacity increase are refused alike.
TEST_F(QelMorphTest, AnAddedDriveThatIsASpareAJbodOrDeadIsRefusedBeforeSending) {
  struct Case {
    const char* what;
    void (*mark)(QelHardDrive&);
    const char* line;
  };
  const Case cases[] = {
      {"a global spare", [](QelHardDrive& d) { d.setSpareTypeProperty(EnumSpareType(1)); },
       "member drive is a hot spare, paramValue=2"},
      {"a dedicated spare", [](QelHardDrive& d) { d.setSpareTypeProperty(EnumSpareType(2)); },
       "member drive is a hot spare, paramValue=2"},
      {"a JBOD", [](QelHardDrive& d) { d.jbod = true; },
       "JBOD configured drive specified as logical drive member, paramValue=2"},
      {"dead", [](QelHardDrive& d) { d.setStateProperty(EnumPhysicalDeviceState(2)); },
       "member drive is dead, paramValue=2"},
  };
  ASSERT_NE(nullptr, mirror());
  const uint32_t number = mirror_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rebuild();
    QelBasicLogicalDrive* drive = logicalDrive(number);
    ASSERT_NE(nullptr, drive);
    c.mark(*hardDrive(2));
    const size_t before = morphsSent();
    const LogicalDriveSpec spec = migration(5, holeStart(2));
    const Ret refused = drive->modify(spec);
    EXPECT_EQ(-2, refused.getReturn());
    EXPECT_EQ(2, refused.getSignedReturn());
    const std::vector<ChunkSpec> added = {spec.chunks.back()};
    EXPECT_EQ(-2, drive->increaseSize(added, EnumPriorityLevel(0)).getReturn());
    EXPECT_EQ(before, morphsSent());
    EXPECT_NE(std::string::npos, errorLog().find(c.line));
  }
}

TEST_F(QelMorphTest, MembersThatDoNotMatchTheTreeAreRefusedBeforeSending) {
  QelBasicLogicalDrive* drive = mirror();
  ASSERT_NE(nullptr, drive);
  auto* bare = new QelHardDrive(adapter_.get(), channel_, 9, 0x200000);
  channel_->addChild(bare);
  LogicalDriveSpec noAttachment = request(1, {{0, 0}, {1, 0}});
  noAttachment.addChunk(0, 9, holeStart(9), 0x8000, 0, EnumChunkType(0));
  struct Case {
    const char* what;
    LogicalDriveSpec spec;
    int code;
    int status;
    const char* line;
  };
  const Case cases[] = {
      {"past the free extent's start", migration(5, holeStart(2) + 1), -5, 6,
       "Mismatch in scheduled configuration spec and the current configuration"},
      {"in the reserved sectors", migration(5, 0), -5, 6,
       "Mismatch in scheduled configuration spec and the current configuration"},
      {"absent drive", request(5, {{0, 0}, {1, 0}, {7, 0}}), -5, 6, "RezMorphContainer()"},
      {"no members", request(5, {}), -2, 0, "no members specified"},
      {"no level", migration(99, holeStart(2)), -2, 0, "invalid RAID level"},
      {"no attachment", noAttachment, -2, 0, "bad member attachment"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ret ret = drive->modify(c.spec);
    EXPECT_EQ(c.code, ret.getReturn());
    EXPECT_EQ(c.status, ret.getAPIReturn());
    EXPECT_NE(std::string::npos, errorLog().find(c.line));
  }
  EXPECT_EQ(0u, morphsSent());
  EXPECT_EQ(-2, drive->increaseSize({}, EnumPriorityLevel(1)).getReturn());
  EXPECT_EQ(0u, morphsSent());
}

TEST_F(QelMorphTest, MorphRequestsCarryStripeAndSizeInTheDrivesBlocks) {
  QelBasicLogicalDrive* drive = mirror();
  ASSERT_NE(nullptr, drive);
  // A mirror has no stripe, whatever the request names.
  LogicalDriveSpec same = request(1, {{0, 0}, {1, 0}}, 128, 0x8000);
  same.stripeSize = EnumStripeSize(8);
  drive->modify(same);
  ASSERT_EQ(1u, morphsSent());
  EXPECT_EQ(0u, recordU32(lastMorph().data(), kMorphChunk));

  // The new size is the first chunk's sectors in the request's block size.
  LogicalDriveSpec wide = request(1, {{0, 0}, {1, 0}}, 128, 1000, 4096);
  drive->modify(wide);
  ASSERT_EQ(2u, morphsSent());
  EXPECT_EQ(1000u, recordU64(lastMorph().data(), kMorphSize));  // 1000 x 4096 bytes

  // A capacity increase counts the chunk in the container's own blocks.
  drive->getInfo()->setU32(LDI_BLOCK_SIZE, 4096);
  std::vector<ChunkSpec> more{ChunkSpec(0, 2, holeStart(2), 0x1000, 0, EnumChunkType(0))};
  drive->increaseSize(more, EnumPriorityLevel(1));
  ASSERT_EQ(3u, morphsSent());
  EXPECT_EQ(0x1000u, recordU64(lastMorph().data(), kMorphSize));

  // A stripe change of a stripe set sends the chunk in blocks and nothing else.
  LogicalDriveSpec stripeSpec = request(0, {{4, 0}, {5, 0}});
  stripeSpec.initMethod = 4;
  const uint32_t striped = created(stripeSpec);
  rebuild();
  logicalDrive(striped)->setStripeSize(EnumStripeSize(8));
  ASSERT_EQ(4u, morphsSent());
  EXPECT_EQ(0u, recordU32(lastMorph().data(), 8));  // no devices
  EXPECT_EQ(8u * 1024 / 512, recordU32(lastMorph().data(), kMorphChunk));
}

TEST_F(QelMorphTest, ASnapshotPairIsMadeAndRemoved) {
  LogicalDriveSpec sourceSpec = request(1, {{0, 0}, {1, 0}});
  sourceSpec.initMethod = 4;
  const uint32_t source = created(sourceSpec);
  LogicalDriveSpec targetSpec = request(1, {{2, 0}, {3, 0}});
  targetSpec.initMethod = 4;
  const uint32_t target = created(targetSpec);
  // The mirrors' own builds have ended.
  sim_.locked([&] { sim_.controller(0).jobs().all().clear(); });
  rebuild();
  Addr targetAt(adapter_->getAddr2().getAdapterID());
  targetAt.setLogicalDriveID(target);

  adapter_->setFeature(FeatureEnum(25), 0);
  Addr nowhere(adapter_->getAddr2().getAdapterID());
  nowhere.setLogicalDriveID(60);
  EXPECT_EQ(-1, logicalDrive(source)->createSnapshot(nowhere, false).getReturn());
  adapter_->setFeature(FeatureEnum(25), 1);
  EXPECT_EQ(-2, logicalDrive(source)->createSnapshot(nowhere, false).getReturn());
  EXPECT_EQ(-2, logicalDrive(source)->removeSnapshot().getReturn());

  ASSERT_EQ(0, logicalDrive(source)->createSnapshot(targetAt, false).getReturn()) << errorLog();
  // The controller keeps the snapshot under the target's number, tied to
  // the source.
  ASSERT_NE(nullptr, simContainer(target));
  EXPECT_EQ(6u, simContainer(target)->type);  // read-only snapshot
  EXPECT_EQ(source, simContainer(target)->related[0]);

  // The tree's view of the pair: the snapshot drive names its source; with
  // the source in state 1 the relation is removed on the snapshot drive.
  rebuild();
  QelBasicLogicalDrive* copy = logicalDrive(target);
  ASSERT_NE(nullptr, copy);
  copy->snapshotType = 2;
  copy->snapshotPartnerID = source;
  logicalDrive(source)->snapshotType = 1;
  EXPECT_EQ(-2, logicalDrive(source)->createSnapshot(targetAt, false).getReturn());  // already related
  logicalDrive(source)->state = EnumLogicalDeviceState(1);
  ASSERT_EQ(0, copy->removeSnapshot().getReturn()) << errorLog();
  // The snapshot is gone (its storage may come back under the number).
  EXPECT_TRUE(simContainer(target) == nullptr || simContainer(target)->type != 6);

  // A snapshot drive whose source is missing cannot be released.
  copy->snapshotPartnerID = 60;
  EXPECT_EQ(-2, copy->removeSnapshot().getReturn());
}

}  // namespace
}  // namespace qeltest
