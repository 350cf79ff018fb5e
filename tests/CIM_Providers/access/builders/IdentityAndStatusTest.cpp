// The controller's identity rows, its status mapping and the battery
// decision, over the simulated controllers.
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "tests/CIM_Providers/access/builders/BuilderFixture.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;

// Written from the identity table: every row in order with its type code and
// its instance-key and view-key marks, before the two status rows.
constexpr const char* kIdentityOfController1 =
    "CSCreationClassName|18|1|1|\"QEL_ControllerComputerSystem\"\n"
    "DASystemCreationClassName|18|0|1|\"QEL_ControllerComputerSystem\"\n"
    "DAUsageRestriction|20|0|0|2\n"
    "DAPortType|20|0|0|94\n"
    "CSName|18|1|1|\"qelController_1\"\n"
    "DASystemName|18|0|1|\"qelController_1\"\n"
    "DACreationClassName|18|0|1|\"QEL_DATargetPort\"\n"
    "CSNameFormat|18|0|0|\"Other\"\n"
    "CSElementName|18|0|0|\"Controller_1\"\n"
    "CSDedicated|21|0|0|3\n"
    "CSControllerNumber|20|0|0|1\n"
    "PRDElementName|18|0|0|\"qel_1\"\n"
    "CDTag|18|0|1|\"qel_1\"\n"
    "CDElementName|18|0|0|\"qel_1\"\n"
    "CDCreationClassName|18|0|1|\"QEL_Card\"\n"
    "CDHostingBoard|0|0|0|false\n"
    "CDPackageType|20|0|0|9\n"
    "CDManufacturer|18|0|0|\"Quintar\"\n";

// No controller reply makes the library call a controller failed (status 1):
// the status is set on the tree.
TEST_F(BuilderTest, AFailedControllerGetsOnlyItsIdentityAndStatus) {
  controller(1)->setAdapterStatus(EnumControllerStatus(1));
  // The whole dump is compared, so any row beyond the identity and these two would fail. Status 1
  // maps to 32768 + 1 = 32769.
  EXPECT_EQ(dumpInstance(build(1)), std::string(kIdentityOfController1) +
                                        "CSOperationalStatus|21|0|0|32769\n"
                                        "CSHealthState|20|0|0|0\n");
}

// The second controller refuses the revision check, so the library cannot
// open it and reports it inaccessible (status 5).
rezsim::SimScenario secondControllerRefusesTheOpen() {
  rezsim::SimScenario scenario = rezsim::SimScenario::bothProfiles();
  // Only the second controller's firmware is changed; the first keeps the answers of its profile.
  scenario.controllers[1].firmware.revisionAccepted = 0;
  return scenario;
}

class UnopenedController : public BuilderTest {
 protected:
  // Handing the scenario to the base fixture makes the status arise from the library's own attempt
  // to open the controller, not from a setter as in the failed case.
  UnopenedController() : BuilderTest(secondControllerRefusesTheOpen()) {}
};

TEST_F(UnopenedController, GetsOnlyItsIdentityAndTheInaccessibleStatus) {
  // Precondition: if the refused open gave another status, the dump below would be testing a
  // different mapping.
  ASSERT_EQ(controller(1)->getAdapterStatus(), EnumControllerStatus(5));
  EXPECT_EQ(dumpInstance(build(1)), std::string(kIdentityOfController1) +
                                        "CSOperationalStatus|21|0|0|6\n"
                                        "CSHealthState|20|0|0|25\n");
}

// Status 0 gives 2 with health 5, and status 5 gives 6 with health 25. The others give 32768 plus
// the status with health 0, kept to 16 bits: 65535 + 32768 = 98303, less 65536, is 32767.
TEST(ControllerStatusMapping, WorkingAndInaccessibleHaveDmtfValuesOthersTheVendorRange) {
  const struct {
    uint16_t status;
    uint16_t operational;
    uint16_t health;
  } rows[] = {{0, 2, 5},     {1, 32769, 0}, {2, 32770, 0}, {3, 32771, 0},     {4, 32772, 0},
              {5, 6, 25},    {6, 32774, 0}, {7, 32775, 0}, {8, 32776, 0},     {65535, 32767, 0}};
  for (const auto& row : rows) {
    const CimStatus mapped = controllerCimStatus(row.status);
    EXPECT_EQ(mapped.operational, row.operational) << row.status;
    EXPECT_EQ(mapped.health, row.health) << row.status;
  }
}

