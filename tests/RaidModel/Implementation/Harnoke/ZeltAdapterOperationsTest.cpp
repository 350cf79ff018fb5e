// The tiering adapter's pool, volume, cached-drive, statistics and event
// operations, judged by the simulated driver's journal and state.
#include <string.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "tests/RaidModel/Implementation/Harnoke/AdapterOpsFixture.h"
#include "RaidLib/Util/StorEventCollection.h"
#include "RaidLib/Util/VirtualVolumeSpec.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"

using namespace zelt;

namespace {

constexpr uint32_t kSsdPoolId = 10;  // the seeded driver's pool over devices 1 and 2
// Volume 20 lives in the seeded driver, not in the tree of a default-constructed adapter.
// Operations that send the id straight to the driver therefore work on it here, while a deletion,
// which looks in the tree first, does not find it.
constexpr uint32_t kTieredVolumeId = 20;

// The single source supplies the whole capacity, so the request is consistent for one pool. Tests
// that need a second source, or none, change numValidPools and vdSources themselves afterwards.
VirtualVolumeSpec tieredVolumeOver(uint32_t poolId, uint64_t sectors) {
  VirtualVolumeSpec spec = volumeSpec();
  strncpy(spec.name, "made volume", sizeof spec.name);
  spec.capacity = sectors;
  spec.numValidPools = 1;
  spec.vdSources[0].tierID = poolId;
  spec.vdSources[0].usedSize = sectors;
  return spec;
}

}  // namespace

// Both pool operations rewrite tierLevel in the caller's record before sending it. A record passed
// twice is therefore translated twice: level 0 becomes 1 on the first call and 3 on the second.
// This is why the test makes a fresh record for each call.
TEST_F(ZeltAdapterOpsTest, PoolLevelsAreTranslatedForTheDriver) {
  struct LevelRow {
    uint32_t callerLevel;
    uint8_t driverLevel;  // sent, and left in the caller's record
    int createResult;     // the driver knows levels 1 and 3 only; any refusal folds into 1
    int modifyResult;
  };
  // Level 2 has no translation and goes out unchanged, and the driver refuses it. The two
  // operations report that refusal differently: creation answers 1, modification hands back the
  // driver's own status.
  const LevelRow rows[] = {{0, 1, 0, 0}, {1, 3, 0, 0}, {2, 2, 1, JOV_STATUS_BAD_PARAMETERS}};
  for (const LevelRow& row : rows) {
    SCOPED_TRACE("caller level " + std::to_string(row.callerLevel));
    // Each row needs a newly seeded driver, because a successful creation takes device 7 and the
    // driver refuses a device that is already in a pool.
    seed(kSeededDriver);
    ZeltAdapter adapter;
    VirtualPoolSpec created = adapterPoolSpec("new pool", {7}, 8388608);
    created.tierLevel = row.callerLevel;
    EXPECT_EQ(adapter.createVirtualPool(created).getReturn(), row.createResult);
    EXPECT_EQ(created.tierLevel, row.driverLevel);
    std::vector<uint8_t> request = lastRequest();
    // The size is asserted before raw offsets are read: the level sits at 0x1C9, which is byte 457
    // of the 467.
    ASSERT_EQ(request.size(), 467u);
    EXPECT_EQ(recordU32(request.data(), 0x08), 0x1006u);
    EXPECT_EQ(request[0x1C9], row.driverLevel);

    // The modification is aimed at the seeded pool 10, not at the pool just made, so it can be
    // judged even in the row where the creation was refused.
    VirtualPoolSpec renamed = adapterPoolSpec("renamed", {}, 0);
    renamed.tierLevel = row.callerLevel;
    EXPECT_EQ(adapter.modifyVirtualPool(kSsdPoolId, renamed).getReturn(), row.modifyResult);
    EXPECT_EQ(renamed.tierLevel, row.driverLevel);
    request = lastRequest();
    EXPECT_EQ(recordU32(request.data(), 0x10), kSsdPoolId);
    // A modification carries the level at 0x99, a creation at 0x1C9, so the two request layouts
    // cannot share an offset.
    EXPECT_EQ(request[0x99], row.driverLevel);
  }
}

