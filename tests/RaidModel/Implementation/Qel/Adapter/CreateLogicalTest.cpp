// Logical-drive creation through the controller object: what the controller
// is sent and then holds, the mirror pairs of a hybrid RAID 10, and the
// requests refused before anything reaches the controller.

#include "tests/RaidModel/Implementation/Qel/ConfigChangeFixture.h"

namespace qeltest {
namespace {

// Sends creation requests through the controller object and checks three things: the raw command
// record, the state read back after rebuild(), and the answers to refused requests. The request()
// and created() helpers build a spec and submit it, and the recorded command then shows member
// order, level code and leg count. Tests that look at a new drive through adapter_ call rebuild()
// first. Refusal tests compare the number of logged requests before and after the call.
constexpr uint32_t kCreateLogicalDrive = 237;
// Segment i starts at byte 64 + 12 * i of the record, with a 32-bit target at offset 0 and a
// 64-bit start block at offset 4. Segment 2 thus begins at byte 88 and its start block at byte 92.
constexpr size_t kSegments = 64, kSegmentSize = 12;

class QelCreateLogicalTest : public ConfigChangeTest {
 protected:
  // The targets of the segments of the last single-command creation.
  std::vector<uint32_t> sentTargets() const {
    // Reads the segment count from the record itself, so a command with too few or too many
    // members shows up as a list of the wrong length. Only the low 16 bits of a target are kept.
    const std::vector<uint8_t> r = lastSent(kCreateLogicalDrive);
    std::vector<uint32_t> out;
    const uint16_t n = recordU16(r.data(), 30);
    for (uint16_t i = 0; i < n; ++i) out.push_back(recordU32(r.data() + kSegments + kSegmentSize * i, 0) & 0xFFFF);
    return out;
  }
  // Counts logged requests of every kind, so an unchanged number means that nothing at all was
  // sent, not just no creation command.
  size_t fibsSent() const { return sim_.fibLog().size(); }
};

// Follows one creation through the record sent, the list read back by rebuild() and the tree built
// by a second controller object. The members are given as 2, 0, 1 so that sorting them by device
// number anywhere on the way would be noticed.
TEST_F(QelCreateLogicalTest, Raid5OverThreeDrivesExistsAfterwardsWithItsMembersInOrder) {
  const uint32_t number = created(request(5, {{2, 0}, {0, 0}, {1, 0}}, 128, 1024, 4096));
  const std::vector<uint8_t> r = lastSent(kCreateLogicalDrive);
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(7, r[8]);  // the RAID 5 level code
  EXPECT_EQ((std::vector<uint32_t>{2, 0, 1}), sentTargets());
  for (uint32_t i = 0; i < 3; ++i) {
    // 524,288 bytes from the start, in 4,096-byte blocks.
    EXPECT_EQ(128u, recordU64(r.data() + kSegments + kSegmentSize * i, 4));
  }

  rebuild();
  const QelLogicalDriveInfo* info = adapter_->getLogicalInfoByContainerNum(number);
  ASSERT_NE(nullptr, info);
  ASSERT_EQ(3u, info->componentCount());
  const uint32_t targets[] = {2, 0, 1};
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(targets[k], recordU32(info->component(k), LDC_TARGET));
  EXPECT_EQ(EnumRaidLevel(5), getRaidLevelFromRez(reinterpret_cast<const REZ_CONTAINER_INFO_EXTND*>(info->bytes())));

  // The controller's own tree build shows it too, members in order.
  std::unique_ptr<QelAdapter> built = make(0);
  Ret ret;
  built->buildChildren(ret);
  LogicalDrive* drive = nullptr;
  for (LogicalDrive* d : built->logicalDriveList)
    if (d->getAddr2().getLogicalDriveID() == number) drive = d;
  ASSERT_NE(nullptr, drive);
  EXPECT_EQ(EnumRaidLevel(5), drive->getRaidLevel());
  for (uint32_t k = 0; k < 3; ++k) {
    ASSERT_NE(nullptr, drive->getHardDrive(k));
    EXPECT_EQ(targets[k], drive->getHardDrive(k)->getAddr2().getDeviceID());
  }
  // The drive looked at above belongs to this tree, so the tree is taken down only after the last
  // use of that pointer.
  built->deleteAllChildren();
}

// Groups alternate in the request: drives 1, 3 and 5 are in group 0 and drives 0, 2 and 4 in group
// 1. The segments must come out as 1, 3, 5, 0, 2, 4, one whole group after the other, because the
// record carries a leg count of two.
TEST_F(QelCreateLogicalTest, MembersGoInGroupOrderAndEachGroupIsALeg) {
  created(request(11, {{0, 1}, {1, 0}, {2, 1}, {3, 0}, {4, 1}, {5, 0}}));
  const std::vector<uint8_t> r = lastSent(kCreateLogicalDrive);
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(8, r[8]);                       // RAID 50
  EXPECT_EQ(2u, recordU16(r.data(), 28));   // two legs
  EXPECT_EQ((std::vector<uint32_t>{1, 3, 5, 0, 2, 4}), sentTargets());
}

TEST_F(QelCreateLogicalTest, TheOlderPathCreatesAContainerAndGivesItTheTaskPriority) {
  newPath(false);
  LogicalDriveSpec spec = request(0, {{0, 0}, {1, 0}, {2, 0}});
  spec.taskPriority = EnumPriorityLevel(1);
  // Without cache settings, which the older calls send as a further request.
  spec.readCacheSetting = spec.writeCacheSetting = 1;
  const uint32_t number = created(spec);
  // Shows that the older path was really taken; the drive would exist on the newer one as well.
  EXPECT_EQ(0u, sentCount(kCreateLogicalDrive));
  rebuild();
  const QelLogicalDriveInfo* info = adapter_->getLogicalInfoByContainerNum(number);
  ASSERT_NE(nullptr, info);
  EXPECT_EQ(3u, info->componentCount());
  // Priority 1 from the request comes back as a container delay of 50.
  EXPECT_EQ(50u, info->rezContainerDelay());
}

// Drives 1 and 5 are marked solid state, 2 and 4 stay rotating. The sort must give 1 and 2 as
// group 0 and 5 and 4 as group 1, with the solid-state drive first in each pair.
TEST_F(QelCreateLogicalTest, HybridSortPairsSolidStateWithRotatingDrives) {
  hardDrive(5)->nonSpinning = true;
  hardDrive(1)->nonSpinning = true;
  std::vector<ChunkSpec> chunks;
  for (uint32_t device : {5u, 4u, 1u, 2u}) chunks.emplace_back(0, device, 128, 100, 7, EnumChunkType(0));
  EXPECT_EQ(0, adapter_->sortChunkSpecForHybridRAID(chunks).getReturn());
  const std::pair<unsigned long, unsigned long> expected[] = {{1, 0}, {2, 0}, {5, 1}, {4, 1}};
  ASSERT_EQ(4u, chunks.size());
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(expected[i].first, chunks[i].deviceID) << i;
    EXPECT_EQ(expected[i].second, chunks[i].group) << i;
  }

