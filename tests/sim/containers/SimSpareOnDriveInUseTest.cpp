// A spare assignment (CT 41) sent raw, below the library: the controller
// refuses to make a drive that holds a logical drive's partition a spare,
// global or dedicated, and changes nothing; a drive that holds none becomes
// one.

#include <vector>

#include "tests/sim/containers/SimRichContainerTest.h"

namespace transporttest {
namespace spareinuse {

using L = SimRichLayout;

constexpr uint32_t kAssign = 41, kSpareDone = 82, kSpareRefused = 83;
constexpr uint32_t kGlobalWord = 0x80000000u, kOldGlobalWord = 99, kDedicated = 2;
constexpr uint32_t kMemberSlice = 0;  // a member of the RAID 5 and the mirror

class SimSpareOnDriveInUseTest : public SimRichContainerTest {
 protected:
  uint32_t assign(uint32_t container, uint32_t slice, uint32_t kind) {
    RawContainerCommand command;
    command.code = kAssign;
    command.words[0] = container;
    command.words[1] = slice;
    command.words[2] = kind;
    return command.send(sim_, ctx_.pCommContext->fd);
  }
  uint32_t globalWord() {
    const SimIdentity& id = sim_.controller(0).spec().identity;
    return id.supplement && (id.supplementFeatures & (1u << 4)) != 0 ? kGlobalWord : kOldGlobalWord;
  }
  std::vector<uint8_t> metadataOf(uint32_t slice) {
    for (SimDrive& d : sim_.controller(0).spec().drives) {
      if (d.slice == slice) return d.metadata.blocks[2];
    }
    return {};
  }
};

TEST_F(SimSpareOnDriveInUseTest, ADriveHoldingAPartitionIsRefusedAsSpareAndKeepsItsRecords) {
  SimFailoverSets& spares = sim_.controller(0).spec().failover;
  const SimFailoverSets before = spares;
  const std::vector<uint8_t> records = metadataOf(kMemberSlice);

  EXPECT_EQ(assign(globalWord(), kMemberSlice, 0), kSpareRefused) << "global";
  EXPECT_EQ(assign(L::uidOf(L::kSsdCache), kMemberSlice, kDedicated), kSpareRefused) << "dedicated to another";
  EXPECT_EQ(assign(L::uidOf(L::kRaid5), kMemberSlice, kDedicated), kSpareRefused) << "dedicated to its own";
  EXPECT_EQ(spares.global, before.global);
  EXPECT_EQ(spares.dedicated, before.dedicated);
  EXPECT_EQ(metadataOf(kMemberSlice), records) << "no failover entry written";

  // The sleeping drive holds no partition: once no container's spare, it
  // may become a global spare.
  spares.dedicated.clear();
  EXPECT_EQ(assign(globalWord(), L::kSleepingDrive, 0), kSpareDone);
}

}  // namespace spareinuse
}  // namespace transporttest