TEST_F(ZeltAdapterOpsTest, EveryOperationAnswersTheDriversFailure) {
  seed(kSeededDriver);
  ZeltAdapter adapter;
  VirtualPoolSpec pool = adapterPoolSpec("p", {7}, 1024);
  VirtualVolumeSpec volume = tieredVolumeOver(kSsdPoolId, 2048);
  d_ioctl_user_stat stats{};
  StorEventCollection events(0, 8, 0);
  struct FailureRow {
    const char* name;
    uint32_t code;
    // With JOVSIM_FAULT_STATUS the request completes and carries the given status back. With
    // JOVSIM_FAULT_CALL the call itself fails, and the status column is just 0.
    int kind;
    uint32_t status;
    std::function<Ret()> run;
    int expected;
  };
  // Apart from pool creation, which turns both kinds of failure into 1, the operations pass the
  // driver's status through and answer -1 when the call failed. The records captured by reference
  // are shared between rows, so the level in pool may be rewritten several times; the expected
  // answers come from the injected faults, not from the record.
  const FailureRow rows[] = {
      {"create pool, driver status", 0x1006, JOVSIM_FAULT_STATUS, 3, [&] { return adapter.createVirtualPool(pool); }, 1},
      {"create pool, failed call", 0x1006, JOVSIM_FAULT_CALL, 0, [&] { return adapter.createVirtualPool(pool); }, 1},
      {"delete pool, driver status", 0x1008, JOVSIM_FAULT_STATUS, 3, [&] { return adapter.deleteVirtualPool(kSsdPoolId); }, 3},
      {"delete pool, failed call", 0x1008, JOVSIM_FAULT_CALL, 0, [&] { return adapter.deleteVirtualPool(kSsdPoolId); }, -1},
      {"modify pool", 0x100E, JOVSIM_FAULT_STATUS, 6, [&] { return adapter.modifyVirtualPool(kSsdPoolId, pool); }, 6},
      {"create volume", 0x1009, JOVSIM_FAULT_STATUS, 4, [&] { return adapter.createVirtualVolume(volume); }, 4},
      {"modify volume", 0x100F, JOVSIM_FAULT_STATUS, 1,
       [&] { return adapter.modifyVirtualVolume(kTieredVolumeId, volume); }, 1},
      {"flush volume", 0x1014, JOVSIM_FAULT_CALL, 0, [&] { return adapter.flushVirtualVolume(kTieredVolumeId); }, -1},
      {"statistics", 0x1017, JOVSIM_FAULT_STATUS, 5,
       [&] { return adapter.getVirtualVolumeStats(&stats, kTieredVolumeId); }, 5},
      {"reset statistics", 0x1031, JOVSIM_FAULT_STATUS, 5,
       [&] { return adapter.resetVirtualVolumeStats(kTieredVolumeId); }, 5},
      {"clear metadata", 0x1025, JOVSIM_FAULT_STATUS, 2, [&] { return adapter.clearLogicalDeviceMetaData(8); }, 2},
      {"events", 0x1024, JOVSIM_FAULT_STATUS, 6, [&] { return adapter.getEvent(events); }, 6},
  };
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(row.name);
    // A fault is armed right before its call and is used up by one matching request. The second
    // deletion row gets -1 and not the first row's 3, and the flush after the loop succeeds again.
    ASSERT_EQ(jovsim_fault(row.code, row.kind, row.status, 0), 0);
    Ret result = row.run();
    EXPECT_EQ(result.getReturn(), row.expected);
    // The failed pool creation is not covered by this check, since its answer has already been
    // folded into 1. For the other failed calls both codes of the result are -1.
    if (row.expected == -1) {
      EXPECT_EQ(result.getIOCTLReturn(), -1) << "the failed call is named in the text";
    }
  }
  // Without faults the same operations succeed.
  EXPECT_EQ(adapter.flushVirtualVolume(kTieredVolumeId).getReturn(), 0);
  EXPECT_EQ(adapter.clearLogicalDeviceMetaData(8).getReturn(), 0);
  EXPECT_EQ(adapter.resetVirtualVolumeStats(kTieredVolumeId).getReturn(), 0);
  // No fault is armed here: device 1 is a member of pool 10, and the driver refuses by its own
  // rule. The answer also shows that the two failed deletions of pool 10 above left the pool in
  // place.
  EXPECT_EQ(adapter.clearLogicalDeviceMetaData(1).getReturn(), 1) << "a pool member keeps its metadata";
}

