// A container destroyed by a raw CT 17 takes its dedicated spares with it:
// the drive leaves the spare sets and its failover entry is wiped, while the
// spares of other containers and the global ones stay.

#include <vector>

#include "tests/sim/containers/SimRichContainerTest.h"

namespace transporttest {
namespace deletionspares {

using L = SimRichLayout;

constexpr uint32_t kDedicatedMarker = 0x92755;

class SimDeletionReleasesSparesTest : public SimRichContainerTest {
 protected:
  bool carriesDedicatedEntry(uint32_t slice) {
    for (SimDrive& d : sim_.controller(0).spec().drives) {
      if (d.slice != slice) continue;
      const auto block = d.metadata.blocks.find(2);
      if (block == d.metadata.blocks.end()) return false;
      for (size_t at = 0; at + 8 <= block->second.size(); at += 8) {
        if (recordU32(block->second.data(), at) == kDedicatedMarker) return true;
      }
    }
    return false;
  }
};

TEST_F(SimDeletionReleasesSparesTest, TheDestroyedContainersDedicatedSpareIsFreedAndOthersStay) {
  SimFailoverSets& spares = sim_.controller(0).spec().failover;
  // The sleeping drive is the RAID 5's dedicated spare; it becomes the
  // mirror's too, each assignment with its failover entry on the drive.
  spares.dedicated[L::uidOf(L::kRaid1)] = {L::kSleepingDrive};
  for (SimDrive& d : sim_.controller(0).spec().drives) {
    if (d.slice != L::kSleepingDrive) continue;
    d.metadata.addFailoverEntry(kDedicatedMarker);
    d.metadata.addFailoverEntry(kDedicatedMarker);
  }
  const std::vector<uint32_t> global = spares.global;

  ASSERT_TRUE(carriesDedicatedEntry(L::kSleepingDrive));
  EXPECT_EQ(destroy(L::kRaid5), kDestroyed);
  EXPECT_EQ(spares.dedicated.count(L::uidOf(L::kRaid5)), 0u);
  EXPECT_EQ(spares.dedicated[L::uidOf(L::kRaid1)], std::vector<uint32_t>{L::kSleepingDrive});
  EXPECT_EQ(spares.global, global);
  // One entry per assignment: the mirror's is still on the drive.
  EXPECT_TRUE(carriesDedicatedEntry(L::kSleepingDrive));

  EXPECT_EQ(destroy(L::kRaid1), kDestroyed);
  EXPECT_TRUE(spares.dedicated.empty());
  EXPECT_FALSE(carriesDedicatedEntry(L::kSleepingDrive));
}

}  // namespace deletionspares
}  // namespace transporttest
