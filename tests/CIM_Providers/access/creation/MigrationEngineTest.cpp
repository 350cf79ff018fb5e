// The migration engine over a RAID 5 and a simple volume made on simulated
// drives: the capability cells read through behaviour, the change request it
// sends, and the refusals with their texts that reach no library call.
#include "CIM_Providers/access/creation/StorLibModify.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "tests/CIM_Providers/access/creation/CreationFixture.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;

// Runs the rules without a fixture or a simulated controller: the lookups and capacity sums take
// what they need as arguments, so the engine singleton is enough.
TEST(MigrationRules, CapabilityCellsStripeCyclesAndCapacity) {
  StorLibModify* engine = StorLibModify::getInstance();
  struct Cell {
    EnumRaidLevel source, target;
    int feature;
    bool mirror;
  };
  // Rows that change a mirror stand before rows that don't, so a mirror flag left set by an
  // earlier lookup would show up at RAID5 to RAID6RS.
  for (const Cell& c : {Cell{RAID0, RAID0, 31, false}, Cell{RAID1, SIMPLE_VOLUME, 76, true},
                        Cell{SIMPLE_VOLUME, RAID1, 183, true}, Cell{RAID5, RAID6RS, 214, false},
                        Cell{RAID6RS, RAID5, 235, false}, Cell{RAID6RS, RAID0, 317, false},
                        Cell{SIMPLE_VOLUME, SIMPLE_VOLUME, 317, false}, Cell{RAID1E, RAID5, 317, false},
                        Cell{RAID60, RAID60, 154, false}, Cell{RAID5, RAID1, 89, false}}) {
    SCOPED_TRACE(std::to_string(c.source) + " to " + std::to_string(c.target));
    EXPECT_EQ(engine->getRLMFeature(c.source, c.target), c.feature);
    // mirrorChange() takes no arguments: it answers for the pair given to the getRLMFeature call
    // just before it, so the two checks can't be swapped.
    EXPECT_EQ(engine->mirrorChange(), c.mirror);
  }
  EXPECT_EQ(StorLibModify::getOCEFeature(RAID5), 30);
  EXPECT_EQ(StorLibModify::getOCEFeature(RAID6RS), 206);
  EXPECT_EQ(StorLibModify::getOCEFeature(SPANNED_VOLUME), 317);

  uint64_t data = 0;
  // One drive in three goes to parity: 3000 * 2 / 3 = 2000.
  ASSERT_TRUE(engine->calculateMaxDataSize(3000, 3, RAID5, 1, data));
  EXPECT_EQ(data, 2000u);
  ASSERT_TRUE(engine->calculateMaxDataSize(3000, 2, RAID1, 1, data));
  EXPECT_EQ(data, 1500u);
  // Six RAID 6 drives: 12 data and 6 parity stripes a cycle.
  ASSERT_TRUE(engine->calculateMaxDataSize(1800, 6, RAID6, 1, data));
  // 12 of the 18 stripes in a cycle hold data, so 1800 * 12 / 18 = 1200.
  EXPECT_EQ(data, 1200u);
  // Two spans of six RAID 6 drives.
  ASSERT_TRUE(engine->calculateMaxDataSize(12000, 12, RAID60, 2, data));
  // Each span gets 6000 of the total and keeps 4 / 6 of it, 4000, which makes 8000 over the two.
  EXPECT_EQ(data, 8000u);
  // No RAID 6 geometry beyond 16 drives: no capacity can be worked out.
  EXPECT_FALSE(engine->calculateMaxDataSize(1700, 17, RAID6, 1, data));

  // RAID 5 on 3 drives (2 data, 1 parity a cycle) fits RAID 6 on 4 drives.
  EXPECT_TRUE(StorLibModify::isValid_56_65_Morph(RAID6, 4, 2, 1));
  // A drive count of zero must come back as false.
  EXPECT_FALSE(StorLibModify::isValid_56_65_Morph(RAID6, 0, 2, 1));
}

