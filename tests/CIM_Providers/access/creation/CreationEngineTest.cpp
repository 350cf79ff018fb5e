// The creation engine over a controller with empty drives: the logical-drive
// request it builds for each level (chunk sizes, groups, roundings, settings)
// and the refusals that reach no storage-library call, with their texts.
#include <algorithm>

#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidModel/Interface/Devices/FreeSpace.h"
#include "tests/CIM_Providers/access/creation/CreationFixture.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;

constexpr uint32_t kHuge = 0xC0000000;  // 1.5 TiB

// Drives 0-2 of 2, 4 and 6 GiB; 3-7 of 4 GiB; 8 and 9 of 1.5 TiB; 10-16 of
// 1 GiB.
std::vector<uint32_t> fixtureSizes() {
  std::vector<uint32_t> sizes = {2 * kGiB, 4 * kGiB, 6 * kGiB, 4 * kGiB, 4 * kGiB, 4 * kGiB, 4 * kGiB, 4 * kGiB,
                                 kHuge,    kHuge};
  for (int i = 0; i < 7; ++i) sizes.push_back(kGiB);
  return sizes;
}

class CreationEngine : public EngineTest {
 protected:
  CreationEngine() : EngineTest(fixtureSizes()) { profile(); }
  // The controller's answers on the tree just read.
  void profile() { generousProfile(*this, 17); }
  // The drive's free space as the search sees it: its one extent.
  FreeSpace freeOf(unsigned device) {
    HardDrive* d = drive(device);
    d->InitFreeSpace(0);
    for (const FreeSpace& e : d->getFreeSpace().getExtents())
      if (e.numSectors != 0) return e;
    return FreeSpace(0, 0);
  }
  static std::vector<unsigned long> groupsOf(const LogicalDriveSpec& spec) {
    std::vector<unsigned long> groups;
    for (const ChunkSpec& c : spec.chunks) groups.push_back(c.group);
    return groups;
  }
};

TEST_F(CreationEngine, AMaximumSizeRaid5TakesTheSmallestFreeExtentOnEveryDrive) {
  ASSERT_EQ(create("RAID 5", {0, 1, 2}, 0), 0) << errorLog();
  ASSERT_EQ(library_.requests.size(), 1u);
  const LogicalDriveSpec& spec = library_.requests[0];
  const uint64_t expected = freeOf(0).numSectors / 2048 * 2048;
  ASSERT_EQ(spec.chunks.size(), 3u);
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(spec.chunks[i].deviceID, i);
    EXPECT_EQ(spec.chunks[i].channelID, 0u);
    EXPECT_EQ(spec.chunks[i].count, expected);
    EXPECT_EQ(spec.chunks[i].start, freeOf(i).startSector);
  }
  EXPECT_EQ(spec.raidLevel, RAID5);
  EXPECT_EQ(static_cast<int>(spec.stripeSize), 256);
  EXPECT_STREQ(spec.name, "Logical Device 1");
  EXPECT_EQ(spec.readCacheSetting, 1);
  EXPECT_EQ(spec.writeCacheSetting, 1);
  EXPECT_EQ(spec.vandrellPreferredSetting, 2);
  EXPECT_EQ(spec.vandrellWriteCachePreferredSetting, 1);
  EXPECT_EQ(spec.initMethod, 2);  // "quick" on a controller with quick initialisation
  EXPECT_EQ(static_cast<int>(spec.taskPriority), 2);
  EXPECT_EQ(spec.blockSize, 512u);
  EXPECT_EQ(library_.operations(), std::vector<std::string>{"createLogicalDrive"});
}

