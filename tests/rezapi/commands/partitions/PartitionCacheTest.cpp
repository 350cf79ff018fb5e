// The sorted partition list and the partition cache against the simulated
// firmware: layout, free space, confirmation, the fallback chain of older
// controllers, retries on duplicates, stale marks and the uid cache.

#include <stdlib.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "tests/rezapi/ContainerFixture.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/exports/containers/info/RezPartitionCacheExports.h"

namespace adaptertest {
namespace {

class PartitionCacheTest : public ContainerTest {
 protected:
  // Container 0 (volume, uid 0x100) at 128-999 on slice 0; container 3
  // (mirror, uid 0x300) at 2000-2999 on slices 0 and 1; on slice 2 only a
  // drive's own entry at 128-999, and one from a later configuration; on the
  // drive without cookie an in-memory partition at 2000.
  void layOut(int index) {
    SimContainerSetup& s = setup(index);
    fourSlices(s);
    s.tableSize = 8;
    SimPartition volume = partition(0, 128, 872).primary(1, 0, 1, 0).flags(1);
    SimPartition mirrorA = partition(0, 2000, 1000).primary(2, 3, 2, 0).flags(1);
    SimPartition mirrorB = partition(1, 2000, 1000).primary(2, 3, 2, 1).flags(1);
    put(s, 1, volume);
    put(s, 2, mirrorA);
    put(s, 3, mirrorB);
    put(s, 4, partition(3, 2000, 500).primary(1, 6, 1, 0).flags(1));
    // A container built on container 0 (its partition starts at sector 0).
    put(s, 5, partition(0, 0, 600).primary(3, 7, 1, 0).flags(1));
    s.slices[0].onDisk = {volume, mirrorA};
    s.slices[2].onDisk = {partition(2, 128, 872).primary(1, 9, 1, 0), partition(2, 1000, 100).age(99)};
    s.containers = {container(0, 0x100, 1), container(3, 0x300, 2), container(6, 0x600, 1), container(7, 0x700, 3)};
    // The drives changed after the open: read the device configuration again.
    ctx_->GetQelIoConfig();
  }
  std::vector<ListEntry> expected(int index) {
    auto h = [&](uint32_t slice) { return handleOfSlice(index, slice); };
    return {
        {h(0), 128, 872, PCE_CONFIRMED},  {h(0), 1000, 1000, PCE_FREE}, {h(0), 2000, 1000, PCE_CONFIRMED},
        {h(0), 3000, 1000, PCE_FREE},     {h(1), 128, 1872, PCE_FREE},  {h(1), 2000, 1000, PCE_IN_MEMORY},
        {h(1), 3000, 1000, PCE_FREE},     {h(2), 128, 872, PCE_ON_DISK}, {h(2), 1000, 3000, PCE_FREE},
        {h(3), 128, 1872, PCE_FREE_NO_MBR}, {0, 0, 600, PCE_ON_CONTAINER},
    };
  }
};

TEST_F(PartitionCacheTest, BothControllersListDrivesSectorBySectorWithTheirFreeSpace) {
  for (int index : {0, 1}) {
    SCOPED_TRACE(index);
    openController(index);
    layOut(index);
    unsigned count = 0;
    REZ_PARTITION_CACHE_ELEMENT* list = nullptr;
    ASSERT_EQ(1u, RezGetSortedPartitionList(handle_, &count, &list));
    EXPECT_EQ(expected(index), entriesOf(list, count));
    for (unsigned i = 0; i < count; ++i) EXPECT_EQ(0xFFFFFFFFu, list[i].word576());
    free(list);
    RezCloseAdapter(handle_);
    handle_ = nullptr;
  }
}

TEST_F(PartitionCacheTest, OlderControllersAreReadWithTheShortEntries) {
  openController(1);
  layOut(1);
  sim_.clearFibLog();
  unsigned count = 0;
  REZ_PARTITION_CACHE_ELEMENT* list = nullptr;
  ASSERT_EQ(1u, RezGetSortedPartitionList(handle_, &count, &list));
  EXPECT_EQ(1u, sentCount(212));
  EXPECT_EQ(1u, sentCount(198));
  EXPECT_EQ(1u, sentCount(85));
  // Two drives have entries in their own tables.
  EXPECT_EQ(2u, sentCount(214));
  EXPECT_EQ(2u, sentCount(200));
  EXPECT_EQ(2u, sentCount(86));
  for (unsigned i = 0; i < count; ++i) {
    const unsigned char* tail = list[i].partition.bytes + PARTITION_SIZE_OLD;
    for (unsigned b = 0; b < 256 - PARTITION_SIZE_OLD; ++b) ASSERT_EQ(0, tail[b]);
  }
  free(list);
  Partition one{};
  ASSERT_EQ(1u, CT_GetPartitionInMemory(ctx_, 2, &one));
  EXPECT_EQ(2000u, one.SS64());
  EXPECT_EQ(1000u, one.SC64());
  EXPECT_EQ(3u, sim_.fibLog().back().ctCode);
}

TEST_F(PartitionCacheTest, TwoInMemoryPartitionsInOnePlaceAreRetriedFiveTimesThenMerged) {
  openController(0);
  layOut(0);
  put(setup(0), 6, partition(1, 2000, 1000).primary(2, 4, 2, 1).flags(1));
  sim_.clearFibLog();
  unsigned count = 0;
  REZ_PARTITION_CACHE_ELEMENT* list = CT_GetSortedPartitionList(ctx_, &count, 0);
  EXPECT_EQ(6u, sentCount(212));
  const std::vector<ListEntry> entries = entriesOf(list, count);
  EXPECT_EQ((ListEntry{handleOfSlice(0, 1), 2000, 1000, PCE_CONFIRMED}), entries.at(5));
  free(list);
}

TEST_F(PartitionCacheTest, ACacheIsRebuiltOnlyAfterAChangeMarksItStale) {
  openController(0);
  layOut(0);
  sim_.clearFibLog();
  ASSERT_EQ(1u, RezForcePartitionCacheUpdate(handle_));
  EXPECT_EQ(1u, sentCount(212));
  EXPECT_EQ(0x300u, CT_CachedUid(ctx_, 3));
  EXPECT_EQ(0x100u, CT_CachedUid(ctx_, 0));
  CT_UpdateCache(ctx_);
  EXPECT_EQ(1u, sentCount(212));

  CT_DestroyContainer(ctx_, 3, 0, 0);
  CT_UpdateCache(ctx_);
  EXPECT_EQ(2u, sentCount(212));
  const REZ_PARTITION_CACHE* cache = ctx_->pPartitionCache;
  for (uint32_t i = 0; i < cache->count; ++i) {
    const REZ_PARTITION_CACHE_ELEMENT& e = cache->elements[i];
    if (e.kind() == PCE_IN_MEMORY || e.kind() == PCE_CONFIRMED) { EXPECT_NE(3, e.partition.PrimaryContainer()); }
  }
  EXPECT_EQ(0u, CT_CachedUid(ctx_, 3));
}

TEST_F(PartitionCacheTest, AFailedReadLeavesTheCacheStaleAndEmpty) {
  openController(0);
  layOut(0);
  SimScript refuse;
  refuse.r[0] = 203;
  refuse.once = true;
  sim_.controller(0).engine().script(212, refuse);
  EXPECT_EQ(39u, RezForcePartitionCacheUpdate(handle_));
  EXPECT_EQ(0u, ctx_->pPartitionCache->valid.load());
  EXPECT_EQ(nullptr, ctx_->pPartitionCache->elements);
  EXPECT_EQ(1u, RezForcePartitionCacheUpdate(handle_));
  EXPECT_EQ(expected(0).size(), ctx_->pPartitionCache->count);
}

TEST_F(PartitionCacheTest, ControllerCountsPastTheirRecordsAreBounded) {
  openController(0);
  layOut(0);
  // The drive claims far more entries than its table holds and the table
  // size is absurd: the list is still built from what was sent.
  SimScript mbr;
  mbr.r[0] = 132;
  mbr.data.assign(48, 0);
  setRecordU32(mbr.data.data(), 0, 0x21956);
  setRecordU32(mbr.data.data(), 4, 0xFFFFFFF0u);
  mbr.p0 = 2;
  sim_.controller(0).engine().script(15, mbr);
  unsigned count = 0;
  REZ_PARTITION_CACHE_ELEMENT* list = CT_GetSortedPartitionList(ctx_, &count, 0);
  EXPECT_EQ(expected(0), entriesOf(list, count));
  free(list);
}

}  // namespace
}  // namespace adaptertest