  // An odd count is refused and left as it was.
  chunks.pop_back();
  // Copied before the call because the sort rearranges the caller's vector in place.
  const std::vector<ChunkSpec> before = chunks;
  const Ret odd = adapter_->sortChunkSpecForHybridRAID(chunks);
  EXPECT_EQ(-2, odd.getReturn());
  EXPECT_EQ(1, odd.getSignedReturn());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i].deviceID, chunks[i].deviceID);

  // A RAID 10 request is regrouped before it is sent; the caller's request
  // stays as it was given.
  const LogicalDriveSpec spec = request(9, {{5, 0}, {4, 0}, {1, 1}, {2, 1}});
  // The request has 5 and 4 as its first pair and 1 and 2 as its second; the regrouping puts the
  // pair 1 and 2 in front.
  created(spec);
  EXPECT_EQ((std::vector<uint32_t>{1, 2, 5, 4}), sentTargets());
  EXPECT_EQ(5u, spec.chunks[0].deviceID);
}

TEST_F(QelCreateLogicalTest, RaidVolumeJoinsTwoLogicalDrives) {
  const uint32_t first = created(request(0, {{0, 0}, {1, 0}}));
  const uint32_t second = created(request(0, {{2, 0}, {3, 0}}));
  // Reads the two new drives back into the controller object before they are named as members.
  rebuild();
  LogicalDriveSpec spec(EnumRaidLevel(14), EnumStripeSize(0), "joined");
  ChunkSpec a, b;
  // Members of a volume are named by logical drive number, not by device number as in the other
  // requests.
  a.setLogicalID(first);
  b.setLogicalID(second);
  spec.chunks = {a};
  // One member is too few. The later count of exactly one set-building command also shows that
  // this refused call sent none.
  const Ret tooFew = adapter_->createLogicalDrive(spec, false);
  EXPECT_EQ(-2, tooFew.getReturn());
  EXPECT_EQ(1, tooFew.getSignedReturn());
  spec.chunks = {a, b};
  EXPECT_EQ(0, adapter_->createLogicalDrive(spec, false).getReturn()) << errorLog();
  // One set-building command joined the two; the controller lists three.
  EXPECT_EQ(1u, sentCount(171) + sentCount(172));
  rebuild();
  // The two joined drives stay listed beside the new volume, which makes three entries.
  EXPECT_EQ(3u, adapter_->ldInfoList.size());
}