// Drives 0 to 2 hold the RAID 5 and drive 4 the simple volume, while drives 3 and 5 carry both the
// stripe and the mirror. Each 4-GiB drive keeps free space, so tests can still name 3, 4 or 5 as a
// drive to add.
class MigrationEngine : public EngineTest {
 protected:
  // createForReal reads the tree again, which replaces the adapter object and the features set on
  // it. That is why profile() runs before each creation and once more at the end, for the test
  // body.
  MigrationEngine() : EngineTest({4 * kGiB, 4 * kGiB, 4 * kGiB, 4 * kGiB, 4 * kGiB, 4 * kGiB}) {
    profile();
    raid5_ = createForReal("RAID 5", {0, 1, 2}, 1024 * kMiB, "source");
    profile();
    volume_ = createForReal("SIMPLE VOLUME", {4}, 512 * kMiB, "single");
    profile();
    stripe_ = createForReal("RAID 0", {3, 5}, 256 * kMiB, "stripe");
    profile();
    mirror_ = createForReal("RAID 1", {3, 5}, 256 * kMiB, "mirror");
    profile();
  }
  // The controller's answers on the tree just read; the migration and
  // expansion capabilities each row needs are switched on by the row.
  void profile() {
    QelAdapter* a = adapter();
    for (FeatureEnum f : {featRaid0, featRaid1, featRaid5, featRaid6, featCacheSupport, feat64BitLBA, featMixedArrays})
      a->setFeature(f, 1);
    for (FeatureEnum f : {featRaid6RS, featRaid60RS, featQuickInit, featVandrellSupport}) a->setFeature(f, 0);
    // Numbers 30, 76 and 183 are those the rules test gets for RAID 5 expansion, RAID 1 to simple
    // volume and simple volume to RAID 1. Starting them at 0 makes a row's own setFeature the
    // reason a change is accepted.
    for (int f : {29, 30, 39, 92, 183, 76}) a->setFeature(static_cast<FeatureEnum>(f), 0);
    a->maxTopLevelLogicalDrives = 16;
    a->maxRaid5Members = a->maxSpannedVolumeMembers = 16;
    a->minStripeSize = 16;
    a->maxStripeSize = 1024;
  }
  // Loads and runs one change under a single lock, and returns the loader's code without executing
  // when it refuses. `devices` names just the drives to add, since the source's own drives come
  // from the tree; `bytes` of 0 asks for no particular size.
  int modify(unsigned long drive, const std::string& level, const std::vector<unsigned>& devices, uint64_t bytes) {
    StorlibGuardLock guard;
    StorLibModify* engine = StorLibModify::getInstance();
    std::vector<CIMInstance> extents = extentsOf(devices);
    const int loaded = engine->loadArguments(&library_, 0, static_cast<uint32_t>(drive), bytes, level, extents);
    if (loaded != 0) return loaded;
    return engine->executeModify(&library_);
  }
  // Removes the simulated jobs first and then reads the tree, because the tree shows the jobs
  // present when it was read. The new adapter then needs profile() again.
  void endTasks() {
    controllers_.simulator().controller(0).jobs().all().clear();
    StorlibGuardLock guard;
    library_.getSystemConfig();
    library_.calls.clear();
    profile();
  }

 public:
  // Public because the refusal table forms pointers such as &MigrationEngine::raid5_, which C++
  // doesn't allow for a protected member named through the base class.
  unsigned long raid5_ = 0;
  unsigned long volume_ = 0;
  unsigned long stripe_ = 0;  // RAID 0 on two drives
  unsigned long mirror_ = 0;  // RAID 1 on the same two drives
};

TEST_F(MigrationEngine, ARaid5GrowsByOneDriveOnExpansionAlone) {
  adapter()->setFeature(featExpandRaid5, 1);
  // The level is written in lower case here and is still read as RAID 5.
  ASSERT_EQ(modify(raid5_, "raid 5", {3}, 0), 0);
  ASSERT_EQ(library_.requests.size(), 1u);
  const LogicalDriveSpec& spec = library_.requests[0];
  EXPECT_EQ(spec.raidLevel, RAID5);
  EXPECT_EQ(static_cast<int>(spec.stripeSize), 256);
  EXPECT_EQ(static_cast<int>(spec.taskPriority), 2);
  EXPECT_STREQ(spec.name, "source");
  std::vector<unsigned long> devices;
  for (const ChunkSpec& c : spec.chunks) devices.push_back(c.deviceID);
  // The added drive comes first, followed by the source's drives in their old order.
  EXPECT_EQ(devices, (std::vector<unsigned long>{3, 0, 1, 2}));
  for (const ChunkSpec& c : spec.chunks) EXPECT_EQ(c.count, spec.chunks[0].count);
  ASSERT_EQ(library_.calls.back().operation, "modifyLogicalDrive");
  EXPECT_EQ(library_.calls.back().logicalDrive, raid5_);
  // The engine is a singleton, so a request left behind after execution would be visible to the
  // next caller.
  EXPECT_EQ(StorLibModify::getInstance()->request(), nullptr);
}

TEST_F(MigrationEngine, Raid5ToRaid6NeedsTheDrivesTheCapacitySearchFinds) {
  adapter()->setFeature(featMorphRaid5ToRaid6, 1);
  // With no drive added the source has only its own three, one short of the four that RAID 6
  // needs.
  EXPECT_EQ(modify(raid5_, "RAID 6", {}, 0), 3);
  EXPECT_TRUE(log.has(LogCapture::error("specified (3): required (4)")));
  EXPECT_TRUE(library_.requests.empty());
  ASSERT_EQ(modify(raid5_, "RAID 6", {3}, 0), 0);
  EXPECT_EQ(library_.requests.at(0).raidLevel, RAID6);
  EXPECT_EQ(library_.requests.at(0).chunks.size(), 4u);
}