TEST_F(CreationEngine, ChunkSizesGroupsAndSettingsPerLevel) {
  struct Case {
    const char* level;
    std::vector<unsigned> drives;
    uint64_t mib;
    std::function<void(QelAdapter&)> profile;
    EnumRaidLevel sent;
    uint64_t chunk;  // sectors per member
    std::vector<unsigned long> groups;
    int stripe;
    int initMethod;
  };
  auto none = [](QelAdapter&) {};
  const Case cases[] = {
      // 1000 MiB over 2 drives: 500 MiB each, a multiple of one 256-KiB stripe.
      {"RAID 0", {3, 4}, 1000, none, RAID0, 500 * 2048, {0, 0}, 256, 3},
      // ceil(2048000 / 3) rounded up to 512 sectors.
      {"RAID 0", {3, 4, 5}, 1000, none, RAID0, 683008, {0, 0, 0}, 256, 3},
      {"RAID 1", {3, 4}, 1000, none, RAID1, 2048000, {0, 0}, 256, 2},
      {"RAID 10", {3, 4, 5, 6}, 1000, none, RAID10, 1024000, {0, 0, 1, 1}, 256, 2},
      {"RAID 10", {0, 1, 2, 3, 4, 5, 6, 7}, 1000, none, RAID10, 512000, {0, 0, 1, 1, 2, 2, 3, 3}, 256, 2},
      {"RAID 50", {1, 2, 3, 4, 5, 6}, 1000, none, RAID50, 512000, {0, 0, 0, 1, 1, 1}, 256, 2},
      // A maximum stripe of exactly 256 KiB gives 64-KiB stripes: 128-sector rounding.
      {"RAID 5", {3, 4, 5}, 999, [](QelAdapter& a) { a.maxStripeSize = 256; }, RAID5, 1022976, {0, 0, 0}, 64, 2},
      {"RAID 6", {3, 4, 5, 6}, 1000, [](QelAdapter& a) { a.setFeature(featRaid6RS, 1); }, RAID6RS, 1024000,
       {0, 0, 0, 0}, 256, 2},
      // Without quick initialisation a mirror takes the fast method.
      {"RAID 1", {3, 4}, 1000,
       [](QelAdapter& a) {
         a.setFeature(featQuickInit, 0);
         a.setFeature(featFastInit, 1);
       },
       RAID1, 2048000, {0, 0}, 256, 2},
      {"RAID 5", {3, 4, 5}, 1000, [](QelAdapter& a) { a.setFeature(featQuickInit, 0); }, RAID5, 1024000, {0, 0, 0},
       256, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " on " + std::to_string(c.drives.size()));
    library_.requests.clear();
    c.profile(*adapter());
    ASSERT_EQ(create(c.level, c.drives, c.mib * kMiB), 0);
    ASSERT_EQ(library_.requests.size(), 1u);
    const LogicalDriveSpec& spec = library_.requests[0];
    EXPECT_EQ(spec.raidLevel, c.sent);
    EXPECT_EQ(groupsOf(spec), c.groups);
    for (const ChunkSpec& chunk : spec.chunks) EXPECT_EQ(chunk.count, c.chunk);
    EXPECT_EQ(static_cast<int>(spec.stripeSize), c.stripe);
    EXPECT_EQ(spec.initMethod, c.initMethod);
    adapter()->maxStripeSize = 1024;
    adapter()->setFeature(featRaid6RS, 0);
    adapter()->setFeature(featQuickInit, 1);
    adapter()->setFeature(featFastInit, 0);
  }
}

TEST_F(CreationEngine, EnclosuresRegroupTheSpans) {
  // Two drives in each of two enclosures: each enclosure's drives take the
  // groups from the highest down.
  drive(3)->setEnclosureID(0);
  drive(4)->setEnclosureID(0);
  drive(5)->setEnclosureID(1);
  drive(6)->setEnclosureID(1);
  ASSERT_EQ(create("RAID 10", {3, 4, 5, 6}, 1000 * kMiB), 0);
  EXPECT_EQ(groupsOf(library_.requests.at(0)), (std::vector<unsigned long>{1, 0, 1, 0}));

  // Uneven enclosures leave the groups as the spans gave them.
  drive(6)->setEnclosureID(2);
  library_.requests.clear();
  ASSERT_EQ(create("RAID 10", {3, 4, 5, 6}, 1000 * kMiB), 0);
  EXPECT_EQ(groupsOf(library_.requests.at(0)), (std::vector<unsigned long>{0, 0, 1, 1}));
  EXPECT_TRUE(log.has(LogCapture::error("This should not happen with out stack coruption")));
}

