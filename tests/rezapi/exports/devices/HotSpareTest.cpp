// Spares: dedicated and global spares assigned, listed and removed by the
// host path and the controller path, the candidate-spare mark, the
// free-space check, refusals, and a failover after a drive fails.

#include <algorithm>
#include <vector>

#include "tests/rezapi/exports/ContainerOperationFixture.h"
#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/commands/devices/CtFailoverCommands.h"
#include "rezapi/commands/devices/CtFailoverMarks.h"
#include "rezapi/exports/devices/RezFailoverSpace.h"
#include "rezapi/commands/devices/ScsiDevice.h"

namespace adaptertest {
namespace {

constexpr uint32_t kGlobalWordFeature = 1u << 4;

enum class Path { Host, Controller };

// The controller makes no drive that holds a partition a spare: the spares
// are drives kept free, one without a controller MBR and one with it.
constexpr uint32_t kFreeDrive = 4, kFreeDriveWithMbr = 5;

class SpareFixture : public ContainerOperationTest {
 protected:
  // The operation layout (mirror 5 on slices 1 and 2, uid 0x500) with a
  // fourth drive on slice 3 and the free drives at targets 4 and 5 of
  // bus 0, software sectors announced.
  void layout(uint32_t features, Path path) {
    SimControllerSpec& spec = sim_.controller(0).spec();
    spec.identity.supplementFeatures |= features;
    for (uint32_t slice : {3u, kFreeDrive, kFreeDriveWithMbr}) {
      SimDrive drive = spec.drives[2];
      drive.bus = 0;
      drive.target = slice;
      drive.slice = slice;
      drive.sgIndex = -1;
      spec.drives.push_back(drive);
    }
    operationLayout();
    for (uint32_t slice : {kFreeDrive, kFreeDriveWithMbr}) {
      SimSlice free;
      free.slice = slice;
      free.size = 3872;
      free.mbr = slice == kFreeDriveWithMbr ? SimMbr::Cookie : SimMbr::NoCookie;
      setup(0).slices.push_back(free);
    }
    path_ = path;
    if (path == Path::Controller) useCachedSource();
  }
  unsigned failover(tag_REZ_CONTAINER* c, unsigned action, std::vector<uint32_t> slices) {
    std::vector<REZ_STORAGE_DEVICE> devices;
    for (uint32_t s : slices) devices.push_back(deviceOnSlice(s));
    unsigned count = static_cast<unsigned>(devices.size());
    return RezFailoverSpace(handle_, c, action, &count, devices.data());
  }
  // The spares a listing reports, as (bus, target) pairs, and its status.
  std::vector<std::pair<uint32_t, uint32_t>> listed(tag_REZ_CONTAINER* c, unsigned action, unsigned* status,
                                                    unsigned room = 8) {
    std::vector<REZ_STORAGE_DEVICE> devices(room);
    unsigned count = room;
    *status = RezFailoverSpace(handle_, c, action, &count, devices.data());
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (unsigned i = 0; i < count && i < room; ++i) {
      out.emplace_back(devices[i].word[REZ_DEVICE_BUS], devices[i].word[REZ_DEVICE_TARGET]);
    }
    return out;
  }
  SimFailoverSets& sets() { return sim_.controller(0).spec().failover; }
  SimDrive& simDrive(uint32_t slice) {
    for (SimDrive& d : sim_.controller(0).spec().drives) {
      if (d.slice == slice) return d;
    }
    return sim_.controller(0).spec().drives[0];
  }
  const SimFibRecord* lastSent(uint32_t code) const {
    const SimFibRecord* found = nullptr;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command == 500 && r.ctCode == code) found = &r;
    }
    return found;
  }
  // The global spares as this path lists them (the controller path reads
  // them from the device configuration, refreshed first).
  std::vector<std::pair<uint32_t, uint32_t>> globalSpares(unsigned* status) {
    if (path_ == Path::Controller) {
      EXPECT_EQ(1u, ctx_->GetQelIoConfig());
    }
    return listed(nullptr, REZ_FO_LIST_GLOBAL, status);
  }
  Path path_ = Path::Host;
};

