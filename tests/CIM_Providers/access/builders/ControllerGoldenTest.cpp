// Whole controller instances against their reviewed dumps, and the rows that
// depend on capabilities, records and the SAS objects of the tree.
#include <errno.h>

#include <algorithm>
#include <sstream>

#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "sim/ControllerSimulator.h"
#include "sim/machine/SimController.h"
#include "sim/scenarios/SimControllerReports.h"
#include "sim/scenarios/SimInstanceProfiles.h"
#include "tests/CIM_Providers/access/builders/BuilderFixture.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;

// The featured controller and a BLBU controller whose RAID-6 options
// announce `raid6Entries` drive counts, as their profiles report them.
rezsim::SimScenario reportingControllers(uint32_t raid6Entries) {
  rezsim::SimScenario scenario;
  scenario.controllers.push_back(rezsim::simFeaturedController());
  scenario.controllers.push_back(rezsim::simBlbuController(raid6Entries));
  return scenario;
}

class ReportingControllers : public BuilderTest {
 protected:
  explicit ReportingControllers(uint32_t raid6Entries = 3) : BuilderTest(reportingControllers(raid6Entries)) {}
};

class ReportingControllersWithFortyDriveCounts : public ReportingControllers {
 protected:
  ReportingControllersWithFortyDriveCounts() : ReportingControllers(40) {}
};

TEST_F(ReportingControllers, AFullFeaturedControllerMatchesItsReviewedDump) {
  const std::string dump = dumpInstance(build(0));
  EXPECT_EQ(golden("full-controller.txt", dump), dump);
}

TEST_F(ReportingControllers, AWorkingControllerWithBlbuMatchesItsReviewedDump) {
  const std::string dump = dumpInstance(build(1));
  EXPECT_EQ(golden("blbu-controller.txt", dump), dump);
  EXPECT_TRUE(log.has(LogCapture::error("[ORUIF] SAS connector map not supported!")));
}

// Forty announced drive counts: the table stops at the 32 the record holds,
// says so in the log, and every other row is that of three.
TEST_F(ReportingControllersWithFortyDriveCounts, TheDriveCountTableStopsAtThirtyTwo) {
  std::string expected;
  std::string texts;
  for (int i = 0; i < 32; ++i) texts += (i == 0 ? "\"" : ",\"") + std::to_string(3 + i) + ",2,5\"";
  std::istringstream threeCounts(reviewed("blbu-controller.txt"));
  for (std::string line; std::getline(threeCounts, line);) {
    expected += line.rfind("CSraid6DriveCounts|", 0) == 0 ? "CSraid6DriveCounts|19|0|0|" + texts : line;
    expected += "\n";
  }
  EXPECT_EQ(dumpInstance(build(1)), expected);
  EXPECT_TRUE(log.has(LogCapture::error("[ORUIF] RAID-6 options announce 40 drive counts; the record holds 32")));
}

// Four PHYs of the controller and two of its SAS drive; two connectors.
TEST_F(ReportingControllers, TheControllersPhysComeFirstAndEveryArrayOfAFamilyHasOneElementPerObject) {
  const rezCIMInstanceWrapper instance = build(0);
  CIMProperty* ids = const_cast<rezCIMInstanceWrapper&>(instance).getPropertyByName("IPDeviceID");
  ASSERT_NE(ids, nullptr);
  std::vector<std::string> values;
  ids->getStringValue().getStringData(values);
  const std::vector<std::string> expected = {"0_500605B000004560_0", "0_500605B000004560_1", "0_500605B000004560_2",
                                             "0_500605B000004560_3", "0_5000C50000000001_0", "0_5000C50000000002_1"};
  EXPECT_EQ(values, expected);
  for (const CIMProperty& property : instance.getPropertyList()) {
    const std::string name = property.getName();
    if (name.rfind("SP", 0) != 0 && name.rfind("IP", 0) != 0) continue;
    const std::string line = dumpProperty(property);
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), name[0] == 'S' ? 1 : 5) << name;
  }
}

