// The associations of the controllers' parts, batteries, drive access
// points, enclosures and enclosure parts over controllers 0, 1, 10 and 12:
// each pairs only the parts of one controller (1 is never 10) and of one
// enclosure.
#include "tests/CIM_Providers/hhr/hardware/HardwareTestSupport.h"

namespace hhrtest {
namespace {

// The controller numbers are chosen so that 1 is the beginning of both 10 and 12: an association
// that compared only the start of a name would pair parts of different controllers.
class HardwareAssociations : public HardwareTest {
 protected:
  // The base comes first, as it prepares the host whose routines the seed calls look up. It seeds
  // controllers 0 and 1, and the call after it seeds the wider set used here.
  void SetUp() override {
    HardwareTest::SetUp();
    seedHardware({0, 1, 10, 12});
    seedEnclosures();
    // One connector on controller 0 and two on controller 1 make the three pairs expected of
    // QEL_ControlledBy. Controllers 10 and 12 get none.
    seedPorts(0, 1);
    seedPorts(1, 2);
    // The slot becomes the second part of the endpoint's name: 0_1 for controller 0 and 1_5 for
    // controller 1.
    seedTargetPort(0, 1);
    seedTargetPort(1, 5);
  }
  // The id of connector i on controller n, with the number 10 + i at the end: initiatorPort(1, 1)
  // gives "1_5000d1100000001_11".
  static std::string initiatorPort(unsigned n, unsigned i) {
    return std::to_string(n) + "_5000d1" + std::to_string(n) + "0000000" + std::to_string(i) + "_" +
           std::to_string(10 + i);
  }
};

// Each row is checked in three ways: the exact number of pairs, one pair that must be there, and
// pairs that would show a mix-up of controllers or enclosures.
TEST_F(HardwareAssociations, EachAssociationPairsPartsOfOneControllerAndEnclosure) {
  struct Case {
    const char* association;
    // The two key names choose which property of each end stands for it in the "antecedent >
    // dependent" text, so the sample and the forbidden pairs must be written with those same
    // properties.
    const char* antecedentKey;
    const char* dependentKey;
    // An exact count, so it also catches a wrong pair that the forbidden list does not name.
    size_t pairs;
    std::string sample;
    // Pairs of ends that both exist or look alike but belong apart. The list may be empty, as for
    // QEL_AssociatedBattery, where the count of 1 says enough.
    std::vector<std::string> forbidden;
  };
  // A count of 4 is mostly one pair for each controller; the battery rows have 1 because only
  // controller 0 has a battery. Fans give 7 pairs with systems but 5 with enclosures: 1_2_15_4
  // belongs to qelController_1, yet must not join enclosure 0_2_15, which differs from it in the
  // controller number alone.
  const Case cases[] = {
      {"QEL_AssociatedAlarm", "DeviceID", "DeviceID", 4, "qelController_1 > qelController_1",
       {"qelController_1 > qelController_10"}},
      {"QEL_LogicalIdentity", "Name", "DeviceID", 4, "qelController_10 > qelController_10",
       {"qelController_1 > qelController_10"}},
      {"QEL_AlarmSystemDevice", "Name", "DeviceID", 4, "qelController_12 > qelController_12",
       {"qelController_1 > qelController_12"}},
      {"QEL_ControlledBy", "DeviceID", "DeviceID", 3, "qelController_1 > " + initiatorPort(1, 1),
       {"qelController_1 > " + initiatorPort(0, 0), "qelController_10 > " + initiatorPort(1, 0)}},
      {"QEL_ComputerSystemPackage", "Tag", "Name", 4, "qel_1 > qelController_1", {"qel_1 > qelController_10"}},
      {"QEL_CardPhysicalComponent", "IdentifyingNumber", "Tag", 4, "SN1 > qel_1", {"SN1 > qel_10", "SN10 > qel_1"}},
      {"QEL_Realizes", "Tag", "DeviceID", 4, "qel_1 > qelController_1", {"qel_1 > qelController_10"}},
      {"QEL_PortControllerSystemDevice", "Name", "DeviceID", 4, "qelController_0 > qelController_0",
       {"qelController_1 > qelController_12"}},
      {"QEL_ProtocolControllerSystemDevice", "Name", "DeviceID", 4, "qelController_10 > qelController_10",
       {"qelController_1 > qelController_10"}},
      // The endpoint of controller 0 sits in slot 1, that of 1 in slot 5.
      {"QEL_SCSISAPAvailableForElement", "Name", "DeviceID", 2, "1_5 > qelController_1",
       {"0_1 > qelController_1", "1_5 > qelController_10"}},
      {"QEL_SCSIProtocolControllerForUnit", "DeviceID", "DeviceID", 4, "qelController_12 > 12_0",
       {"qelController_1 > 12_0", "qelController_1 > 10_0"}},
      {"QEL_SATADeviceSAPImplementation", "DeviceID", "Name", 2, "0_0_2 > 0_0_2", {"0_0_2 > 1_0_1"}},
      {"QEL_SASSAPAvailableForElement", "Name", "DeviceID", 3, "0_1_2 > 0_1_2", {"0_1_2 > 0_0_1"}},
      {"QEL_Container", "Tag", "Tag", 6, "qel_1 > DiskDrivePhysicalPackage_1_0_20",
       {"qel_0 > DiskDrivePhysicalPackage_1_0_1", "qel_1 > DiskDrivePhysicalPackage_0_0_1"}},
      {"QEL_SATASAPAvailableForElement", "Name", "DeviceID", 2, "1_0_1 > 1_0_1", {"1_0_1 > 0_0_2"}},
      {"QEL_SCSIDeviceSAPImplementation", "DeviceID", "Name", 2, "0_0_1 > 0_0_1", {"0_0_1 > 0_1_2"}},
      {"QEL_AssociatedBattery", "DeviceID", "DeviceID", 1, "0_0 > qelController_0", {}},
      {"QEL_BatterySystemDevice", "Name", "DeviceID", 1, "qelController_0 > 0_0", {"qelController_1 > 0_0"}},
      {"QEL_SESElementRealizes", "Tag", "DeviceID", 45, "0_2_15 > 0_2_15_22",
       {"0_2_15 > 0_2_16_4", "0_2_15 > 0_3_15_4", "0_2_15 > 1_2_15_4"}},
      {"QEL_EnclosureSystemPackage", "Tag", "Name", 3, "1_0_8 > qelController_1", {"1_0_8 > qelController_10"}},
      {"QEL_EnclosureConnectorOnPackage", "Tag", "Tag", 24, "1_0_8 > 1_0_8_22", {"0_2_15 > 1_0_8_22"}},
      {"QEL_EnclosureFanRealizes", "Tag", "DeviceID", 5, "0_2_15 > 0_2_15_5",
       {"0_2_15 > 0_2_16_4", "0_2_15 > 0_3_15_4", "0_2_15 > 1_2_15_4", "0_2_16 > 0_2_15_4"}},
      {"QEL_EnclosureFanSystemDevice", "Name", "DeviceID", 7, "qelController_1 > 1_2_15_4",
       {"qelController_10 > 1_0_8_4", "qelController_0 > 1_0_8_4"}},
      // Each slot in its own enclosure only: 24 pairs, not 72.
      {"QEL_EnclosureContainer", "Tag", "Tag", 24, "0_2_15 > 0_2_15_11", {"0_2_16 > 0_2_15_11", "1_0_8 > 0_2_15_11"}},
      {"QEL_EnclosurePowerSupplyRealizes", "Tag", "DeviceID", 4, "1_0_8 > 1_0_8_7", {"0_2_15 > 1_0_8_7"}},
      {"QEL_EnclosurePowerSupplySystemDevice", "Name", "DeviceID", 4, "qelController_0 > 0_2_15_6",
       {"qelController_1 > 0_2_15_6"}},
      {"QEL_EnclosureSensorRealizes", "Tag", "DeviceID", 4, "0_2_15 > 0_2_15_9", {"0_2_16 > 0_2_15_9"}},
      {"QEL_EnclosureSensorSystemDevice", "Name", "DeviceID", 4, "qelController_1 > 1_0_8_8",
       {"qelController_10 > 1_0_8_8"}},
      {"QEL_EnclosurePackageInConnector", "Tag", "Tag", 2, "0_2_15_12 > DiskDrivePhysicalPackage_0_0_2",
       {"0_2_15_11 > DiskDrivePhysicalPackage_0_0_2"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> pairs = pairsOf(c.association, c.antecedentKey, c.dependentKey);
    // All pairs found, one to a line, so that a wrong count can be understood from the failure
    // message.
    std::string shown;
    for (const std::string& pair : pairs) shown += pair + "\n";
    EXPECT_EQ(pairs.size(), c.pairs) << c.association << "\n" << shown;
    EXPECT_NE(std::find(pairs.begin(), pairs.end(), c.sample), pairs.end()) << c.association << "\n" << shown;
    for (const std::string& forbidden : c.forbidden) {
      EXPECT_EQ(std::find(pairs.begin(), pairs.end(), forbidden), pairs.end()) << c.association << " " << forbidden;
    }
  }
}

// A second port controller and a second drive package with the ids of the
// first ones: an alarm and a slot still keep their first match only.
TEST_F(HardwareAssociations, FirstMatchRowsKeepTheFirstPartner) {
  // Added to what SetUp seeded, which makes five port controllers for four controllers.
  seedStrays();
  EXPECT_EQ(p->enumerate(p->path(kNs, "QEL_PortController")).instances.size(), 5u);
  // This association does not stop at the first match: the stray is paired as well and the count
  // rises from 4 to 5.
  EXPECT_EQ(pairsOf("QEL_PortControllerSystemDevice", "Name", "DeviceID").size(), 5u);
  // The stray has the DeviceID of another port controller, so that key could not tell the two
  // apart in the text. The count of 4, still one for each alarm, shows that it was not paired.
  const std::vector<std::string> alarms = pairsOf("QEL_AssociatedAlarm", "DeviceID", "ControllerType");
  EXPECT_EQ(alarms.size(), 4u);
  EXPECT_EQ(alarms[0], "qelController_0 > <none>");
  const std::vector<std::string> slots = pairsOf("QEL_EnclosurePackageInConnector", "Tag", "Tag");
  // A slot that took every match would add a third pair here, since the second package repeats an
  // id.
  EXPECT_EQ(slots, (std::vector<std::string>{"0_2_15_11 > DiskDrivePhysicalPackage_0_0_1",
                                             "0_2_15_12 > DiskDrivePhysicalPackage_0_0_2"}));
}

// From a controller's system: its parts through the associations, and the
// port controllers' conformance to the controller profile.
TEST_F(HardwareAssociations, FromTheControllerEnd) {
  // Starts from controller 1, whose name is the beginning of qelController_10 and
  // qelController_12, so parts of those must not be reached from it.
  CMPIObjectPath* system = p->path(kNs, "QEL_ControllerComputerSystem",
                                   {{"CreationClassName", "QEL_ControllerComputerSystem"}, {"Name", "qelController_1"}});
  // Three of the seven fans that the association pairs in all.
  EXPECT_EQ(p->associatorNames(system, "QEL_EnclosureFanSystemDevice").paths.size(), 3u);
  // Controller 1 has no battery, and that of controller 0 must not turn up in its place.
  EXPECT_EQ(p->associatorNames(system, "QEL_BatterySystemDevice").paths.size(), 0u);
  const Answer package = p->associatorNames(system, "QEL_EnclosureSystemPackage");
  // Stops the test here if the count is wrong, since the next line reads the first path.
  ASSERT_EQ(package.paths.size(), 1u);
  EXPECT_NE(package.paths[0].find("Tag:string=\"1_0_8\""), std::string::npos);

  // Asked in the interop namespace, unlike the other enumerations of this test class that name
  // theirs.
  const Answer conforming = p->enumerate(p->path(kInterop, "QEL_PortControllerConformsToProfile"));
  // One instance for each controller. The checks below read index 3, the last, which belongs to
  // controller 12.
  ASSERT_EQ(conforming.instances.size(), 4u);
  EXPECT_NE(conforming.instances[3].find("QEL_RegisteredProfile.InstanceID:string=\"SNIA+HHRC+1.3.0\""),
            std::string::npos)
      << conforming.instances[3];
  // The port controller's end is a path inside the instance's text, so its class name and its keys
  // are looked for there.
  EXPECT_NE(conforming.instances[3].find("QEL_PortController.SystemCreationClassName"), std::string::npos);
  EXPECT_NE(conforming.instances[3].find("DeviceID:string=\"qelController_12\""), std::string::npos);
}

}  // namespace
}  // namespace hhrtest