TEST_F(CreationEngine, TheTwoTebibyteCapWithout64BitAddressing) {
  adapter()->setFeature(feat64BitLBA, 0);
  // As large as possible: cut to just under 2 TiB in total.
  ASSERT_EQ(create("RAID 0", {8, 9}, 0), 0);
  for (const ChunkSpec& chunk : library_.requests.at(0).chunks) EXPECT_EQ(chunk.count, (2097151ull / 2) * 2048);
  // A requested size that reaches 2 TiB is refused.
  library_.requests.clear();
  EXPECT_EQ(create("RAID 0", {8, 9}, 2048ull * 1024 * kMiB), 3);
  EXPECT_TRUE(log.has(LogCapture::error("TOO LARGE")));
  EXPECT_TRUE(library_.requests.empty());
  // With 64-bit addressing the whole extent is taken.
  adapter()->setFeature(feat64BitLBA, 1);
  ASSERT_EQ(create("RAID 0", {8, 9}, 0), 0);
  EXPECT_EQ(library_.requests.at(0).chunks.at(0).count, freeOf(8).numSectors / 2048 * 2048);
}

TEST_F(CreationEngine, SimpleVolumesAndJbodPromotion) {
  // A share of the requested size on the drive's one free extent; the
  // search's reset leaves the default initialisation method.
  ASSERT_EQ(create("SIMPLE VOLUME", {3}, 100 * kMiB, "vol"), 0);
  LogicalDriveSpec spec = library_.requests.at(0);
  ASSERT_EQ(spec.chunks.size(), 1u);
  EXPECT_EQ(spec.chunks[0].count, 100u * 2048);
  EXPECT_EQ(spec.chunks[0].start, freeOf(3).startSector);
  EXPECT_EQ(spec.raidLevel, SIMPLE_VOLUME);
  EXPECT_STREQ(spec.name, "vol");
  EXPECT_EQ(spec.initMethod, 0);

  // A JBOD drive becomes a simple volume of its largest extent, whatever
  // size was asked.
  drive(4)->jbod = true;
  library_.requests.clear();
  ASSERT_EQ(create("SIMPLE VOLUME", {4}, 100 * kMiB, "promoted"), 0);
  spec = library_.requests.at(0);
  ASSERT_EQ(spec.chunks.size(), 1u);
  EXPECT_EQ(spec.chunks[0].count, freeOf(4).numSectors / 2048 * 2048);
  EXPECT_TRUE(log.has(LogCapture::info(
      "Attention: Creating a simple volume on a JBOD disk while I/O is in progress may result in loss of data")));
  library_.requests.clear();
  EXPECT_EQ(create("SIMPLE VOLUME", {4, 5}, 100 * kMiB), 3);
  EXPECT_TRUE(log.has(LogCapture::error("Only one JBOD at a time may be converted to a simple volume")));
  EXPECT_EQ(create("RAID 1", {4, 5}, 100 * kMiB), 3);
  EXPECT_TRUE(log.has(LogCapture::error("One or more of the selected disks is a JBOD")));
  EXPECT_TRUE(library_.requests.empty());
}