TEST_F(ZeltAdapterOpsTest, BaseSlotsReachTheWorkingOperationsOnlyOnTheTieringAdapter) {
  struct SlotRow {
    const char* name;
    uint32_t code;  // what the tiering adapter sends; 0 for nothing
    int tieringResult;
    // The parameter is an Adapter&, so overloads are chosen from the base class and reach the
    // tiering code only through virtual dispatch. That is why the rows pass const records, an
    // untyped pointer and a bare id.
    std::function<Ret(Adapter&)> call;
  };
  const VirtualPoolSpec pool = [] {
    VirtualPoolSpec spec = adapterPoolSpec("through base", {7}, 4096);
    spec.tierLevel = 1;
    return spec;
  }();
  const VirtualVolumeSpec volume = tieredVolumeOver(kSsdPoolId, 2048);
  d_ioctl_user_stat stats{};
  const SlotRow rows[] = {
      {"create pool", 0x1006, 0, [&](Adapter& a) { return a.createVirtualPool(pool); }},
      {"create volume", 0x1009, 0, [&](Adapter& a) { return a.createVirtualVolume(volume); }},
      {"statistics", 0x1017, 0, [&](Adapter& a) { return a.getVirtualVolumeStats(static_cast<void*>(&stats), 20); }},
      // The default-constructed adapter's tree has no volumes.
      {"delete volume", 0, JOV_STATUS_INVALID_DEVICE, [&](Adapter& a) { return a.deleteVirtualVolume(20u); }},
  };
  for (const SlotRow& row : rows) {
    SCOPED_TRACE(row.name);
    seed(kSeededDriver);
    ZeltAdapter tiering;
    Adapter plain;
    // The mark is taken after both adapters exist, so requests sent while constructing them could
    // not be counted as the operation's own.
    long mark = journalRows();
    EXPECT_EQ(row.call(tiering).getReturn(), row.tieringResult);
    std::vector<SentRequest> sent = sentSince(mark);
    // The deletion is answered from the adapter's tree. An unknown volume ends there with
    // JOV_STATUS_INVALID_DEVICE, and the driver sees no request.
    if (row.code == 0) {
      EXPECT_TRUE(sent.empty());
    } else {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].entry.code, row.code);
    }
    mark = journalRows();
    // A plain adapter answers -2 in each of the four slots and sends nothing, so -2 marks an
    // operation that the adapter type does not offer.
    EXPECT_EQ(row.call(plain).getReturn(), -2);
    EXPECT_TRUE(sentSince(mark).empty());
  }
  // Level 1 goes to the driver as 3, so the base slot must translate a copy. The typed overload,
  // in contrast, leaves the translated level in the caller's record.
  EXPECT_EQ(pool.tierLevel, 1u) << "a const record is not translated in place";
  EXPECT_EQ(stats.read_io_cnt, 5u) << "the untyped record is filled as the typed one";
}