TEST_F(MigrationEngine, MirroringASimpleVolumeKeepsItsSize) {
  adapter()->setFeature(featMorphSimpleVolumeToRaid1, 1);
  EXPECT_EQ(modify(volume_, "RAID 1", {5}, 600 * kMiB), 3);
  EXPECT_TRUE(log.has(LogCapture::error("The target LOGICAL_DRIVE must be 512 MB")));
  ASSERT_EQ(modify(volume_, "RAID 1", {5}, 512 * kMiB), 0);
  const LogicalDriveSpec& spec = library_.requests.at(0);
  EXPECT_EQ(spec.raidLevel, RAID1);
  ASSERT_EQ(spec.chunks.size(), 2u);
  // Each half of the mirror holds the full volume: 512 MiB at 2048 sectors per MiB is 1048576
  // sectors.
  for (const ChunkSpec& c : spec.chunks) EXPECT_EQ(c.count, 512u * 2048);
}

TEST_F(MigrationEngine, RefusalsReachNoLibraryCall) {
  struct Case {
    const char* what;
    std::function<void(QelAdapter&)> profile;
    std::string level;
    std::vector<unsigned> drives;
    uint64_t mib;
    int result;
    const char* logged;
    // Pointer to the fixture member holding the source's number; rows that don't set it change the
    // RAID 5.
    unsigned long MigrationEngine::*source = &MigrationEngine::raid5_;
    bool taskRunning = false;
  };
  auto none = [](QelAdapter&) {};
  const Case cases[] = {
      {"feature not enabled", [](QelAdapter& a) { a.setFeature(featMorphRaid5ToRaid6, -1); }, "RAID 6", {3}, 0, 3,
       "The requested MIGRATION is not supported"},
      {"RS level by name", none, "RAID 6RS", {3}, 0, 3,
       "The requested target RAID Level is not a supported MIGRATION target"},
      {"smaller than the source", [](QelAdapter& a) { a.setFeature(featExpandRaid5, 1); }, "RAID 5", {3}, 100, 3,
       "The target LOGICAL_DRIVE must be at least as large as the source (1024 MB)"},
      {"no capability at all", none, "RAID 5", {3}, 0, 3, "The requested MIGRATION is not supported"},
      {"extent on a source drive", [](QelAdapter& a) { a.setFeature(featExpandRaid5, 1); }, "RAID 5", {2}, 0, 4,
       "A drive is named more than once in the request"},
      {"stripe change only", [](QelAdapter& a) { a.setFeature(featMorphRaid5ToRaid5, 1); }, "RAID 5", {}, 1024, 3,
       "The requested MIGRATION does not define any changes"},
      {"minimum stripe above 256", [](QelAdapter& a) { a.minStripeSize = 512; }, "RAID 5", {3}, 0, 3,
       "This controller supports a minimum stripe size of 512"},
      {"a task running", [](QelAdapter& a) { a.setFeature(featExpandRaid5, 1); }, "RAID 5", {3}, 0, 3,
       "There is a task running on the LOGICAL_DRIVE. Cannot alter the configuration", &MigrationEngine::raid5_, true},
      // Two striped drives become two mirrored pairs: one new drive is not enough.
      {"RAID 0 to RAID 10 on 3", [](QelAdapter& a) { a.setFeature(featMorphRaid0ToRaid10, 1); }, "RAID 10", {4}, 0,
       3, "specified (3): required (4)", &MigrationEngine::stripe_},
      // Breaking a mirror keeps the data as it is.
      {"RAID 1 to a larger simple volume", [](QelAdapter& a) { a.setFeature(featMorphRaid1ToSimpleVolume, 1); },
       "SIMPLE VOLUME", {}, 300, 3, "The target LOGICAL_DRIVE must be 256 MB", &MigrationEngine::mirror_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this reset, a text logged by an earlier row could satisfy the check of a later one.
    log.reset();
    library_.calls.clear();
    if (c.taskRunning) {
      // The job must be added before the row's own profile is applied: runTaskOn reads the tree
      // again and so discards the adapter's settings.
      runTaskOn(this->*c.source);
      profile();
    }
    c.profile(*adapter());
    EXPECT_EQ(modify(this->*c.source, c.level, c.drives, c.mib * kMiB), c.result);
    EXPECT_TRUE(log.has(LogCapture::error(c.logged)));
    EXPECT_TRUE(library_.calls.empty());
    // A refusal must leave no request in the singleton either, whether the loader or the execution
    // gave it.
    EXPECT_EQ(StorLibModify::getInstance()->request(), nullptr);
    if (c.taskRunning) endTasks();
    // Switches off what the rows switched on. The "no capability at all" row, for one, follows a
    // row that enables featExpandRaid5 and would otherwise be accepted.
    for (FeatureEnum f : {featMorphRaid5ToRaid6, featExpandRaid5, featMorphRaid5ToRaid5, featMorphRaid0ToRaid10,
                          featMorphRaid1ToSimpleVolume})
      adapter()->setFeature(f, 0);
    // Left at 512, the minimum stripe size would get the following rows refused for the wrong
    // reason.
    adapter()->minStripeSize = 16;
  }
  // A capability present but not enabled says so before the refusal.
  log.reset();
  adapter()->setFeature(featMorphRaid5ToRaid6, -1);
  EXPECT_EQ(modify(raid5_, "RAID 6", {3}, 0), 3);
  EXPECT_TRUE(log.has(LogCapture::info("The requested feature is not enabled on this controller")));
}

}  // namespace
}  // namespace accesstest