// The setup spoils one drive for each fault and the rows pick it by number: 3 is JBOD, 4 failed, 9
// has no attachment, 10 is dead and 11 is a spare. Drive 7 is the one expected not to be found.
TEST_F(QelCreateLogicalTest, BadRequestsAreRefusedBeforeAnythingIsSent) {
  // A drive the tree knows but the controller object has no attachment for.
  auto* bare = new QelHardDrive(adapter_.get(), channel_, 9, 0x200000);
  channel_->addChild(bare);
  hardDrive(3)->jbod = true;
  // Marks the failure in the controller's device record held by the attachment, while drive 10
  // below is dead by its state in the tree. The two are refused with different log lines.
  setRecordU32(hardDrive(4)->attachment()->deviceRecord.bytes, PDA_USAGE, 3);  // failed
  adapter_->setFeature(FeatureEnum(8), 0);                        // no RAID 6
  // A dedicated spare and a dead drive, as a tree shows them.
  auto* spare = new QelHardDrive(adapter_.get(), channel_, 11, 0x200000);
  channel_->addChild(spare);
  spare->setSpareTypeProperty(EnumSpareType(2));
  auto* dead = new QelHardDrive(adapter_.get(), channel_, 10, 0x200000);
  channel_->addChild(dead);
  dead->setStateProperty(EnumPhysicalDeviceState(2));

  struct Case {
    const char* what;
    LogicalDriveSpec spec;
    int code;
    // The value returned with the code. It can be the position of the member at fault, as 1 for
    // drive 7 in the list 0, 7, 2, the rejected block size 520, or the member count 2 of the
    // simple volume. Other rows expect 0 even when a later member is to blame, as with the JBOD
    // drive at position 2.
    int value;
    const char* line;
  };
  LogicalDriveSpec empty = request(5, {});
  LogicalDriveSpec oddBlocks = request(5, {{0, 0}, {1, 0}, {2, 0}}, 128, 100, 520);
  const Case cases[] = {
      {"empty", empty, -2, 0, "no valid members specified"},
      {"absent", request(5, {{0, 0}, {7, 0}, {2, 0}}), -2, 1, "member not found"},
      {"duplicate", request(5, {{0, 0}, {1, 0}, {0, 0}}), -2, 2, "member specified more than once"},
      {"no blocks", request(5, {{0, 0}, {1, 0}, {2, 0}}, 128, 0), -2, 0, "impossible member size"},
      {"past the end", request(5, {{0, 0}, {1, 0}, {2, 0}}, 0x1FFFFF, 2), -2, 0, "impossible member size"},
      {"discontiguous", request(5, {{0, 0}, {1, 2}, {2, 2}}), -2, 0, "discontiguous RAID group numbers"},
      {"block size", oddBlocks, -2, 520, "invalid block size"},
      {"no raid 6", request(16, {{0, 0}, {1, 0}, {2, 0}, {5, 0}}), -1, 0, "FeatRaid6"},
      {"jbod", request(5, {{0, 0}, {1, 0}, {3, 0}}), -2, 0, "JBOD configured drive specified as logical drive member"},
      {"simple volume", request(15, {{0, 0}, {1, 0}}), -2, 2, "Simple Volume member Count should be 1, specified %d"},
      {"failed member", request(5, {{0, 0}, {4, 0}, {2, 0}}), -2, 1, "invalid member state"},
      {"no attachment", request(5, {{0, 0}, {9, 0}, {2, 0}}), -2, 1, "HardDrive had no QEL attachment"},
      {"spare member", request(5, {{0, 0}, {1, 0}, {11, 0}}), -2, 2, "member drive is a hot spare"},
      {"dead member", request(0, {{10, 0}, {1, 0}}), -2, 0, "member drive is dead"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken anew for each row, so the comparison after the call covers that row's request only.
    const size_t before = fibsSent();
    const Ret ret = adapter_->createLogicalDrive(c.spec, false);
    EXPECT_EQ(c.code, ret.getReturn());
    EXPECT_EQ(c.value, ret.getSignedReturn());
    EXPECT_NE(std::string::npos, errorLog().find(c.line));
    EXPECT_EQ(before, fibsSent());
  }
  // Checked after the last row: no refused request may have left a container behind on the
  // controller.
  EXPECT_TRUE(sim_.controller(0).spec().containers.containers.empty());
}

// The flag that gets drive 3 refused as a RAID 5 member is accepted here, where a level 15 request
// names it as the single member. The record then carries level code 1.
TEST_F(QelCreateLogicalTest, AJbodDriveBecomesASimpleVolumeWithoutABuild) {
  hardDrive(3)->jbod = true;
  created(request(15, {{3, 0}}));
  const std::vector<uint8_t> r = lastSent(kCreateLogicalDrive);
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(1, r[8]);
}

}  // namespace
}  // namespace qeltest
