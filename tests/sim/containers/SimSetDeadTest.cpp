// The set-dead command (CT 72) sent raw to the simulated controller: its two
// words name one partition, by its container and the dead key the
// controller gave it, so failing one member of a container leaves the
// other members and every other container's partitions on the same drive
// as they were. With automatic failover on, the failed member is rebuilt
// onto a spare's free space, even on a spare that holds other logical
// drives, and never over them.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/support/SimFixture.h"
#include "tests/sim/containers/SimRawContainerCommand.h"
#include "sim/machine/SimFirmwareCodes.h"
#include "sim/scenarios/SimRichScenario.h"

namespace transporttest {
namespace setdead {

using L = SimRichLayout;

constexpr uint32_t kSetDead = 72, kAssignSpare = 41;
constexpr uint32_t kGlobal = 0x80000000u, kSpareRefused = 83;
constexpr uint64_t kMemberBlocks = 0x10000;
constexpr uint32_t kMarkedDead = 190, kNoSuchPartition = 191;
constexpr size_t kDeadKeyAt = 88;

class SimSetDeadTest : public SimTest {
 protected:
  SimSetDeadTest() : SimTest(simRichScenario(SimRichProfile::Classic)) {}
  void SetUp() override { openChannel(true); }

  std::vector<SimPartition>& table() { return sim_.controller(0).spec().containers.table; }
  uint32_t setDead(uint32_t container, uint32_t key) {
    RawContainerCommand command;
    command.code = kSetDead;
    command.words[0] = container;
    command.words[1] = key;
    return command.send(sim_, ctx_.pCommContext->fd);
  }
  uint32_t assignGlobalSpare(uint32_t slice) {
    RawContainerCommand command;
    command.code = kAssignSpare;
    command.words[0] = kGlobal;
    command.words[1] = slice;
    return command.send(sim_, ctx_.pCommContext->fd);
  }
  uint32_t keyOf(size_t index) { return recordU16(table()[index].bytes.data(), kDeadKeyAt); }
  // Table index of the partition of a container on a slice.
  size_t indexOf(uint32_t container, uint32_t slice) {
    for (size_t i = 1; i < table().size(); ++i) {
      if (table()[i].ownerId() != 0 && table()[i].primaryContainer() == container && table()[i].slice() == slice) return i;
    }
    ADD_FAILURE() << "no partition of container " << container << " on slice " << slice;
    return 0;
  }
};

TEST_F(SimSetDeadTest, EveryMemberOfAContainerHasItsOwnKey) {
  for (uint32_t container : {L::kRaid5, L::kRaid1, L::kMigrationSource, L::kSsdCache}) {
    SCOPED_TRACE(container);
    std::set<uint16_t> keys;
    for (const SimPartition& p : table()) {
      if (p.ownerId() != 0 && p.primaryContainer() == container) keys.insert(recordU16(p.bytes.data(), kDeadKeyAt));
    }
    EXPECT_GE(keys.size(), 2u);
    EXPECT_EQ(keys.count(0), 0u) << "a key of 0 is the word of a partition the controller never keyed";
  }
}

TEST_F(SimSetDeadTest, TheWordsNameOnePartitionAndNothingElseChanges) {
  sim_.controller(0).spec().containers.autoFailover = 0;
  struct Row {
    const char* what;
    uint32_t container;
    uint32_t slice;  // whose key is sent; kNoSlice: the key below
    uint32_t key;
    uint32_t answer;
  };
  constexpr uint32_t kNoSlice = ~0u;
  const Row rows[] = {
      {"the mirror's member on slice 1", L::kRaid1, 1, 0, kMarkedDead},
      {"the RAID 5's member on slice 1", L::kRaid5, 1, 0, kMarkedDead},
      {"a key the controller gave no partition", L::kRaid5, kNoSlice, 0, kNoSuchPartition},
      {"a container that does not exist", 9, kNoSlice, 1, kNoSuchPartition},
  };
  const SimControllerSpec original = sim_.controller(0).spec();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sim_.controller(0).spec() = original;
    size_t target = 0;
    uint32_t key = row.key;
    if (row.slice != kNoSlice) {
      target = indexOf(row.container, row.slice);
      key = recordU16(table()[target].bytes.data(), kDeadKeyAt);
    }
    EXPECT_EQ(setDead(row.container, key), row.answer);
    for (size_t i = 1; i < table().size(); ++i) {
      SCOPED_TRACE(i);
      const SimPartition& now = table()[i];
      const SimPartition& before = original.containers.table[i];
      const bool sameContainer = target != 0 && now.primaryContainer() == row.container && now.ownerId() != 0;
      EXPECT_EQ(now.word(112) & 1u, i == target ? 0u : (before.word(112) & 1u));
      // Every partition of the container records the dead member.
      const uint32_t mask = sameContainer ? 1u << table()[target].memberIndex() : 0u;
      EXPECT_EQ(now.deadMembers(), mask);
    }
  }
}

TEST_F(SimSetDeadTest, AMemberIsRebuiltIntoFreeSpaceOfASpareThatHoldsOtherLogicalDrives) {
  // Drive 0 holds a RAID 5 member and both halves of the migration; it
  // becomes a global spare beside the vanished one, for the RAID 1.
  constexpr uint32_t kSpare = 0;
  const uint64_t gapStart = kDataStart + kMemberBlocks;  // where the RAID 1 lies on its own drives
  struct Row {
    const char* what;
    bool fillTheGap;  // another logical drive takes the spare's one free stretch first
    bool rebuilt;
  } rows[] = {{"a spare with room", false, true}, {"a spare without room", true, false}};
  const SimControllerSpec original = sim_.controller(0).spec();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sim_.controller(0).spec() = original;
    sim_.controller(0).spec().containers.slices[kSpare].size = 4 * kMemberBlocks;
    if (row.fillTheGap) {
      table().push_back(SimPartition{}
                            .at(kSpare, gapStart, kMemberBlocks)
                            .owner(original.identity.serial[0], original.identity.serial[1])
                            .primary(1, 9, 1, 0)
                            .flags(1));
    }
    // The controller makes no drive in use a spare; the spare set is loaded
    // with the scenario instead, as a controller may have kept it.
    ASSERT_EQ(assignGlobalSpare(kSpare), kSpareRefused);
    sim_.controller(0).spec().failover.global.push_back(kSpare);
    const std::vector<SimPartition> before = table();
    const size_t failed = indexOf(L::kRaid1, 1);

    ASSERT_EQ(setDead(L::kRaid1, keyOf(failed)), kMarkedDead);
    const SimPartition& member = table()[failed];
    const auto& global = sim_.controller(0).spec().failover.global;
    const bool stillSpare = std::find(global.begin(), global.end(), kSpare) != global.end();
    EXPECT_EQ(stillSpare, !row.rebuilt);
    EXPECT_EQ(member.slice(), row.rebuilt ? kSpare : 1u);
    EXPECT_EQ(member.word(112) & 1u, row.rebuilt ? 1u : 0u);
    EXPECT_EQ(member.deadMembers(), row.rebuilt ? 0u : 1u << member.memberIndex());
    if (row.rebuilt) {
      EXPECT_EQ(member.quad(256), gapStart);
    }
    EXPECT_EQ(member.quad(264), kMemberBlocks);
    // No other partition moved.
    for (size_t i = 1; i < table().size(); ++i) {
      if (i == failed) continue;
      EXPECT_EQ(table()[i].quad(256), before[i].quad(256)) << i;
      EXPECT_EQ(table()[i].slice(), before[i].slice()) << i;
    }
  }
}

}  // namespace setdead
}  // namespace transporttest
