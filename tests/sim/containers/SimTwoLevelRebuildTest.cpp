// A leg member of a RAID 10 or RAID 50 marked dead raw (CT 72): the
// controller rebuilds it onto a spare dedicated to the two-level container
// the host sees before it takes a global one, and that spare leaves its
// sets.

#include <algorithm>
#include <vector>

#include "sim/machine/SimFirmwareCodes.h"
#include "tests/sim/containers/SimRawContainerCommand.h"
#include "tests/sim/containers/SimRawCreation.h"
#include "tests/support/SimDrivesOfSizes.h"
#include "tests/support/SimFixture.h"

namespace transporttest {
namespace twolevelrebuild {

// Builds a two-legged container on a simulated controller with raw commands, kills one leg member
// and reads the outcome straight from the controller's partition table and failover sets. The
// helpers share that one controller spec, so they work only in order: the container must exist
// before its uid or its leg members can be looked up. Each row starts again from a saved copy of
// the spec.
constexpr uint32_t kCreate = 237, kCreated = 112, kAssign = 41, kSpareDone = 82;
constexpr uint32_t kSetDead = 72, kMarkedDead = 190;
constexpr uint32_t kDedicated = 2, kGlobal = 0x80000000u;
constexpr size_t kDeadKeyAt = 88;
constexpr uint32_t kTopLevel = 1;

class SimTwoLevelRebuildTest : public SimTest {
 protected:
  // The RAID 50 row needs all eight: members on slices 0 to 5, the dedicated spare on 6 and the
  // global one on 7.
  SimTwoLevelRebuildTest() : SimTest(testsupport::arrayDrivesGrownTo(8)) {}
  void SetUp() override {
    openChannel(true);
    // Set before the test copies the spec, so restoring the copy for each row keeps it.
    sim_.controller(0).spec().containers.autoFailover = 4;
  }

  SimContainerSetup& setup() { return sim_.controller(0).spec().containers; }
  uint32_t send(uint32_t code, uint32_t w0, uint32_t w1 = 0, uint32_t w2 = 0, std::vector<uint8_t> payload = {}) {
    return RawContainerCommand::sendWords(sim_, ctx_.pCommContext->fd, code, w0, w1, w2, std::move(payload));
  }
  uint32_t uidOf(uint32_t number) {
    for (const SimContainer& c : setup().containers) {
      if (c.present && c.number == number) return c.uid;
    }
    // The failure is recorded without stopping the test, so the caller goes on with uid 0.
    ADD_FAILURE() << "no container " << number;
    return 0;
  }
  // Marks dead the leg member on the slice, through the leg's own number.
  uint32_t failLegMember(uint32_t slice) {
    for (const SimPartition& p : setup().table) {
      // A leg member names its leg as primary container and the two-level container as secondary.
      if (p.ownerId() != 0 && p.word(68) != 0 && p.secondaryContainer() == kTopLevel && p.slice() == slice) {
        return send(kSetDead, p.primaryContainer(), recordU16(p.bytes.data(), kDeadKeyAt));
      }
    }
    ADD_FAILURE() << "no leg member on slice " << slice;
    return 0;
  }
  // The slices of the two-level container's live leg members.
  std::vector<uint32_t> liveMembers() {
    std::vector<uint32_t> slices;
    for (const SimPartition& p : setup().table) {
      // Bit 0 of word 112 marks a live member; a dead one still in the table is skipped.
      if (p.ownerId() != 0 && p.word(68) != 0 && p.secondaryContainer() == kTopLevel && (p.word(112) & 1u) != 0) {
        slices.push_back(p.slice());
      }
    }
    // Table order need not follow slice order, and the expected lists are ascending.
    std::sort(slices.begin(), slices.end());
    return slices;
  }
};

TEST_F(SimTwoLevelRebuildTest, ALegIsRebuiltOntoTheSpareDedicatedToItsContainer) {
  struct Row {
    const char* what;
    uint8_t code;
    std::vector<uint32_t> targets;
    uint32_t spare;
    std::vector<uint32_t> rebuilt;
  };
  const Row rows[] = {
      {"RAID 10", kRaid10, {0, 1, 2, 3}, 6, {1, 2, 3, 6}},
      {"RAID 50", kRaid50, {0, 1, 2, 3, 4, 5}, 6, {1, 2, 3, 4, 5, 6}},
  };
  const SimControllerSpec original = sim_.controller(0).spec();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Drops the previous row's container and spares, so number 1 and slices 0 to 7 can be used
    // again.
    sim_.controller(0).spec() = original;
    Creation twoLevel;
    twoLevel.code = row.code;
    twoLevel.legs = 2;
    twoLevel.number = kTopLevel;
    twoLevel.targets = row.targets;
    ASSERT_EQ(send(kCreate, 0, 0, 0, twoLevel.payload()), kCreated);
    ASSERT_EQ(send(kAssign, uidOf(kTopLevel), row.spare, kDedicated), kSpareDone);
    // A competing candidate: had the rebuild taken it, RAID 10 would show 1, 2, 3, 7 instead of 1,
    // 2, 3, 6.
    ASSERT_EQ(send(kAssign, kGlobal, 7, 0), kSpareDone);

    ASSERT_EQ(failLegMember(0), kMarkedDead);
    EXPECT_EQ(liveMembers(), row.rebuilt);
    EXPECT_FALSE(sim_.controller(0).spec().failover.isSpare(row.spare));
    EXPECT_TRUE(sim_.controller(0).spec().failover.isGlobal(7)) << "the global spare stays";
  }
}

}  // namespace twolevelrebuild
}  // namespace transporttest