TEST_F(ZeltAdapterOpsTest, CachedDriveIsAnInternalPoolAndACacheVolume) {
  seed(kSeededDriver);
  VirtualPoolSpec internal = adapterPoolSpec("InternalPool0", {7}, 8388608);
  // Through createVirtualPool level 0 would end as 1. createCachedLD leaves 3 in the record
  // instead, so the internal pool's level does not follow what the caller asked for.
  internal.tierLevel = 0;
  internal.flag = 1;
  VirtualPoolSpec ssd;  // only the id and the capacity of the SSD pool are used
  ssd.poolID = kSsdPoolId;
  ssd.totalCapacity = 1048576;
  // The driver refuses level 2 for a pool, yet the call below succeeds, because this field never
  // takes part in the request.
  ssd.tierLevel = 2;
  VirtualVolumeSpec cached = volumeSpec();
  memset(cached.name, 'N', sizeof cached.name);  // unterminated: at most 31 reach the driver
  memset(cached.description, 'D', sizeof cached.description);
  cached.featureType1 = VD_TYPE_WBCACHE;
  cached.knobSetting = FFMODE_PASSIVE;
  cached.capacity = 99;  // not used: the volume is as large as the internal pool

  // Creating a cached drive needs no tree: both pool ids come from the caller's record and from
  // the driver's answer.
  ZeltAdapter neverBuilt;
  long mark = journalRows();
  EXPECT_EQ(neverBuilt.createCachedLD(internal, ssd, cached).getReturn(), 0);
  EXPECT_EQ(internal.tierLevel, 3u);

  std::vector<SentRequest> sent = sentSince(mark);
  // The pool must come first, because the volume request names it by the id the driver has just
  // assigned. The assertion also guards the indexing of sent[0] and sent[1] below.
  ASSERT_EQ(codesOf(sent), (std::vector<uint32_t>{0x1006, 0x1009}));
  const std::vector<uint8_t>& pool = sent[0].bytes;
  EXPECT_EQ(text(pool, 0x38, 32), "InternalPool0");
  EXPECT_EQ(recordU16(pool.data(), 0x98), 7);
  EXPECT_EQ(pool[0x1C9], 3) << "the internal pool sits on the slow level";
  // The caller's flag was 1, while the byte that reaches the driver is 0x10.
  EXPECT_EQ(pool[0x1CA], 0x10);
  uint32_t internalId = 30;  // the seeded driver's next id
  ASSERT_TRUE(driverHasPool(internalId));

  const std::vector<uint8_t>& volume = sent[1].bytes;
  // Name and description are cut to leave room for a terminating zero: 31 characters in a 32-byte
  // field and 63 in a 64-byte field.
  EXPECT_EQ(text(volume, 0x38, 32), std::string(31, 'N'));
  EXPECT_EQ(text(volume, 0x58, 64), std::string(63, 'D'));
  EXPECT_EQ(recordU64(volume.data(), 0x98), 8388608u);
  // Sources are 48-byte entries from 0xA0 on, each with the pool id at its start and the used size
  // 0x24 further. The internal pool takes the first entry and the SSD pool the second, at 0xD0, so
  // the SSD pool's size is at 0xF4.
  EXPECT_EQ(recordU32(volume.data(), 0xA0), internalId);
  EXPECT_EQ(recordU64(volume.data(), 0xA0 + 0x24), 8388608u);
  EXPECT_EQ(recordU32(volume.data(), 0xA0 + 48), kSsdPoolId);
  EXPECT_EQ(recordU64(volume.data(), 0xA0 + 48 + 0x24), 1048576u);
  // The number of sources follows the two entries directly: 0xA0 plus 2 times 48 is 0x100. The
  // 64-byte feature name then runs from 0x101 to 0x140, and the mode byte comes right behind it.
  EXPECT_EQ(volume[0x100], 2);
  EXPECT_EQ(text(volume, 0x101, 64), "wbcache");
  EXPECT_EQ(volume[0x141], FFMODE_PASSIVE);
}

