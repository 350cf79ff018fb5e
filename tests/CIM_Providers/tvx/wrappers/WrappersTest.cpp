// The pool and volume wrappers against the simulated driver: each case's
// result, the library's return code in the caller's Ret, and the requests
// the driver received (its journal).
#include <functional>

#include "CIM_Providers/tvx/TvxTestSupport.h"
#include "CIM_Providers/tvx/builders/VandrellProVirtualPool.h"
#include "CIM_Providers/tvx/builders/VandrellProVirtualVolume.h"
#include "CIM_Providers/tvx/interface/TVXInterface.h"
#include "CIM_Providers/tvx/wrappers/TvxParameterRecords.h"
#include "RaidLib/Util/ByteRecord.h"
#include "RaidModel/Implementation/Harnoke/JovIoctlRecords.h"

using namespace tvxtest;

namespace {

class TvxWrappers : public TvxSeededTree {};

// Keeps the sources in the order given, because the wrapper's reordering is what several rows
// test. Type 1 gives a tiered volume and 0 a cached one.
zelt::VirtualVolumeSpec volumeOver(std::vector<std::pair<unsigned, unsigned long long>> sources, int type) {
  zelt::VirtualVolumeSpec spec = freshVolumeSpec();
  copyField(spec.name, "newvol");
  spec.featureType1 = static_cast<zelt::EnumVirtualDeviceType>(type);
  // Tells how many entries of vdSources are in use. The modify row passes no sources and so sends
  // zero here; its request shows only the id, name and knob.
  spec.numValidPools = static_cast<uint32_t>(sources.size());
  for (size_t i = 0; i < sources.size(); ++i) {
    spec.vdSources[i].tierID = sources[i].first;
    spec.vdSources[i].usedSize = sources[i].second;
  }
  spec.knobSetting = 2;
  return spec;
}

// The level is stored as given, without translation: 1 is expected at the driver as 3, while 2
// arrives as 2 and is refused.
zelt::VirtualPoolSpec poolOn(unsigned device, unsigned level) {
  zelt::VirtualPoolSpec spec = freshPoolSpec();
  copyField(spec.name, "newpool");
  spec.NumValidLds = 1;
  spec.Lds[0].LdIndex = device;
  spec.totalCapacity = 1024;
  spec.chunkSize = 2048;
  spec.tierLevel = level;
  return spec;
}

// Gives the bytes of the newest journal entry, or an empty vector when the journal is empty or
// cannot be read. Callers must make sure that the newest entry is the request they mean.
std::vector<uint8_t> lastRequest() {
  const long rows = jovsim_journal_count();
  JovSimJournalEntry entry{};
  // The first read passes no buffer and serves to learn the entry's length; the second, below,
  // copies the bytes into a vector of that size. The test for rows comes first so that rows - 1 is
  // not used on an empty journal.
  if (rows <= 0 || jovsim_journal_entry(rows - 1, &entry, nullptr, 0) != 0) return {};
  std::vector<uint8_t> bytes(entry.length);
  jovsim_journal_entry(rows - 1, &entry, bytes.data(), bytes.size());
  return bytes;
}

// Calls the wrappers directly, below the routine table. Changing or deleting a pool therefore
// shows only 100E or 1008 here, without the configuration reads that precede them when the same
// request goes through TVXInterface::execute.
TEST_F(TvxWrappers, OperationsReachTheDriverAndReportItsAnswer) {
  using zelt::Ret;
  struct Row {
    const char* what;
    std::function<void()> fault;
    std::function<unsigned(Ret&)> call;
    // The wrapper's own answer, 0 or 3. The reason for a 3 is in code: 5 for an unknown volume, -1
    // for a failed driver call, 4 for the status injected on 1031.
    unsigned result;
    int code;              // the caller's Ret afterwards
    const char* requests;  // the driver's journal during the call, with what each change carries
  };
  const auto none = [] {};
  // The two SSD-first rows differ only in type: the tiered volume gets 1000 + 3000 = 4000, the
  // cached one 3000, which is the size of the source that comes first after the swap. Deleting
  // pool 10 fails because volume 20 draws on it, while pool 12 is unused and can go.
  const Row rows[] = {
      // The SSD pool (10) named first goes second; capacity is both sizes
      // for a tiered volume, the first source's otherwise.
      {"tiered volume SSD first", none,
       [](Ret& r) {
         auto s = volumeOver({{10, 1000}, {12, 3000}}, 1);
         return VandrellProVirtualVolume::CreateVirtualVolume(s, r);
       },
       0, 0, "1009{pools=12:3000,10:1000 capacity=4000 kind=tier knob=2}"},
      {"cached volume SSD first", none,
       [](Ret& r) {
         auto s = volumeOver({{10, 1000}, {12, 3000}}, 0);
         return VandrellProVirtualVolume::CreateVirtualVolume(s, r);
       },
       0, 0, "1009{pools=12:3000,10:1000 capacity=3000 kind=cache knob=2}"},
      {"HDD first stays", none,
       [](Ret& r) {
         auto s = volumeOver({{12, 3000}, {10, 1000}}, 1);
         return VandrellProVirtualVolume::CreateVirtualVolume(s, r);
       },
       0, 0, "1009{pools=12:3000,10:1000 capacity=4000 kind=tier knob=2}"},
      {"one SSD source is not moved", none,
       [](Ret& r) {
         auto s = volumeOver({{10, 1000}}, 1);
         return VandrellProVirtualVolume::CreateVirtualVolume(s, r);
       },
       0, 0, "1009{pools=10:1000 capacity=1000 kind=tier knob=2}"},
      {"unknown first pool reaches the driver unchanged", none,
       [](Ret& r) {
         auto s = volumeOver({{99, 1000}, {10, 1000}}, 1);
         return VandrellProVirtualVolume::CreateVirtualVolume(s, r);
       },
       3, 5, "1009{pools=99:1000,10:1000 capacity=2000 kind=tier knob=2}"},
      {"flush", none, [](Ret& r) { return VandrellProVirtualVolume::FlushVirtualVolume(20, r); }, 0, 0, "1014{id=20}"},
      {"modify volume", none,
       [](Ret& r) {
         auto s = volumeOver({}, 1);
         return VandrellProVirtualVolume::ModifyVirtualVolume(20, s, r);
       },
       0, 0, "100F{id=20 name=newvol knob=2}"},
      {"reset statistics", none, [](Ret& r) { return VandrellProVirtualVolume::ResetVolumeStats(20, r); }, 0, 0,
       "1031{id=20}"},
      {"delete volume", none, [](Ret& r) { return VandrellProVirtualVolume::DeleteVirtualVolume(20, r); }, 0, 0,
       "100B{id=20}"},
      // The data-cache delete removes the volume through the library.
      {"delete data-cache volume", none,
       [](Ret& r) { return VandrellProVirtualVolume::DeleteDataCacheVolume(20, 10, r); }, 0, 0, "100B{id=20}"},
      // An id the tree does not hold: 5 with nothing sent.
      {"delete unknown volume", none, [](Ret& r) { return VandrellProVirtualVolume::DeleteVirtualVolume(77, r); }, 3,
       5, ""},
      {"failed driver call", [] { jovsim_fault(0x1014, JOVSIM_FAULT_CALL, 0, 0); },
       [](Ret& r) { return VandrellProVirtualVolume::FlushVirtualVolume(20, r); }, 3, -1, "1014{id=20}"},
      {"driver status", [] { jovsim_fault(0x1031, JOVSIM_FAULT_STATUS, 4, 0); },
       [](Ret& r) { return VandrellProVirtualVolume::ResetVolumeStats(20, r); }, 3, 4, "1031{id=20}"},
      {"create pool", none,
       [](Ret& r) {
         auto s = poolOn(8, 1);
         return VandrellProVirtualPool::CreateVirtualPool(s, r);
       },
       0, 0, "1006{devices=8 capacity=1024 chunk=2048 level=3 internal=0}"},
      // The library translates levels 0 and 1 only; the driver refuses 2.
      {"create pool at level 2", none,
       [](Ret& r) {
         auto s = poolOn(8, 2);
         return VandrellProVirtualPool::CreateVirtualPool(s, r);
       },
       3, 1, "1006{devices=8 capacity=1024 chunk=2048 level=2 internal=0}"},
      {"modify pool at level 2", none,
       [](Ret& r) { return VandrellProVirtualPool::ModifyVirtualPool(12, poolOn(8, 2), r); }, 3, 3,
       "100E{id=12 name=newpool level=2}"},
      {"delete pool in use", none, [](Ret& r) { return VandrellProVirtualPool::DeleteVirtualPool(10, r); }, 3, 1,
       "1008{id=10}"},
      {"delete unused pool", none, [](Ret& r) { return VandrellProVirtualPool::DeleteVirtualPool(12, r); }, 0, 0,
       "1008{id=12}"},
  };
  for (const Row& row : rows) {
    // Several rows delete volume 20 and later ones address it again, so each starts from the
    // seeded configuration.
    reseed();
    row.fault();
    const long before = jovsim_journal_count();
    // A new Ret for each row, so that a code left by the previous call cannot pass for this one's.
    Ret ret;
    unsigned result;
    {
      // With no interface call around the wrapper, the test takes the library lock itself. The
      // inner scope releases it before the checks, which is why result is declared outside.
      TvxLibraryLock lock;
      result = row.call(ret);
    }
    EXPECT_EQ(result, row.result) << row.what;
    EXPECT_EQ(ret.getReturn(), row.code) << row.what;
    EXPECT_EQ(journalRequestsSince(before), row.requests) << row.what;
  }
}

TEST_F(TvxWrappers, StatisticsFillTheCallersRecord) {
  reseed();
  zelt::d_ioctl_user_stat stats{};
  // A marker in a field that is no counter: it must still be 99 afterwards, which shows that the
  // wrapper fills in the counters and does not overwrite the caller's whole record.
  stats.reserved1 = 99;
  zelt::Ret ret;
  TvxLibraryLock lock;
  ASSERT_EQ(VandrellProVirtualVolume::GetVolumeStats(20, &stats, ret), 0u);
  EXPECT_EQ(stats.read_io_cnt, 5u);
  EXPECT_EQ(stats.vd_total_chunks, 12u);
  EXPECT_EQ(stats.reserved1, 99u);
}

// The cached drive: an internal pool, then the volume over it and the SSD
// pool; a volume the driver refuses takes the internal pool away again.
TEST_F(TvxWrappers, DataCacheVolumeIsMadeOrRolledBack) {
  // The same request twice, first accepted and then with the volume creation refused. The reseed
  // removes the pool and volume made by the first pass.
  for (bool refused : {false, true}) {
    reseed();
    if (refused) jovsim_fault(0x1009, JOVSIM_FAULT_STATUS, 3, 0);
    zelt::VirtualPoolSpec internal = poolOn(8, 1);
    copyField(internal.name, "InternalPool0");
    internal.flag = 16;
    const long before = jovsim_journal_count();
    zelt::Ret ret;
    TvxLibraryLock lock;
    const unsigned result = VandrellProVirtualVolume::CreateDataCacheVirtualVolume(
        std::string(40, 'n'), "cache", 0, 10, 2048, 2, internal, ret);
    EXPECT_EQ(result, refused ? 3u : 0u);
    // The injected status 3 is reported as 1, the same translation the routine test sees in
    // RetStat.
    EXPECT_EQ(ret.getReturn(), refused ? 1 : 0);
    // Only the codes are compared: the pool is created before the volume that needs its id, and
    // 1008 follows only when the volume was refused.
    EXPECT_EQ(journalCodesSince(before), refused ? "1006 1009 1008" : "1006 1009");
    // After a refusal the newest request is the pool's deletion, so the volume's name can be read
    // from the last entry only on success. It went in with 40 characters and must arrive with 31.
    if (!refused) {
      const std::vector<uint8_t> request = lastRequest();
      EXPECT_EQ(zelt::recordText(request.data(), zelt::jovcreatevd::kName, zelt::jovcreatevd::kNameWidth),
                std::string(31, 'n'));
    }
  }
}

// Both queries append instances to the caller's vector. The seeded pool 10 has two devices, and
// volume 20 has that pool as its one source.
TEST_F(TvxWrappers, MembersOfAPoolAndSourcesOfAVolume) {
  reseed();
  TvxLibraryLock lock;
  std::vector<CIMInstance> members;
  ASSERT_EQ(VandrellProVirtualPool::GetPoolMembers(10, members), 0u);
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(instanceText(members[0]),
            "Name:18 key=sdb\nDeviceNumber:20 key=1\nLDStartRange:24 key=0\nLDEndRange:24 key=2097151\n");
  EXPECT_EQ(instanceText(members[1]),
            "Name:18 key=sdc\nDeviceNumber:20 key=2\nLDStartRange:24 key=0\nLDEndRange:24 key=4194303\n");
  std::vector<CIMInstance> sources;
  ASSERT_EQ(VandrellProVirtualVolume::GetVolumeMembers(20, sources), 0u);
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(instanceText(sources[0]), "VolumeName:18 key=fast\nVirtualPoolId:22 key=10\nMaxAllowedChunks:24 key=512\n");
  // Unknown ids: nothing, and success.
  std::vector<CIMInstance> none;
  // An id that is not found is not an error here, unlike a missing adapter, for which the next
  // test expects 3. Both calls share one vector, so the check after them covers both.
  EXPECT_EQ(VandrellProVirtualPool::GetPoolMembers(99, none), 0u);
  EXPECT_EQ(VandrellProVirtualVolume::GetVolumeMembers(99, none), 0u);
  EXPECT_TRUE(none.empty());
}

TEST_F(TvxWrappers, NoAdapterAnswersThreeAndSendsNothing) {
  TvxLog log;
  // The device node has to be gone before GetConfig runs, so that the configuration it reads again
  // holds no adapter.
  unlink(rooted("/dev/mapper/jov_dev").c_str());
  TvxLibraryLock lock;
  TVXInterface::getInstance()->GetConfig();
  // Counted after GetConfig, so that requests of its own would not be taken for the wrappers'.
  const long before = jovsim_journal_count();
  zelt::Ret ret;
  EXPECT_EQ(VandrellProVirtualVolume::FlushVirtualVolume(20, ret), 3u);
  // Ret still holds 0 although the wrapper failed, so a caller has to look at the returned 3 and
  // cannot rely on Ret alone.
  EXPECT_EQ(ret.getReturn(), 0);
  // Starts with one element to show that a failed query neither clears nor extends the caller's
  // vector.
  std::vector<CIMInstance> out(1);
  EXPECT_EQ(VandrellProVirtualPool::GetPoolMembers(10, out), 3u);
  EXPECT_EQ(out.size(), 1u);
  EXPECT_EQ(journalCodesSince(before), "");
  EXPECT_TRUE(log.has("VandrellProVirtualVolume::FlushVirtualVolume() - !!ERROR!! - ZeltAdapter object is NULL"));
  EXPECT_TRUE(log.has("Exiting VandrellProVirtualVolume::FlushVirtualVolume() with Return: 3"));
}

}  // namespace