namespace adaptertest {
namespace {

// A close that arrives while another thread rebuilds the cache waits for the
// rebuild to leave the context, then frees the cache.
TEST_F(PartitionCacheTest, ACloseWaitsForARebuildInsideTheContext) {
  openController(0);
  layOut(0);
  std::promise<void> inside;
  std::promise<void> proceed;
  std::shared_future<void> go = proceed.get_future().share();
  SimContainerEngine& engine = sim_.controller(0).engine();
  bool first = true;
  // The table read blocks until the close is on its way.
  engine.addHandler(2, 212, [&](const SimCtRequest&, SimCtReply& reply) {
    if (first) {
      first = false;
      inside.set_value();
      go.wait();
    }
    reply.r[0] = 202;
    reply.data.assign(8 * 420, 0);
  });
  std::thread rebuild([&] { EXPECT_EQ(1u, RezForcePartitionCacheUpdate(handle_)); });
  inside.get_future().wait();
  void* handle = handle_;
  handle_ = nullptr;
  std::thread close([&] { EXPECT_EQ(1u, RezCloseAdapter(handle)); });
  usleep(20000);
  proceed.set_value();
  rebuild.join();
  close.join();
  EXPECT_EQ(9u, RezForcePartitionCacheUpdate(handle));
}

}  // namespace
}  // namespace adaptertest
