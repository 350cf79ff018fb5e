// Taking, removing and sizing snapshots, and their statistics.

#include <string.h>

#include "tests/rezapi/exports/ContainerOperationFixture.h"
#include "rezapi/os/host/FauxCtrPrep.h"
#include "rezapi/exports/containers/change/RezCtrChangeHooks.h"
#include "rezapi/vocabulary/RezGeneralInfo2.h"
#include "rezapi/exports/containers/change/RezSnapshot.h"
#include "sim/containers/SimJobs.h"

namespace adaptertest {
namespace {


// Takes snapshots through RezSnapshot and checks what the simulated controller is left with.
// Creation first moves the target's partitions to a hidden container number with command 21, then
// sends command 104, after which the target's number belongs to the snapshot, of type 6. Removal
// sends 105 and moves the partitions back, so the number is a volume again. Partition table entry
// 6 follows volume 3's partitions through these moves. Sizing and statistics fill the structure
// passed as result.
class SnapshotTest : public ContainerOperationTest {
 protected:
  void SetUp() override {
    operationLayout();
    // Bit 0 lets snapshots be created; without it creation answers 472. It is set in the
    // information held by the open handle's context, so operationLayout has to run first.
    ctx_->generalInfo.setU32(GI_SUPPORTED_OPTIONS, ctx_->generalInfo.supportedOptions() | 1u);
  }
  // The type behind result depends on op: REZ_SNAPSHOT_CREATED, REZ_SNAPSHOT_SIZE_PROPOSAL or
  // REZ_SNAPSHOT_STATISTICS. Operations on one container pass it as the source and 0 as the
  // target.
  unsigned snapshot(unsigned op, uint32_t source, uint32_t target, void* result = nullptr, unsigned chunk = 0) {
    const tag_REZ_CONTAINER s = id(source);
    const tag_REZ_CONTAINER t = id(target);
    return RezSnapshot(handle_, op, &s, &t, result, chunk);
  }
  std::vector<uint32_t> request104() const {
    std::vector<uint32_t> words;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command != 500 || r.ctCode != 104) continue;
      // Each match starts the list afresh, so the last command 104 in the log wins, and without
      // one the list stays empty.
      words.clear();
      for (size_t i = 0; i < 7; ++i) words.push_back(recordU32(r.bytes.data(), 64 + 4 * i));
    }
    return words;
  }
  // The number now holding the partitions that were volume 3's.
  uint32_t holderOfVolume3() {
    return setup(0).table[6].primaryContainer();
  }
};

TEST_F(SnapshotTest, CreateMovesTheTargetAwayAndRemoveBringsItBack) {
  REZ_SNAPSHOT_CREATED created{};
  ASSERT_EQ(1u, snapshot(REZ_SO_CREATE_COW, 0, 3, &created));
  const uint32_t hidden = holderOfVolume3();
  EXPECT_GE(hidden, ctx_->generalInfo.containerNumberLimit());
  // The first three words are the source, the number the snapshot takes and the hidden number of
  // the moved partitions.
  EXPECT_EQ((std::vector<uint32_t>{0, 3, hidden, 1, 0, kSplitSignature, 0}), request104());
  ASSERT_NE(nullptr, simContainer(3));
  EXPECT_EQ(6u, simContainer(3)->type);
  EXPECT_EQ(3u, created.first.container);
  EXPECT_EQ(simContainer(3)->uid, created.first.uid);
  EXPECT_EQ(hidden, created.second.container);
  EXPECT_EQ(serial_, created.second.serialWord1);

  // A read-only snapshot is no source for another.
  EXPECT_EQ(143u, snapshot(REZ_SO_CREATE, 3, 0));

  ASSERT_EQ(1u, snapshot(REZ_SO_REMOVE, 3, 0));
  EXPECT_EQ(3u, holderOfVolume3());
  ASSERT_NE(nullptr, simContainer(3));
  EXPECT_EQ(1u, simContainer(3)->type);
  EXPECT_EQ(1u, simContainer(3)->fileSystemErasures);  // the snapshot's file system is gone
  EXPECT_EQ(nullptr, simContainer(hidden));
  EXPECT_EQ(0u, simContainer(0)->related[0]);
}