TEST_F(BuilderTest, TheBackupUnitDecisionFollowsBlbuThenSuperCapacitorThenBattery) {
  Adapter* unit = controller(1);
  // The supercapacitor rows keep battery status 7, which alone would give 6, so an absent unit or
  // a 3 or 2 shows that the battery was not consulted. Where a state has no mapping of its own,
  // the operational value is 32768 plus the raw status: 9 gives 32777 for the BLBU, 0 gives 32768
  // for the battery.
  const struct {
    bool blbuPresent;
    int32_t blbuStatus;
    int superCapFeature;
    int32_t superCapStatus;
    int32_t batStatus;
    bool present;
    uint16_t battery, operational, health;
  } rows[] = {
      {true, 2, 0, 0, 0, true, 6, 2, 5},        // BLBU charged
      {true, 1, 0, 0, 0, true, 3, 2, 5},        // BLBU charging
      {true, 9, 0, 0, 0, true, 2, 32777, 0},    // BLBU in another state
      {true, 4, 0, 0, 7, true, 6, 2, 5},        // BLBU status 4 falls through to the battery
      {false, 0, 1, 0, 7, false, 0, 0, 0},      // supercapacitor status 0: no battery
      {false, 0, 1, 5, 7, true, 6, 2, 5},
      {false, 0, 2, 2, 7, true, 3, 2, 5},       // capability 278 as 2 still decides
      {false, 0, 1, 6, 7, true, 2, 2, 5},
      {false, 0, 1, 9, 7, true, 2, 6, 25},
      {false, 0, 0, 0, 3, false, 0, 0, 0},      // battery status 3 and 4: no battery
      {false, 0, 0, 0, 4, false, 0, 0, 0},
      {false, 0, 0, 0, 7, true, 6, 2, 5},
      {false, 0, 0, 0, 5, true, 3, 2, 5},
      {false, 0, 0, 0, 0, true, 2, 32768, 0},
      {false, 0, 0, 0, 0x10007, true, 6, 2, 5},  // compared on the low 16 bits
  };
  for (const auto& row : rows) {
    // The rows share one adapter, so each sets all five inputs; otherwise a value from the row
    // before could decide the result.
    unit->blbuPresent = row.blbuPresent;
    unit->blbuStatus = row.blbuStatus;
    unit->setFeature(featSuperCapManager, row.superCapFeature);
    unit->superCapBUStatus = row.superCapStatus;
    unit->batStatus = row.batStatus;
    const BatteryDecision decision = decideBatteryStatus(unit);
    // The pointer difference is the row's index from zero, which identifies the failing row.
    const std::string context = std::to_string(&row - rows);
    EXPECT_EQ(decision.present, row.present) << context;
    // Without a unit the three values of the decision are not compared, and the zeros in such rows
    // are only fillers. What counts is that updateBatteryProperties adds nothing to a fresh
    // instance.
    if (!row.present) {
      rezCIMInstanceWrapper instance;
      updateBatteryProperties(unit, instance);
      EXPECT_EQ(instance.getPropertyCount(), 0u) << context;
      continue;
    }
    EXPECT_EQ(decision.batteryStatus, row.battery) << context;
    EXPECT_EQ(decision.operational, row.operational) << context;
    EXPECT_EQ(decision.health, row.health) << context;
  }
}

TEST_F(BuilderTest, ASuperCapacitorReportedAsTwoDecidesTheStatusButAddsNoSuperCapacitorRows) {
  Adapter* unit = controller(1);
  // The BLBU is asked first, so it has to be absent for the supercapacitor to decide.
  unit->blbuPresent = false;
  // A capability of 2 is enough for the status decision, where supercapacitor status 5 gives
  // battery status 6. It is not enough for the supercapacitor rows: BisSuperCap stays false and
  // BsuperCapBUStatus is missing.
  unit->setFeature(featSuperCapManager, 2);
  unit->superCapBUStatus = 5;
  const rezCIMInstanceWrapper instance = build(1);
  EXPECT_EQ(row(instance, "BBatteryStatus"), "BBatteryStatus|20|0|0|6");
  EXPECT_EQ(row(instance, "BDeviceID"), "BDeviceID|18|0|1|\"1_0\"");
  EXPECT_EQ(row(instance, "BisSuperCap"), "BisSuperCap|0|0|0|false");
  // row() gives an empty string for a property the instance does not have.
  EXPECT_EQ(row(instance, "BsuperCapBUStatus"), "");
}

TEST_F(BuilderTest, TheAlarmFollowsTheControllerAlarmState) {
  controller(1)->alarmState = 0;
  rezCIMInstanceWrapper instance = build(1);
  EXPECT_EQ(row(instance, "ADVisibleAlarm"), "ADVisibleAlarm|0|0|0|false");
  EXPECT_EQ(row(instance, "ADAudibleAlarm"), "ADAudibleAlarm|0|0|0|false");
  EXPECT_EQ(row(instance, "ADAlarmState"), "ADAlarmState|20|0|0|0");
  // Only the low 16 bits count: 0x10002 is reported as alarm state 2, and the audible alarm turns
  // true.
  controller(1)->alarmState = 0x10002;
  // The instance holds the values of its build, so the changed alarm state shows only after
  // building again.
  instance = build(1);
  EXPECT_EQ(row(instance, "ADAudibleAlarm"), "ADAudibleAlarm|0|0|0|true");
  EXPECT_EQ(row(instance, "ADAlarmState"), "ADAlarmState|20|0|0|2");
}

}  // namespace
}  // namespace accesstest