TEST_F(ZeltAdapterOpsTest, CachedDriveRollsBackItsInternalPool) {
  struct RollBackRow {
    const char* name;
    std::vector<std::array<uint32_t, 3>> faults;  // code, kind, status
    std::vector<uint32_t> sent;
    // True only where the roll-back's own deletion is refused; the internal pool then stays in the
    // driver with no volume over it.
    bool internalPoolLeft;
    // A request the driver refuses by its own rules (no fault injected).
    std::function<void(VirtualPoolSpec& internal, VirtualPoolSpec& ssd)> change = nullptr;
  };
  const RollBackRow rows[] = {
      {"pool refused", {{0x1006, JOVSIM_FAULT_STATUS, 3}}, {0x1006}, false},
      {"volume refused", {{0x1009, JOVSIM_FAULT_STATUS, 3}}, {0x1006, 0x1009, 0x1008}, false},
      {"volume call failed", {{0x1009, JOVSIM_FAULT_CALL, 0}}, {0x1006, 0x1009, 0x1008}, false},
      {"roll-back refused too",
       {{0x1009, JOVSIM_FAULT_STATUS, 1}, {0x1008, JOVSIM_FAULT_STATUS, 1}},
       {0x1006, 0x1009, 0x1008},
       true},
      {"the SSD pool has not that much left", {}, {0x1006, 0x1009, 0x1008}, false,
       [](VirtualPoolSpec&, VirtualPoolSpec& ssd) { ssd.totalCapacity = 6291456; }},
      {"the device already in a pool", {}, {0x1006}, false,
       [](VirtualPoolSpec& internal, VirtualPoolSpec&) {
         // Device 1 already belongs to pool 10, so the very first request is refused. Nothing was
         // made, and therefore no volume or deletion request may follow.
         internal.Lds[0].LdIndex = 1;
         internal.totalCapacity = 1024;
       }},
  };
  for (const RollBackRow& row : rows) {
    SCOPED_TRACE(row.name);
    seed(kSeededDriver);
    for (const auto& fault : row.faults) ASSERT_EQ(jovsim_fault(fault[0], static_cast<int>(fault[1]), fault[2], 0), 0);
    VirtualPoolSpec internal = adapterPoolSpec("InternalPool0", {7}, 8388608);
    VirtualPoolSpec ssd;
    ssd.poolID = kSsdPoolId;
    ssd.totalCapacity = 1048576;
    VirtualVolumeSpec cached = volumeSpec();
    if (row.change) row.change(internal, ssd);
    ZeltAdapter adapter;
    long mark = journalRows();
    // The answer is 1 whichever step failed, even for a failed call or a refused roll-back. A
    // caller cannot tell from it whether an internal pool was left behind.
    EXPECT_EQ(adapter.createCachedLD(internal, ssd, cached).getReturn(), 1);
    std::vector<SentRequest> sent = sentSince(mark);
    EXPECT_EQ(codesOf(sent), row.sent);
    // Three requests mean that the roll-back ran, and the third one is the pool deletion. It must
    // name id 30, the first id the seeded driver gives out.
    if (sent.size() == 3) {
      EXPECT_EQ(sent[2].entry.objectId, 30u) << "the pool just made is the one deleted";
    }
    EXPECT_EQ(driverHasPool(30), row.internalPoolLeft);
  }
}

TEST_F(ZeltAdapterOpsTest, TheDriversOwnRefusalsReachTheCaller) {
  // A pool creation folds every refusal into 1; a volume creation answers the
  // driver's status. Either way the driver holds nothing new.
  struct PoolRow {
    const char* what;
    VirtualPoolSpec spec;
  };
  VirtualPoolSpec smallChunk = adapterPoolSpec("p", {7}, 1024);
  smallChunk.chunkSize = 3;
  const PoolRow pools[] = {
      {"a device already in a pool", adapterPoolSpec("p", {1}, 1024)},
      {"the same device twice", adapterPoolSpec("p", {7, 7}, 1024)},
      {"no device and a huge capacity", adapterPoolSpec("p", {}, 1000000000000000ull)},
      {"a 3-sector chunk", smallChunk},
      {"another pool's name", adapterPoolSpec("fast", {7}, 1024)},
  };
  for (const PoolRow& row : pools) {
    SCOPED_TRACE(row.what);
    seed(kSeededDriver);
    // The rows are const, and createVirtualPool writes the translated level into its argument, so
    // it gets a copy.
    VirtualPoolSpec spec = row.spec;
    EXPECT_EQ(ZeltAdapter().createVirtualPool(spec).getReturn(), 1);
    // The one remaining pool is the seeded pool 10.
    EXPECT_EQ(driverPools().size(), 1u);
  }

  struct VolumeRow {
    const char* what;
    VirtualVolumeSpec spec;
    int result;
  };
  // Each source alone would be acceptable, since both ask for 2048 sectors of pool 10. It is the
  // repeated id that the driver rejects.
  VirtualVolumeSpec samePoolTwice = tieredVolumeOver(kSsdPoolId, 2048);
  samePoolTwice.numValidPools = 2;
  samePoolTwice.vdSources[1] = samePoolTwice.vdSources[0];
  VirtualVolumeSpec noPool = tieredVolumeOver(kSsdPoolId, 2048);
  noPool.numValidPools = 0;
  const VolumeRow volumes[] = {
      {"more than the pool has left", tieredVolumeOver(kSsdPoolId, 6291456), JOV_STATUS_FAILED},
      {"the same pool twice", samePoolTwice, JOV_STATUS_BAD_PARAMETERS},
      {"no pool", noPool, JOV_STATUS_BAD_PARAMETERS},
  };
  for (const VolumeRow& row : volumes) {
    SCOPED_TRACE(row.what);
    seed(kSeededDriver);
    VirtualVolumeSpec spec = row.spec;
    EXPECT_EQ(ZeltAdapter().createVirtualVolume(spec).getReturn(), row.result);
    // A full-size request shows that the adapter does not judge the record itself, not even one
    // without a pool; the refusal comes from the driver.
    EXPECT_EQ(lastRequest().size(), 336u) << "the request reached the driver";
  }
}