class HotSpareTest : public SpareFixture, public ::testing::WithParamInterface<Path> {
 protected:
  void SetUp() override { layout(kSoftwareSectors, GetParam()); }
};

// The host path, and the commands below both paths.
class SpareCommandTest : public SpareFixture {
 protected:
  void SetUp() override { layout(kSoftwareSectors, Path::Host); }
};

using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;

TEST_P(HotSpareTest, DedicatedSparesAreAssignedListedAndRemoved) {
  tag_REZ_CONTAINER mirror = id(5);
  ASSERT_EQ(1u, failover(&mirror, REZ_FO_ASSIGN_DEDICATED, {kFreeDrive, kFreeDriveWithMbr}));
  EXPECT_EQ((std::vector<uint32_t>{kFreeDrive, kFreeDriveWithMbr}), sets().dedicated[0x500]);
  const SimFibRecord* sent = lastSent(41);
  ASSERT_NE(nullptr, sent);
  EXPECT_EQ(0x500u, sent->p[0]);  // the container by its unique identifier
  EXPECT_EQ(kFreeDriveWithMbr, sent->p[1]);
  EXPECT_EQ(2u, sent->p[2]);
  EXPECT_EQ(1u, CT_GetSliceFailoverCount(ctx_, kFreeDrive));

  unsigned status = 0;
  EXPECT_EQ((Pairs{{0, kFreeDrive}, {0, kFreeDriveWithMbr}}), listed(&mirror, REZ_FO_LIST_DEDICATED, &status));
  EXPECT_EQ(1u, status);

  // Removing a drive that is not a spare of the container removes nothing.
  EXPECT_EQ(553u, failover(&mirror, REZ_FO_REMOVE_DEDICATED, {kFreeDrive, 1}));
  EXPECT_EQ(2u, sets().dedicated[0x500].size());
  ASSERT_EQ(1u, failover(&mirror, REZ_FO_REMOVE_DEDICATED, {kFreeDrive}));
  EXPECT_EQ((std::vector<uint32_t>{kFreeDriveWithMbr}), sets().dedicated[0x500]);
  EXPECT_EQ(0u, CT_GetSliceFailoverCount(ctx_, kFreeDrive));
  EXPECT_EQ((Pairs{{0, kFreeDriveWithMbr}}), listed(&mirror, REZ_FO_LIST_DEDICATED, &status));
}

TEST_P(HotSpareTest, GlobalSparesAreAssignedListedAndRemoved) {
  ASSERT_EQ(1u, failover(nullptr, REZ_FO_ASSIGN_GLOBAL, {kFreeDrive}));
  EXPECT_EQ((std::vector<uint32_t>{kFreeDrive}), sets().global);
  const SimFibRecord* sent = lastSent(41);
  ASSERT_NE(nullptr, sent);
  EXPECT_EQ(FAILOVER_GLOBAL, sent->p[0]);
  EXPECT_EQ(0u, sent->p[2]);

  unsigned status = 0;
  EXPECT_EQ((Pairs{{0, kFreeDrive}}), globalSpares(&status));
  EXPECT_EQ(1u, status);
  ASSERT_EQ(1u, failover(nullptr, REZ_FO_REMOVE_GLOBAL, {kFreeDrive}));
  EXPECT_TRUE(sets().global.empty());
  EXPECT_EQ(Pairs{}, globalSpares(&status));
  // The controller refuses to clear what is not a spare.
  EXPECT_EQ(49u, failover(nullptr, REZ_FO_REMOVE_GLOBAL, {kFreeDrive}));
}

TEST_P(HotSpareTest, AssigningSparesClearsTheirCandidateMarks) {
  for (uint32_t slice : {kFreeDriveWithMbr, kFreeDrive}) simDrive(slice).metadata.writeCandidateRecord(1);
  ASSERT_EQ(1u, failover(nullptr, REZ_FO_ASSIGN_GLOBAL, {kFreeDriveWithMbr, kFreeDrive}));
  EXPECT_EQ(2u, sentCount(41));
  for (uint32_t slice : {kFreeDriveWithMbr, kFreeDrive}) {
    EXPECT_EQ(0u, CT_IsCandidateSpare(ctx_, sim_.controller(0).handleOf(simDrive(slice))));
  }
}

