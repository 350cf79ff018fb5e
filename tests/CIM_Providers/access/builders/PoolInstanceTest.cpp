// Logical drives as pools and volumes: the reviewed dumps of the rich
// controller's drives and the value mappings.
#include "CIM_Providers/access/builders/StorageObjectBuilders.h"
#include "CIM_Providers/access/results/RezifReturn.h"
#include "CIM_Providers/access/wrappers/LogicalDriveStatus.h"
#include "RaidModel/Implementation/Qel/Logical/QelBasicLogicalDrive.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "tests/CIM_Providers/access/builders/BuilderFixture.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;
using SimRich = rezsim::SimRichLayout;

// The rich controller whose firmware answers the SSD cache's dirty-data
// query, with data not yet written back from the SSD-cache volume.
rezsim::SimScenario richWithDirtySsdCache() {
  rezsim::SimScenario scenario = rezsim::simRichScenario(rezsim::SimRichProfile::Classic);
  rezsim::SimControllerSpec& controller = scenario.controllers.front();
  constexpr size_t kSupplementOptions3 = 144;
  constexpr uint32_t kDirtyQuery = 1u << 15, kSsdCacheGeneration3 = 1u << 17;
  // The bits are added to the word, so the options the scenario already sets there are kept.
  controller.firmware.supplementWords[kSupplementOptions3] |= kDirtyQuery | kSsdCacheGeneration3;
  // Lists the SSD-cache volume as the one container with dirty data, which makes the status read
  // true in the dirty-status test.
  controller.containers.ssdPool.dirtyContainers = {SimRich::kSsdCache};
  return scenario;
}

class PoolInstanceTest : public BuilderTest {
 protected:
  PoolInstanceTest() : BuilderTest(richWithDirtySsdCache()) {}

  LogicalDrive* logicalDrive(unsigned long id) {
    // Only controller and logical number are given, the other address parts being unset. The cast
    // yields null if the object found is not a logical drive, or if there is none.
    return dynamic_cast<LogicalDrive*>(
        controller(0)->getObject(Addr(0, kUnsetId, id, kUnsetId, kUnsetId, kUnsetChunkId, kUnsetId, kUnsetId)));
  }
  // The SSD-cache volume as a write-back cache on a controller that answers
  // the dirty-data query (capability 280).
  LogicalDrive* writeBackSsdCache() {
    // Tests switch this capability off again to show that the dirty status depends on it as well
    // as on the drive's own settings.
    controller(0)->setFeature(featQV3Supported, 1);
    LogicalDrive* cache = logicalDrive(SimRich::kSsdCache);
    cache->isVandrell = true;
    // Setting 2 is the write-back mode; with 1 the dirty status is left out.
    cache->vandrellWriteCacheSetting = 2;
    cache->vandrellWCNoBattery = 1;
    return cache;
  }
  // The pool instance and the volume the builder stored from it.
  std::pair<rezCIMInstanceWrapper, CIMInstance> build(LogicalDrive* drive) {
    // Volumes of an earlier build would break the count of one and could be returned in place of
    // this drive's volume.
    readingSide().flushCache();
    rezCIMInstanceWrapper pool;
    // Fills the pool passed in and, as a second result, stores the matching volume in the cache.
    insertPoolDetails(drive, pool);
    const std::vector<CIMInstance> volumes = instancesOf(readingSide(), QEL_OBJ_STORAGE_VOLUME);
    // An ASSERT cannot be used in a function that returns a value, so the return below handles an
    // empty list itself instead of calling front() on it.
    EXPECT_EQ(volumes.size(), 1u);
    return {pool, volumes.empty() ? CIMInstance() : volumes.front()};
  }
};

TEST_F(PoolInstanceTest, ARaidFiveAnOfflineMirrorAndADirtySsdCacheMatchTheirReviewedDumps) {
  // State 1 is reported as "Failed" with operational status 6 and health 25, as the table of
  // states at the end lists it.
  logicalDrive(SimRich::kRaid1)->state = EnumLogicalDeviceState(1);
  LogicalDrive* cache = writeBackSsdCache();
  std::string dump;
  unsigned long n = 0;
  for (LogicalDrive* drive : {logicalDrive(SimRich::kRaid5), logicalDrive(SimRich::kRaid1), cache}) {
    // The power-management values and force-online flags, each its own on
    // each drive.
    ++n;
    // With n running from 1 to 3, power management is off only on the second drive. The timers
    // differ by tens, 11, 21 and 31 on the first drive, so a mix-up of fields or drives would show
    // in the dump.
    drive->pmEnabled = n != 2;
    drive->pmState = EnumLogicalDevicePMState(n);
    drive->pmStandbyTimer = 10 + n;
    drive->pmOffTimer = 20 + n;
    drive->pmVerifyTimer = 30 + n;
    drive->forceOnlineFlags = 40 + n;
    drive->vandrellWriteCachePolicySetting = static_cast<int>(50 + n);
    const auto [pool, volume] = build(drive);
    // Within a drive "--" parts the pool from its volume, and "==" closes the drive.
    dump += dumpInstance(pool) + "--\n" + dumpInstance(volume) + "==\n";
  }
  EXPECT_EQ(golden("pools-and-volumes.txt", dump), dump);
}