TEST_F(ZeltAdapterOpsTest, StatisticsKeepTheCallersReservedFields) {
  seed(kSeededDriver);  // volume 20 reports the counters 1 to 12
  ZeltAdapter adapter;
  d_ioctl_user_stat stats;
  // The fill differs from both the counters and zero, so a field that the adapter leaves alone can
  // be told from one that it overwrites.
  memset(&stats, 0xEE, sizeof stats);
  const uint64_t kept = 0xEEEEEEEEEEEEEEEEull;
  ASSERT_EQ(adapter.getVirtualVolumeStats(&stats, kTieredVolumeId).getReturn(), 0);
  const uint64_t copied[] = {stats.ssd_vd_total_chunks, stats.ssd_vd_extra_chunks, stats.hdd_vd_total_chunks,
                             stats.reserved1,           stats.read_io_cnt,         stats.write_io_cnt,
                             stats.seq_io_cnt,          stats.ran_io_cnt,          stats.ssd_rio_cnt,
                             stats.ssd_wio_cnt,         stats.vd_chunk_size,       stats.vd_total_chunks};
  // Entry i of the list must hold i + 1, so read_io_cnt at index 4 is 5. Index 3 is reserved1,
  // which keeps the fill although the driver reports a counter there.
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(copied[i], i == 3 ? kept : i + 1) << "counter " << i;
  EXPECT_EQ(stats.vd_feature, 0x100u);
  EXPECT_EQ(stats.rsv1, 0xEEEEEEEEu);
  for (uint64_t word : stats.rsv2) EXPECT_EQ(word, kept);
  EXPECT_EQ(lastRequest().size(), 216u);

  // A failed request copies the zeros the request was built with.
  ASSERT_EQ(jovsim_fault(0x1017, JOVSIM_FAULT_CALL, 0, 0), 0);
  EXPECT_EQ(adapter.getVirtualVolumeStats(&stats, kTieredVolumeId).getReturn(), -1);
  // After the first call these fields held 5, 12 and 0x100, so the zeros prove that a failure
  // overwrites good values. Callers must look at the result before they use the record.
  EXPECT_EQ(stats.read_io_cnt + stats.vd_total_chunks + stats.vd_feature, 0u);
  EXPECT_EQ(stats.reserved1, kept);

  long mark = journalRows();
  // The cast picks the typed overload, as a bare nullptr would fit the untyped one too.
  EXPECT_EQ(adapter.getVirtualVolumeStats(static_cast<d_ioctl_user_stat*>(nullptr), kTieredVolumeId).getReturn(), 1);
  EXPECT_EQ(journalRows(), mark) << "no record, no request";
}