TEST_P(HotSpareTest, ADriveWithoutASliceChangesNoneOfTheDrives) {
  tag_REZ_CONTAINER mirror = id(5);
  std::vector<REZ_STORAGE_DEVICE> devices = {deviceOnSlice(kFreeDrive), deviceOnSlice(kFreeDriveWithMbr)};
  devices[1].word[REZ_DEVICE_TARGET] = 9;  // nothing there
  unsigned count = 2;
  EXPECT_EQ(12u, RezFailoverSpace(handle_, &mirror, REZ_FO_ASSIGN_DEDICATED, &count, devices.data()));
  devices[1].word[REZ_DEVICE_TARGET] = 5000;  // past the controller's targets
  EXPECT_EQ(12u, RezFailoverSpace(handle_, &mirror, REZ_FO_ASSIGN_DEDICATED, &count, devices.data()));
  EXPECT_EQ(0u, sentCount(41));
  EXPECT_TRUE(sets().dedicated[0x500].empty());
}

TEST_P(HotSpareTest, AListingThatDoesNotFitAnswersFiveWithTheCount) {
  tag_REZ_CONTAINER mirror = id(5);
  ASSERT_EQ(1u, failover(&mirror, REZ_FO_ASSIGN_DEDICATED, {kFreeDrive, kFreeDriveWithMbr}));
  REZ_STORAGE_DEVICE one[1] = {};
  one[0].word[REZ_DEVICE_TARGET] = 77;
  unsigned count = 1;
  EXPECT_EQ(5u, RezFailoverSpace(handle_, &mirror, REZ_FO_LIST_DEDICATED, &count, one));
  EXPECT_EQ(2u, count);
  EXPECT_EQ(77u, one[0].word[REZ_DEVICE_TARGET]);  // nothing copied
  // With no array the call only counts.
  count = 0;
  EXPECT_EQ(1u, RezFailoverSpace(handle_, &mirror, REZ_FO_LIST_DEDICATED, &count, nullptr));
  EXPECT_EQ(2u, count);
}

TEST_P(HotSpareTest, ListsPastTheSixtyFourSlotsAreBounded) {
  // The controller keeps 64 spares a set.
  sets().dedicated[0x500].assign(64, kFreeDriveWithMbr);
  tag_REZ_CONTAINER mirror = id(5);
  EXPECT_EQ(49u, failover(&mirror, REZ_FO_ASSIGN_DEDICATED, {kFreeDrive}));

  // A reply that claims more entries than its slots: 64 are read.
  SimScript reply;
  reply.r[0] = 86;
  reply.data.assign(260, 0);
  setRecordU32(reply.data.data(), 0, 1000);
  for (uint32_t i = 0; i < 64; ++i) setRecordU32(reply.data.data(), 4 + 4 * i, i % 2 == 0 ? kFreeDrive : 0xFFFFFFFFu);
  sim_.controller(0).engine().script(43, reply);
  std::vector<REZ_STORAGE_DEVICE> devices(100);
  unsigned count = 100;
  EXPECT_EQ(1u, RezFailoverSpace(handle_, &mirror, REZ_FO_LIST_DEDICATED, &count, devices.data()));
  EXPECT_EQ(32u, count);  // the negative entries left out
  EXPECT_EQ(kFreeDrive, devices[31].word[REZ_DEVICE_TARGET]);
  EXPECT_EQ(0u, devices[32].word[REZ_DEVICE_TARGET]);
}