TEST_F(BuilderTest, WithoutAConnectorMapOrPhysTheArraysAreLeftOutAndTheLogSaysWhy) {
  const rezCIMInstanceWrapper older = build(1);
  EXPECT_EQ(row(older, "SPDeviceID"), "");
  EXPECT_EQ(row(older, "IPDeviceID"), "");
  EXPECT_TRUE(log.has(LogCapture::error("[ORUIF] SAS connector map not supported!")));
}

// A controller without drives that announces four PHYs, none of which ever
// answers.
rezsim::SimScenario silentPhys() {
  rezsim::SimControllerSpec spec = rezsim::simBlbuController(3);
  spec.drives.clear();
  rezsim::simReportControllerPhys(spec, std::vector<rezsim::SimPhyValues>(4));
  for (rezsim::SimPhy& phy : spec.firmware.sas.phys) phy.readErrno = ETIMEDOUT;
  rezsim::SimScenario scenario;
  scenario.controllers.push_back(spec);
  return scenario;
}

class SilentPhys : public BuilderTest {
 protected:
  SilentPhys() : BuilderTest(silentPhys()) {}
};

TEST_F(SilentPhys, AnnouncedPortsWithoutPhyObjectsGiveElevenEmptyArrays) {
  ASSERT_TRUE(controller(0)->getSASPhys().empty());
  const rezCIMInstanceWrapper instance = build(0);
  EXPECT_EQ(row(instance, "CSMaxSASPorts"), "CSMaxSASPorts|20|0|0|4");
  size_t arrays = 0;
  for (const CIMProperty& property : instance.getPropertyList()) {
    if (property.getName().rfind("IP", 0) != 0) continue;
    ++arrays;
    const std::string line = dumpProperty(property);
    EXPECT_EQ(line.back(), '|') << line;
  }
  EXPECT_EQ(arrays, 11u);
}

// The older controller builds no RAID 6: no major cycle and no drive-count
// tables, while the member limit stays (the RAID-6 controllers' rows are in
// the reviewed dumps).
TEST_F(BuilderTest, WithoutRaidSixCapabilitiesOnlyTheMemberLimitIsWritten) {
  ASSERT_EQ(controller(1)->getFeature(featRaid6), 0);
  ASSERT_EQ(controller(1)->getFeature(featRaid6RS), 0);
  const rezCIMInstanceWrapper instance = build(1);
  EXPECT_EQ(row(instance, "CSMaxRAID6MajCycle"), "");
  EXPECT_EQ(row(instance, "CSraid6DriveCounts"), "");
  EXPECT_EQ(row(instance, "CSraid6RSDriveCounts"), "");
  EXPECT_NE(row(instance, "CSMaxRAID6Members"), "");
}

// Every line of the dump with that property's name, one after the other.
std::string rowsNamed(const CIMInstance& instance, const std::string& name) {
  std::string rows;
  for (const CIMProperty& property : instance.getPropertyList()) {
    if (property.getName() != name) continue;
    const std::string line = dumpProperty(property);
    rows += line.substr(line.rfind('|') + 1) + ";";
  }
  return rows;
}