TEST_F(SnapshotTest, ARunningTaskBlocksOnlyTheNormalRemoval) {
  ASSERT_EQ(1u, snapshot(REZ_SO_CREATE, 0, 3));
  SimJob scrub;
  scrub.type = 105;
  scrub.target = 3;
  scrub.total = 100;
  sim_.controller(0).jobs().add(scrub);
  EXPECT_EQ(145u, snapshot(REZ_SO_REMOVE, 3, 0));
  EXPECT_EQ(6u, simContainer(3)->type);
  ASSERT_EQ(1u, snapshot(REZ_SO_REMOVE_FORCED, 3, 0));
  EXPECT_EQ(1u, simContainer(3)->type);
}

TEST_F(SnapshotTest, WithoutItsHiddenContainerTheSnapshotLeavesNothingToMoveBack) {
  ASSERT_EQ(1u, snapshot(REZ_SO_CREATE, 0, 3));
  const uint32_t hidden = holderOfVolume3();
  // The partition table still names the hidden number, but its container is gone, so the removal
  // has no partner to move back.
  simContainer(hidden)->present = false;
  sim_.clearFibLog();
  ASSERT_EQ(1u, snapshot(REZ_SO_REMOVE, 3, 0));
  EXPECT_EQ(1u, sentCount(105));
  EXPECT_EQ(0u, sentCount(21));
  bool reconfigured = false;  // the controller re-reads its configuration
  for (const SimFibRecord& r : sim_.fibLog()) reconfigured |= r.command == 500 && r.ctCode == 34 && r.p[0] == 1;
  EXPECT_TRUE(reconfigured);
  EXPECT_EQ(nullptr, simContainer(3));
}

TEST_F(SnapshotTest, AFailedSnapshotCommandMovesTheTargetBack) {
  // The move comes before command 104, so when that command fails the target has already left its
  // number and must be fetched back.
  answerOnce(104, 250);
  EXPECT_EQ(190u, snapshot(REZ_SO_CREATE, 0, 3));
  EXPECT_EQ(3u, holderOfVolume3());
  EXPECT_EQ(1u, simContainer(3)->type);
  EXPECT_EQ(2u, sentCount(21));  // there and back
}

TEST_F(SnapshotTest, CreationRefusals) {
  const uint32_t options = ctx_->generalInfo.supportedOptions();
  ctx_->generalInfo.setU32(GI_SUPPORTED_OPTIONS, options & ~1u);
  sim_.clearFibLog();
  EXPECT_EQ(472u, snapshot(REZ_SO_CREATE, 0, 3));
  EXPECT_TRUE(sentCodes().empty());
  ctx_->generalInfo.setU32(GI_SUPPORTED_OPTIONS, options);

  const tag_REZ_CONTAINER source = id(0);
  const tag_REZ_CONTAINER elsewhere{3, 0, serial_ + 1};
  EXPECT_EQ(509u, RezSnapshot(handle_, REZ_SO_CREATE, &source, &elsewhere, nullptr, 0));
  EXPECT_EQ(7u, RezSnapshot(handle_, REZ_SO_CREATE, &source, nullptr, nullptr, 0));

  // No hidden number left: the target stays where it is.
  const uint32_t limit = ctx_->generalInfo.containerNumberLimit();
  // Hidden numbers run from the limit up to the highest container number, so a limit one above
  // that leaves none.
  ctx_->generalInfo.setContainerNumberLimit(ctx_->generalInfo.maxContainerNumber() + 1);
  sim_.clearFibLog();
  EXPECT_EQ(388u, snapshot(REZ_SO_CREATE, 0, 3));
  EXPECT_EQ(0u, sentCount(21));

  // The host has the target open: nothing moves.
  ctx_->generalInfo.setContainerNumberLimit(limit);
  FAOS_CTR_REMOVE_BASE* record = nullptr;  // a look at the host, which finds the target's disk
  ASSERT_EQ(1u, RezPrepareCtrForRemoval(handle_, 3, 0, 0, &record));
  faos_FreeCtrRemoveRecord(record);
  ASSERT_NE(nullptr, hostDisk(3));
  hostDisk(3)->open = true;
  sim_.clearFibLog();
  EXPECT_EQ(480u, snapshot(REZ_SO_CREATE, 0, 3));
  EXPECT_EQ(0u, sentCount(21) + sentCount(104));
  hostDisk(3)->open = false;

  EXPECT_EQ(185u, snapshot(REZ_SO_REMOVE, 0, 0));
  EXPECT_EQ(92u, snapshot(9, 0, 3));
}