TEST_P(HotSpareTest, CandidateMarksAreSetAndClearedOnWritableHandles) {
  SimDrive& spare = simDrive(kFreeDrive);
  const uint32_t device = sim_.controller(0).handleOf(spare);
  // A foreign record is replaced whole; the mark's own record keeps its tail.
  spare.metadata.softwareSector.fill(0xAB);
  ASSERT_EQ(1u, failover(nullptr, REZ_FO_SET_CANDIDATE, {kFreeDrive}));
  EXPECT_EQ(1u, CT_IsCandidateSpare(ctx_, device));
  EXPECT_EQ(1u, recordU32(spare.metadata.softwareSector.data(), 12));
  EXPECT_EQ(4u, recordU32(spare.metadata.softwareSector.data(), 16));
  EXPECT_EQ(0, spare.metadata.softwareSector[383]);

  for (size_t i = 24; i < 384; ++i) spare.metadata.softwareSector[i] = static_cast<uint8_t>(i);
  ASSERT_EQ(1u, failover(nullptr, REZ_FO_CLEAR_CANDIDATE, {kFreeDrive}));
  EXPECT_EQ(0u, CT_IsCandidateSpare(ctx_, device));
  for (size_t i = 24; i < 384; ++i) ASSERT_EQ(static_cast<uint8_t>(i), spare.metadata.softwareSector[i]) << i;

  void* readOnly = nullptr;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_ONLY, &readOnly));
  std::vector<REZ_STORAGE_DEVICE> devices = {deviceOnSlice(kFreeDrive)};
  unsigned count = 1;
  EXPECT_EQ(122u, RezFailoverSpace(readOnly, nullptr, REZ_FO_SET_CANDIDATE, &count, devices.data()));
  EXPECT_EQ(122u, RezFailoverSpace(readOnly, nullptr, REZ_FO_ASSIGN_GLOBAL, &count, devices.data()));
  RezCloseAdapter(readOnly);
}

TEST_P(HotSpareTest, UnknownActionsAreRefused) {
  tag_REZ_CONTAINER mirror = id(5);
  EXPECT_EQ(29u, failover(&mirror, 9, {kFreeDrive}));
  unsigned count = 0;
  EXPECT_EQ(29u, RezNewFailoverSpaceByUniqueCtrID(handle_, 0, REZ_FO_LIST_GLOBAL, &count, nullptr));
}

TEST_P(HotSpareTest, AFailedMemberIsRebuiltOntoTheContainersSpare) {
  tag_REZ_CONTAINER mirror = id(5);
  ASSERT_EQ(1u, failover(&mirror, REZ_FO_ASSIGN_DEDICATED, {kFreeDrive}));
  // Member 0 of the mirror lies at sector 3000 of slice 1, 100 sectors.
  REZ_STORAGE_DEVICE_SPACE space{};
  space.device = deviceOnSlice(1);
  space.start = 3000 * 512;
  space.size = 100 * 512;
  ASSERT_EQ(1u, RezFailPartition(handle_, nullptr, &space));
  const SimPartition& member = setup(0).table[7];
  EXPECT_EQ(kFreeDrive, member.slice());  // now on the spare
  EXPECT_EQ(1u, member.word(112) & 1u);
  EXPECT_TRUE(sets().dedicated[0x500].empty());
  unsigned status = 0;
  EXPECT_EQ(Pairs{}, listed(&mirror, REZ_FO_LIST_DEDICATED, &status));
  EXPECT_EQ(0u, CT_GetSliceFailoverCount(ctx_, kFreeDrive));

  // Without a spare the partition stays dead where it is: member 0 of
  // mirror 11, at sector 3200 of slice 0.
  space.device = deviceOnSlice(0);
  space.start = 3200 * 512;
  ASSERT_EQ(1u, RezFailPartition(handle_, nullptr, &space));
  EXPECT_EQ(0u, setup(0).table[9].slice());
  EXPECT_EQ(0u, setup(0).table[9].word(112) & 1u);
  // A drive on a channel of another mode.
  space.device = deviceOnSlice(2);
  EXPECT_EQ(28u, RezFailPartition(handle_, nullptr, &space));
}