TEST_F(CreationEngine, JbodRequestsConvertEveryDriveAgainstTheLimit) {
  ASSERT_EQ(create("JBOD", {3, 4, 5}, 0), 0);
  EXPECT_EQ(library_.operations(), (std::vector<std::string>{"createJBOD", "createJBOD", "createJBOD"}));
  std::vector<unsigned long long> devices;
  for (const auto& call : library_.calls) devices.push_back(call.device);
  EXPECT_EQ(devices, (std::vector<unsigned long long>{3, 4, 5}));

  // Room for one only: the whole request is refused before any drive is
  // converted.
  library_.calls.clear();
  adapter()->maxJBODs = 1;
  EXPECT_EQ(create("JBOD", {3, 4}, 0), 3);
  EXPECT_TRUE(library_.operations().empty());
  EXPECT_TRUE(log.has(LogCapture::info("Can Not Create JBOD : JBOD Creation Has Reached Its Upper Limit")));
  EXPECT_EQ(create("JBOD", {3}, 0), 0);
  EXPECT_EQ(library_.operations(), std::vector<std::string>{"createJBOD"});

  // A conversion the library refuses part-way gives back the drives the
  // request converted.
  library_.calls.clear();
  adapter()->maxJBODs = 16;
  library_.duringCall = [this] {
    if (library_.calls.size() == 2) library_.answer = RecordingLibrary::Answer::Failure;
  };
  EXPECT_EQ(create("JBOD", {3, 4, 5}, 0), 3);
  library_.duringCall = nullptr;
  EXPECT_EQ(library_.operations(), (std::vector<std::string>{"createJBOD", "createJBOD", "deleteJBOD"}));
  EXPECT_EQ(library_.calls.back().device, 3u);
  EXPECT_TRUE(log.has(LogCapture::info("JBOD Creation Failed : ChannelID = 0, DeviceID = 4")));
  library_.answer = RecordingLibrary::Answer::Success;

  // A library refusal fails the request; an empty list is no request.
  adapter()->maxJBODs = 16;
  library_.answer = RecordingLibrary::Answer::Failure;
  EXPECT_EQ(create("JBOD", {6}, 0), 3);
  EXPECT_TRUE(log.has(LogCapture::info("JBOD Creation Failed : ChannelID = 0, DeviceID = 6")));
  library_.calls.clear();
  EXPECT_EQ(create("JBOD", {}, 0), 4);
  adapter()->setFeature(featJBOD, 0);
  EXPECT_EQ(create("JBOD", {6}, 0), 3);
  EXPECT_TRUE(log.has(LogCapture::error("HBA doesn't support JBOD")));
  EXPECT_TRUE(library_.calls.empty());
}