TEST_F(PoolInstanceTest, EachValueMappingGivesTheClientEncoding) {
  LogicalDrive* drive = logicalDrive(SimRich::kRaid1);
  HardDrive* spare = deviceAt<HardDrive>(0, 0);
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* property;
    std::string expected;
  };
  // The cases are steps on one drive and build on each other, so their order matters. The case
  // with capability 6 relies on the level and state set just before it, and the spare added for
  // RAID 6 stays assigned in the cases after it.
  const Case cases[] = {
      {"no bad stripes", [&] { drive->badBlockCount = 0; }, "SPBadStripes", "1"},
      {"four bad stripes", [&] { drive->badBlockCount = 4; }, "SPBadStripes", "0"},
      {"read cache off", [&] { drive->readCacheSetting = 2; }, "SPReadCacheMode", "0"},
      {"write-back protected", [&] { drive->writeCacheSetting = 3; }, "SPWriteCacheSettings", "1"},
      {"unknown write setting", [&] { drive->writeCacheSetting = 7; }, "SPWriteCacheSettings", "3"},
      {"RAID 5EE without capability 6",
       [&] {
         // State 3 is set while the capability is off, so 2147483647 has to come from the missing
         // capability; the next case turns it on and sees the 3.
         drive->raidLevel = RAID5EE;
         drive->raid5EEState = 3;
         controller(0)->setFeature(featRaid5EE, 0);
       },
       "SPRaid5EEState", "2147483647"},
      {"RAID 5EE with capability 6", [&] { controller(0)->setFeature(featRaid5EE, 1); }, "SPRaid5EEState", "3"},
      {"RAID 5E without spares", [&] { drive->raidLevel = RAID5E; }, "SPHotSpareProtected", "true"},
      {"RAID 6 without spares", [&] { drive->raidLevel = RAID6; }, "SPHotSpareProtected", "false"},
      {"RAID 6 with a spare", [&] { drive->addAssignedSpare(spare); }, "SPHotSpareProtected", "true"},
      {"RAID 1E0 text", [&] { drive->raidLevel = RAID1E0; }, "SCElementName", "\"INVALID RAID LEVEL\""},
      {"RAID 0 has a single point of failure", [&] { drive->raidLevel = RAID0; }, "SCNoSinglePointOfFailure",
       "false"},
      {"degraded rebuilding", [&] { drive->state = EnumLogicalDeviceState(11); }, "SPStatusDescriptions",
       "\"Degraded\""},
  };
  for (const Case& c : cases) {
    // Changes the shared drive just before it is built again, since an instance already built
    // would not follow.
    c.change();
    const rezCIMInstanceWrapper pool = build(drive).first;
    const std::string line = row(pool, c.property);
    // If the row is missing, rfind gives npos and adding 1 wraps to 0, so the whole empty line is
    // compared and the case fails without throwing.
    EXPECT_EQ(line.substr(line.rfind('|') + 1), c.expected) << c.what;
  }
}

TEST_F(PoolInstanceTest, TheDirtyStatusIsWrittenOnlyForAWriteBackSsdCacheAnsweringTheQuery) {
  LogicalDrive* cache = writeBackSsdCache();
  EXPECT_EQ(row(build(cache).first, "SPVandrellDirtyStatus"), "SPVandrellDirtyStatus|0|0|0|true");
  // From here one condition at a time is broken: first the write-back setting, then, with the
  // setting restored to 2, the capability. Without the restore the last check could not tell which
  // of them removed the row.
  cache->vandrellWriteCacheSetting = 1;
  EXPECT_EQ(row(build(cache).first, "SPVandrellDirtyStatus"), "");
  cache->vandrellWriteCacheSetting = 2;
  controller(0)->setFeature(featQV3Supported, 0);
  EXPECT_EQ(row(build(cache).first, "SPVandrellDirtyStatus"), "");
  // A drive that is no SSD cache has neither SSD-cache-only value.
  const rezCIMInstanceWrapper plain = build(logicalDrive(SimRich::kRaid5)).first;
  EXPECT_EQ(row(plain, "SPVandrellWCNoBattery"), "");
  EXPECT_EQ(row(plain, "SPVandrellWCNonRedundant"), "");
}

// The migration's destination keeps the migrating container's number; its
// source, numbered above the top-level limit, is the source pool view that
// names the destination. A drive in no migration names no partner.
TEST_F(PoolInstanceTest, EachHalfOfAMigrationNamesTheOtherAsItsPartner) {
  // The two halves are listed in both directions, so a partner reported only on the source or only
  // on the destination would fail.
  const struct {
    uint32_t drive;
    std::string partner;
  } cases[] = {{SimRich::kMigrationSource, std::to_string(SimRich::kMigration)},
               {SimRich::kMigration, std::to_string(SimRich::kMigrationSource)},
               {SimRich::kRaid5, ""}};
  for (const auto& c : cases) {
    LogicalDrive* drive = logicalDrive(c.drive);
    ASSERT_NE(drive, nullptr) << c.drive;
    const std::string line = row(build(drive).first, "SPREZVolMorphPartner");
    // A missing row is passed on as an empty string, which is what the drive outside a migration
    // expects.
    EXPECT_EQ(line.empty() ? line : line.substr(line.rfind('|') + 1), c.partner) << c.drive;
  }
}