TEST_F(SpareCommandTest, GlobalSparesGoAsNinetyNineToControllersWithoutTheGlobalWord) {
  struct Row {
    bool globalWord;
    uint32_t sent;
  } rows[] = {{true, FAILOVER_GLOBAL}, {false, 99}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.globalWord);
    uint32_t& features = sim_.controller(0).spec().identity.supplementFeatures;
    features = r.globalWord ? features | kGlobalWordFeature : features & ~kGlobalWordFeature;
    const uint32_t options2 = ctx_->generalInfo.supportedOptions2();
    ctx_->generalInfo.setU32(GI_SUPPORTED_OPTIONS2,
                             r.globalWord ? options2 | kGlobalWordFeature : options2 & ~kGlobalWordFeature);
    sim_.clearFibLog();
    EXPECT_EQ(1u, thrown([&] { CT_AssignFailover(ctx_, FAILOVER_GLOBAL, kFreeDrive); }));
    FailoverSlices list{};
    EXPECT_EQ(1u, thrown([&] { CT_GetFailover(ctx_, FAILOVER_GLOBAL, &list); }));
    EXPECT_EQ(1u, list.count);
    EXPECT_EQ(static_cast<int32_t>(0x80000000u | kFreeDrive), list.slices[0]);  // the controller sets the top bit
    EXPECT_EQ(1u, thrown([&] { CT_ClearFailover(ctx_, FAILOVER_GLOBAL, kFreeDrive); }));
    for (uint32_t code : {41u, 42u, 43u}) {
      const SimFibRecord* sent = lastSent(code);
      ASSERT_NE(nullptr, sent);
      EXPECT_EQ(r.sent, sent->p[0]) << code;
      EXPECT_EQ(0u, code == 43 ? sent->p[1] : sent->p[2]) << code;
    }
  }
  // Container 100 sends nothing.
  sim_.clearFibLog();
  EXPECT_EQ(1u, thrown([&] { CT_ClearFailover(ctx_, FAILOVER_NO_CONTAINER, kFreeDrive); }));
  EXPECT_EQ(0u, sentCount(42));
}

TEST_F(SpareCommandTest, RefusalsOfTheSpareCommandsMapToTheirStatuses) {
  struct Row {
    uint32_t code;
    uint32_t r0;
    unsigned int status;
  } rows[] = {{41, 389, 610}, {41, 83, 49}, {41, 0, 49}, {42, 389, 49}, {42, 83, 49}, {43, 82, 50}, {43, 0, 50}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.code << " " << r.r0);
    answerOnce(r.code, r.r0);
    FailoverSlices list{};
    const unsigned int status = thrown([&] {
      if (r.code == 41) CT_AssignFailover(ctx_, 0x500, kFreeDrive);
      if (r.code == 42) CT_ClearFailover(ctx_, 0x500, kFreeDrive);
      if (r.code == 43) CT_GetFailover(ctx_, 0x500, &list);
    });
    EXPECT_EQ(r.status, status);
  }
  // Through the export: the refusal ends the call.
  answerOnce(41, 389);
  tag_REZ_CONTAINER mirror = id(5);
  EXPECT_EQ(610u, failover(&mirror, REZ_FO_ASSIGN_DEDICATED, {kFreeDrive, kFreeDriveWithMbr}));
  EXPECT_TRUE(sets().dedicated[0x500].empty());
}

TEST_F(SpareCommandTest, CheckedAssignmentsNeedRoomForTheLargestPartition) {
  tag_REZ_CONTAINER mirror = id(5);
  // The free drive without a controller MBR has no free area the check counts.
  EXPECT_EQ(607u, failover(&mirror, REZ_FO_ASSIGN_DEDICATED_CHECKED, {kFreeDriveWithMbr, kFreeDrive}));
  EXPECT_EQ(0u, sentCount(41));
  // The other is free whole; the mirror's members are 100 sectors.
  ASSERT_EQ(1u, failover(&mirror, REZ_FO_ASSIGN_DEDICATED_CHECKED, {kFreeDriveWithMbr}));
  EXPECT_EQ((std::vector<uint32_t>{kFreeDriveWithMbr}), sets().dedicated[0x500]);

  // The controller path does not know the checked form.
  useCachedSource();
  EXPECT_EQ(29u, failover(&mirror, REZ_FO_ASSIGN_DEDICATED_CHECKED, {kFreeDrive}));
}