TEST_F(CreationEngine, RefusalsReachNoLibraryCall) {
  struct Case {
    const char* what;
    std::function<void(CreationEngine&)> setUp;
    const char* level;
    std::vector<unsigned> drives;
    uint64_t mib;
    std::string name;
    int result;
    const char* logged;  // error text; null: none required
  };
  auto none = [](CreationEngine&) {};
  const Case cases[] = {
      {"19 MiB", none, "RAID 1", {3, 4}, 19, "", 3, "LD too small"},
      {"17-character name", none, "RAID 1", {3, 4}, 100, "ABCDEFGHIJKLMNOPQ", 3, "Name of such big size not allowed"},
      {"unknown level", none, "RAID 7", {3, 4}, 100, "", 4, "Invalid RAID Level obtained from supplied goal"},
      {"RAID 5E", none, "RAID 5E", {3, 4, 5}, 100, "", 4,
       "The selected RAID level is not supported by this controller"},
      {"RAID 00", none, "RAID 00", {3, 4}, 100, "", 4, "The selected RAID level is not supported by this controller"},
      {"RAID 3", none, "RAID 3", {3, 4, 5}, 100, "", 4, "The selected RAID level is not supported by this controller"},
      {"level not enabled", [](CreationEngine& t) { t.adapter()->setFeature(featRaid5, -1); }, "RAID 5", {3, 4, 5},
       100, "", 4, "The requested feature is not enabled on this controller"},
      {"two extents of one drive", none, "RAID 1", {3, 3}, 100, "", 4,
       "A drive is named more than once in the request"},
      {"4K among 512-byte drives", [](CreationEngine& t) {
         t.adapter()->setFeature(feat4KSupport, 1);
         t.drive(4)->blockSize = 4096;
       }, "RAID 1", {3, 4}, 100, "", 3, nullptr},
      {"4K drive without 4K support", [](CreationEngine& t) {
         t.drive(3)->blockSize = 4096;
         t.drive(4)->blockSize = 4096;
       }, "RAID 1", {3, 4}, 100, "", 3, nullptr},
      {"SSD-cache drive", [](CreationEngine& t) { t.drive(4)->VandrellAssigned = true; }, "RAID 1", {3, 4}, 100, "", 3,
       "Invalid Disk"},
      {"mixed technology", [](CreationEngine& t) {
         t.adapter()->setFeature(featMixedArrays, 0);
         t.drive(4)->setInterfaceType(static_cast<EnumChannelType>(1));
       }, "RAID 1", {3, 4}, 100, "", 3, "Mixed Technology Disks"},
      {"RAID 10 on 5", none, "RAID 10", {3, 4, 5, 6, 7}, 100, "", 3, "Invalid Num Of Disks"},
      {"RAID 50 on 5", none, "RAID 50", {3, 4, 5, 6, 7}, 100, "", 3, "Invalid Num Of Disks"},
      {"RAID 5 on 2", none, "RAID 5", {3, 4}, 100, "", 3, "Invalid Num Of Disks"},
      {"RAID 6 on 16 with 256-KiB stripes", none, "RAID 6", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
       100, "", 3, "RAID 6/6RS : check_raid6_limits() failed, returned non-zero value"},
      // No RAID-6 layout row beyond 16 drives.
      {"RAID 6 on 17", none, "RAID 6", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 100, "", 3,
       "Invalid Num Of Disks"},
      {"members over the limit", [](CreationEngine& t) { t.adapter()->maxRaid5Members = 3; }, "RAID 5",
       {3, 4, 5, 6}, 100, "", 3, "The requested RAID level cannot contain more than 3 segments; you have selected 4"},
      {"logical-drive limit", [](CreationEngine& t) { t.adapter()->maxTopLevelLogicalDrives = 0; }, "RAID 1", {3, 4},
       100, "", 3, "Cannot create another LOGICAL_DRIVE. LOGICAL_DRIVE_CAPS limit has been reached"},
      {"more than the free space", none, "RAID 1", {0, 1}, 3000, "", 3, "NOT ENOUGH SPACE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.reset();
    library_.calls.clear();
    c.setUp(*this);
    EXPECT_EQ(create(c.level, c.drives, c.mib * kMiB, c.name), c.result);
    if (c.logged != nullptr) {
      EXPECT_TRUE(log.has(LogCapture::error(c.logged)));
    }
    EXPECT_TRUE(library_.calls.empty());
    EXPECT_EQ(StorLibCreate::getInstance()->request(), nullptr);
    // Back to the profile.
    QelAdapter* a = adapter();
    a->setFeature(featRaid5, 1);
    a->setFeature(feat4KSupport, 0);
    a->setFeature(featMixedArrays, 1);
    a->maxRaid5Members = 32;
    a->maxTopLevelLogicalDrives = 16;
    for (unsigned d = 0; d < 17; ++d) {
      drive(d)->blockSize = 512;
      drive(d)->VandrellAssigned = false;
      drive(d)->setInterfaceType(drive(0)->getInterfaceType());
    }
  }
  // 16 characters and 20 MiB are accepted; under 1 MiB means as large as
  // possible.
  EXPECT_EQ(create("RAID 1", {3, 4}, 20 * kMiB, "ABCDEFGHIJKLMNOP"), 0);
  EXPECT_STREQ(library_.requests.at(0).name, "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(library_.requests.at(0).chunks.at(0).count, 40960u);
  EXPECT_EQ(create("RAID 1", {3, 4}, kMiB - 1), 0);
  EXPECT_EQ(library_.requests.at(1).chunks.at(0).count, freeOf(3).numSectors / 2048 * 2048);
}

// Each logical drive puts one chunk on each of its drives, beside the
// controller's metadata chunk at the drive's start: after five logical
// drives on one pair, the sixth is refused by the engine itself, before any
// storage-library call.
TEST_F(CreationEngine, ASixthLogicalDriveOnOnePairOfDrivesIsRefused) {
  const auto chunksOn = [this](unsigned device) {
    std::vector<RaidObject*> chunks;
    drive(device)->getChildren(chunks, "Chunk", false, false);
    return chunks.size();
  };
  ASSERT_EQ(chunksOn(5), 1u);
  for (int i = 0; i < 5; ++i) createForReal("RAID 1", {5, 6}, 100 * kMiB, "pair" + std::to_string(i));
  profile();
  ASSERT_EQ(chunksOn(5), 6u);
  ASSERT_EQ(chunksOn(6), 6u);
  log.reset();
  EXPECT_EQ(create("RAID 1", {5, 6}, 100 * kMiB, "pair5"), 3);
  EXPECT_TRUE(log.has(LogCapture::error("Too Many Chunks")));
  EXPECT_TRUE(library_.calls.empty());
  EXPECT_TRUE(library_.requests.empty());
  // Drives with room left still take one.
  EXPECT_EQ(create("RAID 1", {3, 4}, 100 * kMiB, "pair6"), 0);
}

// The module's clock with sleeps that pass at once; while the caller sleeps
// the controller finishes its jobs, as its firmware would.
class JobEndingClock : public CIM_NS::ManualClock {
 public:
  explicit JobEndingClock(std::vector<rezsim::SimJob>& jobs) : jobs_(jobs) { CIM_NS::setSystemClock(this); }
  ~JobEndingClock() override { CIM_NS::setSystemClock(nullptr); }
  void sleepMs(uint64_t ms) override {
    ManualClock::sleepMs(ms);
    ++sleeps;
    for (rezsim::SimJob& job : jobs_) job.status = 1;
  }
  int sleeps = 0;

 private:
  std::vector<rezsim::SimJob>& jobs_;
};

TEST_F(CreationEngine, WaitingAfterCreationLastsWhileALogicalDriveIsBusy) {
  StorLibCreate* engine = StorLibCreate::getInstance();
  rezsim::SimJobs& jobs = controllers_.simulator().controller(0).jobs();
  JobEndingClock clock(jobs.all());
  auto syncWait = [&] {
    StorlibGuardLock guard;
    engine->syncWait(&library_, Addr(0));
  };
  // Without logical drives there is nothing to wait for.
  syncWait();
  EXPECT_TRUE(log.has(LogCapture::error("Unable to get LogicalDrive objects")));
  EXPECT_EQ(clock.sleeps, 0);

  const unsigned long busy = createForReal("RAID 1", {3, 4}, 100 * kMiB, "busy");
  struct Case {
    const char* what;
    uint32_t jobType;
    int sleeps;
  };
  const Case cases[] = {{"clearing", 101, 1}, {"a migration", 108, 0}, {"no task", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    jobs.all().clear();
    if (c.jobType != 0) runTaskOn(busy, c.jobType);
    clock.sleeps = 0;
    log.reset();
    const uint64_t before = clock.monotonicMs();
    syncWait();
    EXPECT_EQ(clock.sleeps, c.sleeps);
    EXPECT_EQ(clock.monotonicMs() - before, 15000u * static_cast<unsigned>(c.sleeps));
    EXPECT_EQ(log.has(LogCapture::info("Waiting ...")), c.sleeps > 0);
  }
}

TEST_F(CreationEngine, BlockSizeOfADrive) {
  drive(3)->blockSize = 4096;
  StorlibGuardLock guard;
  EXPECT_EQ(StorLibCreate::getInstance()->getBlockSize(&library_, 0, 0, 3), 4096u);
  EXPECT_EQ(StorLibCreate::getInstance()->getBlockSize(&library_, 0, 0, 40), 0u);
  EXPECT_TRUE(log.has(LogCapture::error("Invalid Disk")));
}

}  // namespace
}  // namespace accesstest
