// Container records, the online and offline logical-device lists and the
// lookups over them, on both kinds of controller.

#include "tests/rezapi/ContainerFixture.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/partitions/CtMissingContainers.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/vocabulary/RezStatus.h"

namespace adaptertest {
namespace {

// Sets up simulated controllers with partitions and containers and queries them through the open
// context. openController() comes before configure(), because the context and the simulated setup
// must both belong to the same index; 0 and 1 are the two kinds of controller. The lists and the
// partition table are cached in the context, so tests that alter the setup after a query call
// CT_InvalidateCache before asking again.
class ContainerListTest : public ContainerTest {
 protected:
  // Containers 0 (volume) and 3 (mirror) online; two offline containers that
  // both report number 3; container 5 missing (its partitions remain).
  void configure(int index) {
    SimContainerSetup& s = setup(index);
    fourSlices(s);
    s.tableSize = 8;
    // A partition is given by drive, start and length, then by its container's type, number,
    // member count and member index. Flag 1 marks it as running; the partition of container 5 is
    // left without it.
    put(s, 1, partition(0, 128, 872).primary(1, 0, 1, 0).flags(1));
    put(s, 2, partition(0, 2000, 1000).primary(2, 3, 2, 0).flags(1));
    put(s, 3, partition(1, 2000, 1000).primary(2, 3, 2, 1).flags(1));
    put(s, 4, partition(1, 128, 500).primary(1, 5, 1, 0));
    s.containers = {container(0, 0x100, 1), container(3, 0x300, 2)};
    SimContainer gone = container(5, 0x500, 1);
    gone.present = false;
    s.containers.push_back(gone);
    for (uint32_t uid : {0x900u, 0x901u}) {
      SimContainer off = container(3, uid, 1);
      off.offline = true;
      // Number 3 is also that of the online mirror, so neither offline container can keep it.
      off.offlineNumber = 3;
      s.containers.push_back(off);
    }
  }
};

TEST_F(ContainerListTest, OfflineContainersSharingANumberAreRenumbered) {
  openController(0);
  configure(0);
  ASSERT_EQ(1u, CT_UpdateContainerLists(ctx_));
  ASSERT_EQ(2u, CT_OnlineCount(ctx_));
  EXPECT_EQ(0u, CT_OnlineEntry(ctx_, 0));
  EXPECT_EQ(3u, CT_OnlineEntry(ctx_, 1));
  ASSERT_EQ(2u, CT_OfflineCount(ctx_));
  // With 0 and 3 taken online, the offline containers get the lowest free numbers, 1 and 2.
  // Lookups by handle answer these new numbers, as 0x901 shows.
  EXPECT_EQ(1u, LogDevInfo{CT_OfflineInfo(ctx_, 0)}.containerNum());
  EXPECT_EQ(2u, LogDevInfo{CT_OfflineInfo(ctx_, 1)}.containerNum());
  EXPECT_EQ(3u, CT_FindCtrNumFromHandle(ctx_, 0x300));
  EXPECT_EQ(2u, CT_FindCtrNumFromHandle(ctx_, 0x901));
  EXPECT_EQ(0xFFFFFFFFu, CT_FindCtrNumFromHandle(ctx_, 0x12345));
}

TEST_F(ContainerListTest, BothControllersFindContainersByNumberAndUid) {
  for (int index : {0, 1}) {
    SCOPED_TRACE(index);
    openController(index);
    configure(index);
    sim_.clearFibLog();
    cttype record;
    unsigned type = 0;
    ASSERT_EQ(1, CT_GetContainer(ctx_, 3, &record, &type));
    EXPECT_EQ(2u, type);
    EXPECT_EQ(2u, record.Entries());
    // The slots are partition table indexes, here the mirror's halves put at 2 and 3.
    EXPECT_EQ(2u, record.slot(0));
    EXPECT_EQ(3u, record.slot(1));
    // The size adds up both halves of 1000 blocks; it is not the 1000 blocks a mirror can hold.
    EXPECT_EQ(2000u * 512, CT_GetContainerSize(ctx_, 3));
    EXPECT_EQ(0, CT_GetContainer(ctx_, 4, &record, &type));
    // The older controller answers the record in its old form only.
    EXPECT_EQ(index == 1, sentCount(5) != 0);
    unsigned uid = 0;
    EXPECT_EQ(1, CTGetUid(ctx_, 3, &uid));
    EXPECT_EQ(0x300u, uid);
    // A missing container's uid comes through one of its partitions.
    EXPECT_EQ(1, CTGetUid(ctx_, 5, &uid));
    EXPECT_EQ(0x500u, uid);
    EXPECT_EQ(0, CTGetUid(ctx_, 9, &uid));
    EXPECT_EQ(index == 0 ? 1u : 31u, CT_UpdateContainerLists(ctx_));
    Partition first{};
    EXPECT_EQ(1u, CT_GetPartitionForContainer(ctx_, 3, 0, &first, 1));
    EXPECT_EQ(2000u, first.SS64());
    EXPECT_EQ(11u, CT_GetPartitionForContainer(ctx_, 4, 0, &first, 1));
    unsigned tree[4] = {};
    EXPECT_EQ(1u, GetContainerTree(ctx_, 3, tree));
    EXPECT_EQ(3u, tree[0]);
    // Closed inside the loop so that the next round can open the other controller; the pointer is
    // cleared so that the closed handle is not used again.
    RezCloseAdapter(handle_);
    handle_ = nullptr;
  }
}

TEST_F(ContainerListTest, ContainersOnContainersFormATreeOfAtMostTwoLevels) {
  openController(0);
  configure(0);
  SimContainerSetup& s = setup(0);
  // 7 is a stripe over mirror 3; 8 a volume over stripe 7.
  put(s, 5, partition(3, 0, 2000).primary(3, 7, 1, 0).flags(1));
  // Word 40 names the container that a partition lies on, 3 for this one and 7 for the next.
  s.table[5].u32(40, 3);
  put(s, 6, partition(7, 0, 2000).primary(1, 8, 1, 0).flags(1));
  s.table[6].u32(40, 7);
  s.containers.push_back(container(7, 0x700, 3));
  s.containers.push_back(container(8, 0x800, 1));
  unsigned tree[4] = {};
  ASSERT_EQ(2u, GetContainerTree(ctx_, 7, tree));
  // The tree is listed from the bottom up, with the container asked for last.
  EXPECT_EQ(3u, tree[0]);
  EXPECT_EQ(7u, tree[1]);
  Partition first{};
  EXPECT_EQ(1u, CT_GetPartitionForContainer(ctx_, 7, 0, &first, 1));
  // Stripe 7's own partition starts at 0, so a start of 2000 shows that the lookup went down to
  // the mirror's partition on a drive.
  EXPECT_EQ(2000u, first.SS64());
  // Volume 8 on stripe 7 on mirror 3 would be a third level, which is refused with status 107.
  EXPECT_EQ(107u, CT_GetPartitionForContainer(ctx_, 8, 0, &first, 1));
}

TEST_F(ContainerListTest, FreeNumbersSkipConfiguredAndMissingContainers) {
  openController(0);
  configure(0);
  EXPECT_EQ(1u, CT_GetNextFreeContainer(ctx_, 0, 1));
  // No container 1 is added to the setup, yet this partition naming it is enough to make the
  // number count as taken.
  put(setup(0), 5, partition(2, 128, 100).primary(1, 1, 1, 0));
  CT_InvalidateCache(ctx_);
  EXPECT_EQ(2u, CT_GetNextFreeContainer(ctx_, 0, 1));
  EXPECT_EQ(ctx_->generalInfo.maxContainerNumber(), CT_GetNextFreeContainer(ctx_, 1, 1));
  // Container 5 exists only through its partition, 3 is a real one, and 9 has neither.
  EXPECT_EQ(1, CT_PhantomOrRealExists(ctx_, 5, 0, 0));
  EXPECT_EQ(1, CT_PhantomOrRealExists(ctx_, 3, 0, 0));
  EXPECT_EQ(0, CT_PhantomOrRealExists(ctx_, 9, 0, 0));
}

// The level of a free-number search says whether partitions without a drive
// count; it is no uid: containers whose uid equals the level do not take
// every number.
TEST_F(ContainerListTest, TheLevelOfAFreeNumberSearchIsNoUid) {
  openController(0);
  configure(0);
  // Gives each container the uid 1, the same value as the last argument of the search below.
  for (SimContainer& c : setup(0).containers) c.uid = 1;
  CT_InvalidateCache(ctx_);
  EXPECT_EQ(1u, CT_GetNextFreeContainer(ctx_, 0, 1));
}

TEST_F(ContainerListTest, ThePartitionLimitCountsThisControllersPartitions) {
  openController(0);
  configure(0);
  // Four partitions owned here; the controller allows 128.
  EXPECT_NO_THROW(CT_CheckMaxNumberOfPartitions(ctx_, 124));
  try {
    CT_CheckMaxNumberOfPartitions(ctx_, 125);
    ADD_FAILURE() << "no status";
  } catch (REZ_STATUS status) {
    EXPECT_EQ(528u, status);
  }
}

TEST_F(ContainerListTest, PendingCachePoolContainersJoinTheListThatFindsThem) {
  openController(0);
  configure(0);
  // The controller must report this option for the cache pool list to be used.
  ctx_->generalInfo.setSupportedOptions3(ctx_->generalInfo.supportedOptions3() | (1u << 17));
  SimContainerSetup& s = setup(0);
  SimContainer pooled = container(12, 0xC00, 1);
  pooled.cachePoolMember = true;
  s.containers.push_back(pooled);
  // No container 40 exists, so only 12 joins the list and the online count becomes 3, not 4.
  s.cachePoolList = {12, 40};
  ASSERT_EQ(1u, CT_UpdateContainerLists(ctx_));
  ASSERT_EQ(3u, CT_OnlineCount(ctx_));
  EXPECT_EQ(12u, CT_OnlineEntry(ctx_, 2));
  EXPECT_EQ(2u, CT_OfflineCount(ctx_));
}

}  // namespace
}  // namespace adaptertest