TEST_F(SpareCommandTest, GlobalSparesTheControllerNoLongerSeesComeFromTheTable) {
  ASSERT_EQ(1u, failover(nullptr, REZ_FO_ASSIGN_GLOBAL, {kFreeDrive}));
  // A global spare at bus 0, target 9 that has gone.
  const uint32_t gone = RezApiGetDevtFromBLT(ctx_, 0, 9, 0) & 0xFFFFu;
  auto* table = new REZ_PHANTOM_CACHE();
  table->count = 2;
  table->entries = new REZ_PPI_ENTRY[2]{};
  for (uint32_t i = 0; i < 2; ++i) {
    unsigned char* e = table->entries[i].bytes;
    setRecordU32(e, 4, 0x77);
    setRecordU32(e, 8, i == 0 ? gone : 0xFFFF);
    e[12] = 1;
    e[13] = 0x80 | 3;
  }
  ctx_->pPhantomCache = table;

  unsigned status = 0;
  EXPECT_EQ((Pairs{{0, kFreeDrive}, {0, 9}}), listed(nullptr, REZ_FO_LIST_GLOBAL, &status));
  EXPECT_EQ(1u, status);
  EXPECT_EQ(5u, (listed(nullptr, REZ_FO_LIST_GLOBAL, &status, 1), status));

  // Removing it sends nothing, for any drive of the call.
  sim_.clearFibLog();
  REZ_STORAGE_DEVICE devices[2] = {deviceOnSlice(kFreeDrive), deviceOnSlice(kFreeDrive)};
  devices[1].word[REZ_DEVICE_TARGET] = 9;
  unsigned count = 2;
  EXPECT_EQ(1u, RezFailoverSpace(handle_, nullptr, REZ_FO_REMOVE_GLOBAL, &count, devices));
  EXPECT_EQ(0u, sentCount(42));
  EXPECT_EQ((std::vector<uint32_t>{kFreeDrive}), sets().global);
  // Without such an entry the missing drive ends the call.
  setRecordU32(table->entries[0].bytes, 8, 0xFFFF);
  EXPECT_EQ(12u, RezFailoverSpace(handle_, nullptr, REZ_FO_REMOVE_GLOBAL, &count, devices));
}

TEST_F(SpareCommandTest, CandidateMarksNeedSoftwareSectors) {
  const uint32_t options2 = ctx_->generalInfo.supportedOptions2();
  ctx_->generalInfo.setU32(GI_SUPPORTED_OPTIONS2, options2 & ~kSoftwareSectors);
  EXPECT_EQ(31u, failover(nullptr, REZ_FO_SET_CANDIDATE, {kFreeDrive}));
  EXPECT_EQ(0u, sentCount(208));
  // Assignments go on without touching the mark.
  ASSERT_EQ(1u, failover(nullptr, REZ_FO_ASSIGN_GLOBAL, {kFreeDrive}));
  EXPECT_EQ(0u, sentCount(209));
}

TEST_F(SpareCommandTest, FailingAPartitionByPlaceAndSize) {
  // On slice 3: a mirror member at 1 MiB, 2 MiB long, and a volume after it.
  SimSlice& slice = setup(0).slices[3];
  slice.size = 8000;
  slice.mbr = SimMbr::Cookie;
  put(setup(0), 15, partition(3, 6200, 1000).primary(1, 20, 1, 0).flags(1));
  put(setup(0), 16, partition(3, 2048, 4096).primary(2, 21, 2, 0).u32(100, 2).flags(1));
  REZ_STORAGE_DEVICE_SPACE space{};
  space.device = deviceOnSlice(3);
  space.start = 1u << 20;
  space.size = 2u << 20;
  sim_.clearFibLog();
  EXPECT_EQ(1u, RezFailPartition(handle_, nullptr, &space));
  const SimFibRecord* sent = lastSent(72);
  ASSERT_NE(nullptr, sent);
  EXPECT_EQ(21u, sent->p[0]);
  EXPECT_EQ(1u, sentCount(72));
  EXPECT_EQ(7u, RezFailPartition(handle_, nullptr, nullptr));
}

INSTANTIATE_TEST_SUITE_P(BothPaths, HotSpareTest, ::testing::Values(Path::Host, Path::Controller),
                         [](const ::testing::TestParamInfo<Path>& info) {
                           return info.param == Path::Host ? "Host" : "Controller";
                         });

}  // namespace
}  // namespace adaptertest