TEST_F(SnapshotTest, SizeProposal) {
  REZ_SNAPSHOT_SIZE_PROPOSAL proposal{};
  EXPECT_EQ(26u, snapshot(REZ_SO_PROPOSE_SIZE, 0, 0, &proposal, 0));
  EXPECT_EQ(7u, snapshot(REZ_SO_PROPOSE_SIZE, 0, 0, nullptr, 65536));
  // 872 blocks in 64 KiB chunks: 6 chunks, a one-block map.
  ASSERT_EQ(1u, snapshot(REZ_SO_PROPOSE_SIZE, 0, 0, &proposal, 65536));
  EXPECT_EQ(0xA00000u, proposal.minimumSize);
  EXPECT_EQ((872u + 8 + 1) * 512, proposal.proposedSize);
  // The proposal is 8192 bytes although 65536 was asked for: the volume's size decides the chunk,
  // as the cases below show.
  EXPECT_EQ(16u * 512, proposal.proposedChunk);

  struct Case {
    uint64_t blocks;
    unsigned status;
    uint32_t chunk;
  };
  // In 512-byte blocks these are 4 GiB, one block more, 128 GiB, 1 TiB and 2 TiB. Just past 4 GiB
  // the chunk doubles from 8192 to 16384, and 2^32 blocks are refused with no chunk proposed.
  const Case cases[] = {{0x800000, 1, 8192},      {0x800001, 1, 16384},   {0x10000000, 1, 32768},
                        {0x80000000ull, 1, 65536}, {0x100000000ull, 7, 0}};
  for (const Case& c : cases) {
    simContainer(2)->blocks = c.blocks;
    proposal = {};
    EXPECT_EQ(c.status, snapshot(REZ_SO_PROPOSE_SIZE, 2, 0, &proposal, 65536)) << c.blocks;
    EXPECT_EQ(c.chunk, proposal.proposedChunk) << c.blocks;
  }
}

TEST_F(SnapshotTest, Statistics) {
  ASSERT_EQ(1u, snapshot(REZ_SO_CREATE, 0, 3));
  REZ_SNAPSHOT_STATISTICS stats{};
  EXPECT_EQ(185u, snapshot(REZ_SO_STATISTICS, 0, 0, &stats));
  EXPECT_EQ(218u, snapshot(REZ_SO_STATISTICS, 3, 0, &stats));  // w1 0: dead

  unsigned char* info = simContainer(3)->snapshotInfo.data();
  // Word w holds the value w, so each expected figure tells which words it came from: 4 * 1000 / 3
  // = 1333 is word 4 over word 3 in thousandths.
  for (uint32_t w = 0; w < 18; ++w) setRecordU32(info, 4 * w, w);
  ASSERT_EQ(1u, snapshot(REZ_SO_STATISTICS, 3, 0, &stats));
  EXPECT_EQ((std::vector<uint32_t>{2, 4 * 1000 / 3, 6 + 7 + 8, 9, 10 + 11, 12, 13, 14, 15, 16}),
            std::vector<uint32_t>(stats.words, stats.words + 10));
  // The 64-bit counters, when given, decide the ratio.
  setRecordU64(info, 4 * 18, 4000);
  setRecordU64(info, 4 * 20, 1000);
  ASSERT_EQ(1u, snapshot(REZ_SO_STATISTICS, 3, 0, &stats));
  // 1000 * 1000 / 4000 = 250: the counter at word 20 over the one at word 18.
  EXPECT_EQ(250u, stats.words[1]);
}

}  // namespace
}  // namespace adaptertest
