// Deleting a volume of the tiering adapter's tree: a cached drive's volume
// takes its internal pool with it, once the driver has let the volume go.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/RaidModel/Implementation/Harnoke/AdapterOpsFixture.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltChunk.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"

using namespace zelt;

namespace {

// The seeded driver plus a cached drive: internal pool 11 over device 7 and
// volume 21 over it and the SSD pool 10.
std::string driverWithCachedDrive() {
  // The records must agree with each other: 8388608 sectors in chunks of 2048 make the 4096 chunks
  // drawn from pool 11, and 1048576 sectors make the 512 drawn from pool 10. Pool 11 is used up
  // completely by volume 21.
  return std::string(kSeededDriver) +
         "pool id=11 name=\"InternalPool0\" description=\"\" status=1 capacity=8388608 used=8388608 chunk=2048 "
         "level=3 flags=0x10\n"
         "member pool=11 serial=\"SER-7\" first=0 last=8388607 ranges=1\n"
         "volume id=21 name=\"cached\" description=\"\" capacity=8388608 features=0x220 state=1 knob=2\n"
         "source volume=21 pool=11 maxchunks=4096 used=8388608\n"
         "source volume=21 pool=10 maxchunks=512 used=1048576\n";
}

// A built adapter owns its tree only through the caller.
struct TreeDeleter {
  // The children go first, while the adapter is still alive; deleting the adapter alone would
  // leave them behind.
  void operator()(ZeltAdapter* adapter) const {
    adapter->deleteAllChildren();
    delete adapter;
  }
};
using BuiltAdapter = std::unique_ptr<ZeltAdapter, TreeDeleter>;

// The returned pointer is borrowed from the tree and ends with it. Null means that no volume has
// this id.
ZeltVirtualVolume* volumeOf(ZeltAdapter& adapter, uint32_t id) {
  FilterCollection volumes(&adapter);
  volumes.apply("VirtualVolume", false);
  for (unsigned long i = 0; i < volumes.size(); ++i) {
    auto* volume = static_cast<ZeltVirtualVolume*>(volumes.elementAt(static_cast<int>(i)));
    if (volume->getVirtualVolumeID() == id) return volume;
  }
  return nullptr;
}

}  // namespace

TEST_F(ZeltAdapterOpsTest, DeletingAVolumeDeletesItsInternalPoolOnlyAfterTheVolume) {
  struct DeletionRow {
    const char* name;
    uint32_t volumeId;
    std::vector<std::array<uint32_t, 2>> statusFaults;  // code, status
    bool throughBase;
    int expected;
    std::vector<std::array<uint32_t, 2>> sent;  // code, object id
    bool internalPoolLeft;
  };
  // The pool request follows only a successful volume deletion, so a volume that the driver keeps
  // also keeps its internal pool. In the last row the volume is already gone when the pool is
  // refused, and the caller gets the pool's status, 4.
  const DeletionRow rows[] = {
      {"an id the tree does not know", 99, {}, false, JOV_STATUS_INVALID_DEVICE, {}, true},
      {"a tiered volume", 20, {}, false, 0, {{0x100B, 20}}, true},
      {"a cached volume", 21, {}, false, 0, {{0x100B, 21}, {0x1008, 11}}, false},
      {"a cached volume through the base slot", 21, {}, true, 0, {{0x100B, 21}, {0x1008, 11}}, false},
      {"a volume the driver keeps", 21, {{0x100B, 6}}, false, 6, {{0x100B, 21}}, true},
      {"an internal pool the driver keeps", 21, {{0x1008, 4}}, false, 4, {{0x100B, 21}, {0x1008, 11}}, true},
  };
  for (const DeletionRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The driver is seeded anew because a row may delete volume 21 and pool 11.
    seed(driverWithCachedDrive());
    BuiltAdapter adapter(ZeltAdapter::build());
    ASSERT_NE(adapter, nullptr);
    ASSERT_NE(volumeOf(*adapter, 21), nullptr);
    // The internal pool is deleted only for a cache volume, so a wrongly built tree would make the
    // rows meaningless; the test stops here in that case.
    ASSERT_TRUE(volumeOf(*adapter, 21)->isDataCacheVolume());
    for (const auto& fault : row.statusFaults) ASSERT_EQ(jovsim_fault(fault[0], JOVSIM_FAULT_STATUS, fault[1], 0), 0);

    long mark = journalRows();
    // The base slot takes just the id, while the adapter's own overload is also given the adapter
    // to work on. Both must lead to the same requests.
    Adapter* base = adapter.get();
    Ret result = row.throughBase ? base->deleteVirtualVolume(row.volumeId)
                                 : adapter->deleteVirtualVolume(adapter.get(), row.volumeId);
    EXPECT_EQ(result.getReturn(), row.expected);
    std::vector<std::array<uint32_t, 2>> sent;
    for (const SentRequest& request : sentSince(mark)) sent.push_back({request.entry.code, request.entry.objectId});
    EXPECT_EQ(sent, row.sent);
    EXPECT_EQ(driverHasPool(11), row.internalPoolLeft);
    EXPECT_TRUE(driverHasPool(10)) << "a pool the cache volume only drew from stays";
  }
}

TEST_F(ZeltAdapterOpsTest, AVolumeChunkWithoutProviderFailsTheDeletion) {
  seed(driverWithCachedDrive());
  BuiltAdapter adapter(ZeltAdapter::build());
  ASSERT_NE(adapter, nullptr);
  // The added chunk names no provider, so the search for the internal pool cannot be completed.
  volumeOf(*adapter, 21)->addChild(new ZeltChunk, 0);
  long mark = journalRows();
  // The failure shows up only after the driver has deleted the volume, so an answer of 1 does not
  // mean that the volume still exists.
  EXPECT_EQ(adapter->deleteVirtualVolume(adapter.get(), 21).getReturn(), 1);
  EXPECT_EQ(codesOf(sentSince(mark)), (std::vector<uint32_t>{0x100B})) << "the volume went; its pool was not reached";
}