TEST_F(ZeltAdapterOpsTest, NewVolumeStatisticsStartFromItsChunks) {
  seed(kSeededDriver);
  ZeltAdapter adapter;
  VirtualPoolSpec slow = adapterPoolSpec("slow", {7}, 8388608);
  slow.chunkSize = 128;  // 64 KB, a chunk size the driver announces
  // Caller level 1 reaches the driver as 3, the slow level, so this pool's chunks are counted in
  // hdd_vd_total_chunks.
  slow.tierLevel = 1;
  ASSERT_EQ(adapter.createVirtualPool(slow).getReturn(), 0);
  VirtualVolumeSpec volume = tieredVolumeOver(kSsdPoolId, 4 * 2048);
  volume.numValidPools = 2;
  // Pools and volumes draw on the same id counter. The pool made above is 30, and the volume
  // becomes 31, the id queried below.
  volume.vdSources[1].tierID = 30;
  volume.vdSources[1].usedSize = 3 * 128;
  ASSERT_EQ(adapter.createVirtualVolume(volume).getReturn(), 0);

  d_ioctl_user_stat stats{};
  ASSERT_EQ(adapter.getVirtualVolumeStats(&stats, 31).getReturn(), 0);
  // Each source is divided by its own pool's chunk size: 8192 / 2048 gives 4 fast chunks and 384 /
  // 128 gives 3 slow ones.
  EXPECT_EQ(stats.ssd_vd_total_chunks, 4u);
  EXPECT_EQ(stats.hdd_vd_total_chunks, 3u);
  EXPECT_EQ(stats.ssd_vd_extra_chunks, 0u);
  EXPECT_EQ(stats.vd_chunk_size, 2048u) << "the first pool's chunk size";
  // The total adds chunks of different sizes, so multiplying it by vd_chunk_size does not give the
  // space used: 7 times 2048 is 14336 sectors, while the sources hold 8576.
  EXPECT_EQ(stats.vd_total_chunks, 7u);
  EXPECT_EQ(stats.read_io_cnt + stats.write_io_cnt + stats.ssd_rio_cnt, 0u) << "no I/O yet";
  EXPECT_EQ(stats.vd_feature, 0x100u);
}

TEST_F(ZeltAdapterOpsTest, EventsAreReadAtMost256PerCall) {
  std::string queued;
  // 300 events need two reads, 256 and then 44. The times start above 32 bits, so 0x100000005 must
  // arrive as 5 and the next as 6.
  for (int i = 0; i < 300; ++i) {
    queued += "event time=" + std::to_string(0x100000005ull + i) + " code=0x" + (i == 0 ? "1A2" : "40") +
              " id=" + std::to_string(1000 + i) + " action=3 value=9 text=\"event " + std::to_string(i) + "\"\n";
  }
  seed(queued);
  ZeltAdapter adapter;
  StorEventCollection events(0, 8, 0);
  events.events.InsertBack(StorEvent());  // a caller's stale event goes first

  ASSERT_EQ(adapter.getEvent(events).getReturn(), 0);
  ASSERT_EQ(events.events.NumEntries(), 256u);
  const StorEvent& first = events.events[0];
  EXPECT_EQ(first.eventTime, 5u) << "the low 32 bits of the time";
  EXPECT_EQ(events.events[1].eventTime, 6u);
  EXPECT_EQ(first.eventCode, 0x1A2u);
  EXPECT_EQ(first.eventType, 3u);
  EXPECT_STREQ(first.description, "event 0");
  EXPECT_EQ(first.eventID, 1000u);
  EXPECT_EQ(first.actionID, 3u);
  EXPECT_EQ(first.eventValue, 9u);
  EXPECT_STREQ(events.events[255].description, "event 255");

  ASSERT_EQ(adapter.getEvent(events).getReturn(), 0);
  // The collection is emptied on each call, so it holds the 44 remaining events and not 300 in
  // total. A caller who wants the whole queue must take the entries out between calls.
  ASSERT_EQ(events.events.NumEntries(), 44u);
  EXPECT_STREQ(events.events[43].description, "event 299");
  ASSERT_EQ(adapter.getEvent(events).getReturn(), 0);
  EXPECT_EQ(events.events.NumEntries(), 0u) << "no pending events, an empty collection";

  // A text that fills its whole field arrives cut to 255 characters.
  ASSERT_EQ(jovsim_push_event(1, 2, std::string(300, 'x').c_str(), 3, 4, 5), 0);
  // This fault delivers the text without a terminating zero, so the adapter has to bound the copy
  // by the field and not by the string's end.
  ASSERT_EQ(jovsim_fault(0x1024, JOVSIM_FAULT_UNTERMINATED, 0, 0), 0);
  ASSERT_EQ(adapter.getEvent(events).getReturn(), 0);
  ASSERT_EQ(events.events.NumEntries(), 1u);
  EXPECT_EQ(strlen(events.events[0].description), 255u);
}