TEST_F(PoolInstanceTest, AnUnnamedDriveIsNamedAfterItsPoolInTheVolume) {
  LogicalDrive* drive = logicalDrive(SimRich::kRaid1);
  // Guards the static_cast below, which checks nothing at run time.
  ASSERT_TRUE(drive->isInstanceOf("QelBasicLogicalDrive"));
  // A terminator in first place makes the name empty. The volume then takes its name from
  // controller 0 and drive 1, the same numbers that form SVDeviceID.
  static_cast<QelBasicLogicalDrive*>(drive)->logicalName[0] = '\0';
  const CIMInstance volume = build(drive).second;
  EXPECT_EQ(row(volume, "SVElementName"), "SVElementName|18|0|0|\"StorageVolume_0_1\"");
  EXPECT_EQ(row(volume, "SVDeviceID"), "SVDeviceID|18|1|1|\"0_1\"");
}

TEST_F(PoolInstanceTest, WithoutALibraryThePoolStopsBeforeTheDirtyQueryAndNoVolumeIsStored) {
  // The drive has to be looked up before terminate(), as the lookup goes through the controller's
  // tree.
  LogicalDrive* drive = logicalDrive(SimRich::kRaid5);
  gateway().terminate();
  readingSide().flushCache();
  // Declared outside the try block, so the rows written before the exception can still be
  // examined.
  rezCIMInstanceWrapper pool;
  try {
    insertPoolDetails(drive, pool);
    // Unlike FAIL, this does not leave the test, so the checks after the catch run too.
    ADD_FAILURE() << "no library, no pool";
  } catch (_REZIF_Return code) {
    EXPECT_EQ(code, REZIF_NO_LIBRARY);
  }
  // These two rows fix where the build stops: SPVandrellWCProtected is written before the
  // exception, SCInstanceID would only come after it.
  EXPECT_NE(row(pool, "SPVandrellWCProtected"), "");
  EXPECT_EQ(row(pool, "SCInstanceID"), "");
  EXPECT_TRUE(instancesOf(readingSide(), QEL_OBJ_STORAGE_VOLUME).empty());
}

TEST(LogicalDriveTexts, RaidLevelsAndStatesReadAsSpecified) {
  // The gaps in the numbering, such as 4, 8 and 13, are listed too, because a level without a name
  // has to give the invalid text and not that of a neighbour.
  const std::pair<int, const char*> levels[] = {
      {0, "RAID 0"},  {1, "RAID 1"},   {2, "RAID 1E"},  {3, "RAID 3"},         {4, "INVALID RAID LEVEL"},
      {5, "RAID 5"},  {6, "RAID 5E"},  {7, "RAID 5EE"}, {8, "INVALID RAID LEVEL"}, {9, "RAID 10"},
      {11, "RAID 50"}, {13, "INVALID RAID LEVEL"}, {14, "RAID VOLUME"}, {15, "SIMPLE VOLUME"}, {16, "RAID 6"},
      {17, "RAID 60"}, {18, "INVALID RAID LEVEL"}, {0x7fffffff, "INVALID RAID LEVEL"}};
  for (const auto& [level, text] : levels) {
    char buffer[kRaidStringSize];
    // The filler makes the comparison depend on the terminator that formRaidString writes.
    std::memset(buffer, 'x', sizeof buffer);
    formRaidString(EnumRaidLevel(level), buffer);
    EXPECT_STREQ(buffer, text) << level;
  }
  struct State {
    int state;
    unsigned short status;
    unsigned short health;
    const char* text;
  };
  // States 3, 4, 6 and 13 share one degraded result, while 5 and 14, like 0, fall to "Unknown"
  // with zero for both codes.
  const State states[] = {{0, 0, 0, "Unknown"},   {1, 6, 25, "Failed"},   {2, 2, 5, "Optimal"},
                          {3, 3, 10, "Degraded"}, {4, 3, 10, "Degraded"}, {5, 0, 0, "Unknown"},
                          {6, 3, 10, "Degraded"}, {13, 3, 10, "Degraded"}, {14, 0, 0, "Unknown"}};
  for (const State& s : states) {
    // The outputs start with usable values and a stale text, so a state for which the function
    // left them alone would show up, above all where zeros are expected.
    _CimOperationalStatus status = CIM_OPSTATUS_OK;
    _CimHealthState health = CIM_HEALTH_OK;
    std::string text = "left over";
    getLogicalOperationalHealthState(EnumLogicalDeviceState(s.state), 0x7fffffff, status, health, text);
    EXPECT_EQ(status, s.status) << s.state;
    EXPECT_EQ(health, s.health) << s.state;
    EXPECT_EQ(text, s.text) << s.state;
  }
}

}  // namespace
}  // namespace accesstest