// Capability 280 counts for the SSD-cache rows only when positive and for
// the fetch rate whenever it is not 0. Each SSD-cache logical drive, in
// order, adds 0 and then 1 under the controller's background check, or 2
// while its first task is a running coherency check.
TEST_F(RichControllerTest, TheSsdCacheRowsFollowCapabilityTwoEightyAndEachCachesTask) {
  using SimRich = rezsim::SimRichLayout;
  // A running coherency check (firmware job 119) on the mirror.
  rezsim::SimJob check;
  check.type = 119;
  check.target = SimRich::kRaid1;
  check.total = 100;
  check.done = 30;
  controllers_.simulator().controller(0).jobs().add(check);
  QelAdapter* unit = controller(0);
  unit->setFeature(featVandrellFlushAndFetchRate, 0);
  auto logical = [&](unsigned long id) {
    return static_cast<LogicalDrive*>(
        unit->getObject(Addr(0, kUnsetId, id, kUnsetId, kUnsetId, kUnsetChunkId, kUnsetId, kUnsetId)));
  };
  struct Case {
    const char* what;
    int capability280;
    std::vector<unsigned long> ssdCaches;
    bool backgroundCheck;
    bool dirty;
    const char* dirtyRows;
    const char* coherencyRows;
    const char* fetchRateRows;
  };
  const Case cases[] = {
      {"negative capability", -1, {SimRich::kRaid1, SimRich::kSsdCache}, false, true, "", "", "0;"},
      {"no capability", 0, {SimRich::kRaid1, SimRich::kSsdCache}, false, true, "", "", ""},
      {"two caches, the first checking", 1, {SimRich::kRaid1, SimRich::kSsdCache}, false, true, "true;", "0;2;0;",
       "0;"},
      {"one cache under the background check", 1, {SimRich::kSsdCache}, true, false, "false;", "0;1;", "0;"},
      {"a logical drive that is no cache adds nothing", 1, {}, true, true, "true;", "", "0;"},
  };
  for (const Case& c : cases) {
    unit->setFeature(featQV3Supported, c.capability280);
    unit->vandrellBgCheckEnabled = c.backgroundCheck;
    unit->vandrellDirty = c.dirty;
    for (unsigned long id : {SimRich::kRaid5, SimRich::kRaid1, SimRich::kSsdCache}) {
      logical(id)->isVandrell = std::find(c.ssdCaches.begin(), c.ssdCaches.end(), id) != c.ssdCaches.end();
    }
    const rezCIMInstanceWrapper instance = build(0);
    EXPECT_EQ(rowsNamed(instance, "CSVandrellDirtyStatus"), c.dirtyRows) << c.what;
    EXPECT_EQ(rowsNamed(instance, "CSVandrellBgCoherencyCheckStatus"), c.coherencyRows) << c.what;
    EXPECT_EQ(rowsNamed(instance, "CSOrvelCacheFetchRate"), c.fetchRateRows) << c.what;
  }
}

TEST_F(BuilderTest, TheFeatureListsHoldEveryCapabilityInIdOrder) {
  const rezCIMInstanceWrapper instance = build(0);
  CIMProperty* names = const_cast<rezCIMInstanceWrapper&>(instance).getPropertyByName("CSfeatPropNames");
  CIMProperty* values = const_cast<rezCIMInstanceWrapper&>(instance).getPropertyByName("CSfeatPropValues");
  ASSERT_NE(names, nullptr);
  ASSERT_NE(values, nullptr);
  std::vector<std::string> texts;
  names->getStringValue().getStringData(texts);
  ASSERT_EQ(texts.size(), 317u);
  EXPECT_EQ(values->getUint32Value().getuint32Data().size(), 317u);
  EXPECT_EQ(texts[0], "FeatRaid0");
  EXPECT_EQ(texts[139], "unknown");
  EXPECT_EQ(texts[306], "FeatPallexSupport");
  EXPECT_EQ(texts[316], "FeatSeepromVersion");
}

TEST_F(BuilderTest, TheWalksStoreEveryDriveAndCountEveryHardDrive) {
  readingSide().flushCache();
  const rezCIMInstanceWrapper instance = build(0);
  const size_t hardDrives = controller(0)->hardDriveList.size();
  EXPECT_EQ(row(instance, "CSNoOfReadyDrives"), "CSNoOfReadyDrives|20|0|0|" + std::to_string(hardDrives));
  EXPECT_EQ(countOf(readingSide(), 0), hardDrives);
  for (uint32_t type : {4u, 5u, 7u}) EXPECT_EQ(countOf(readingSide(), type), 0u) << type;
  rezCIMInstanceWrapper jobs;
  updateAdapterinfo(0, jobs, false, true, false);
  EXPECT_EQ(jobs.getPropertyCount(), 0u);
}

}  // namespace
}  // namespace accesstest
