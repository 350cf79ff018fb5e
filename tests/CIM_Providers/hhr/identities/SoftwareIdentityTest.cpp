// The provider's own software identity and each controller's driver,
// firmware and BIOS identities, and how they associate with the controllers.
#include "tests/CIM_Providers/hhr/drives/DriveTestSupport.h"

namespace hhrtest {
namespace {

// The tests count on two controllers, numbered 0 and 1, being present when a test starts, so the
// id lists, pair counts and loops below are written for two. A change to the inherited set-up
// changes those numbers.
class Identities : public DriveTest {
 protected:
  // Both keys are filled in because the association walks start from one particular controller.
  // CreationClassName repeats the class name of the path, and Name has the form qelController_0.
  CMPIObjectPath* controller(const char* name) {
    return p->path(kNs, "QEL_ControllerComputerSystem",
                   {{"CreationClassName", "QEL_ControllerComputerSystem"}, {"Name", name}});
  }
};

TEST_F(Identities, TheProviderIsOneApplication) {
  const Answer all = p->enumerate(p->path(kNs, "QEL_ApplicationSoftwareIdentity"));
  // The whole answer is compared as one text, so a property that is added, dropped, moved or given
  // another type fails here, and so does a second instance.
  EXPECT_EQ(normalised(all.instances),
            "//HOST/root/kyv/qel/smi_15:QEL_ApplicationSoftwareIdentity.InstanceID:string=\"SMI-S Provider\""
            "{InstanceID:string=\"SMI-S Provider\",VersionString:string=\"1.0.0.1\",Manufacturer:string="
            "\"KYV-Talvik\",Classifications:uint16A=[4],IsEntity:boolean=true,Name:string=\"SMI-S Provider\"}\n");
  EXPECT_EQ(p->get(p->path(kNs, "QEL_ApplicationSoftwareIdentity", {{"InstanceID", "SMI-S Provider"}})).instances.size(),
            1u);
  // The id's value compares with case: a small p in "provider" is enough to find nothing.
  EXPECT_TRUE(p->get(p->path(kNs, "QEL_ApplicationSoftwareIdentity", {{"InstanceID", "SMI-S provider"}}))
                  .instances.empty());
  // A path with one key too many matches nothing, even though the extra Name holds the very value
  // that the instance shows as its Name property.
  EXPECT_TRUE(p->get(p->path(kNs, "QEL_ApplicationSoftwareIdentity",
                             {{"InstanceID", "SMI-S Provider"}, {"Name", "SMI-S Provider"}}))
                  .instances.empty());
  // It needs no cache.
  p->setDoubles(true, false);
  EXPECT_EQ(p->enumerate(p->path(kNs, "QEL_ApplicationSoftwareIdentity")).instances.size(), 1u);
}

TEST_F(Identities, EachControllerHasItsDriverFirmwareAndBios) {
  struct Case {
    const char* className;
    Ids ids;
    const char* firstInstance;
  };
  // The driver's fragment starts at the opening brace and so pins the whole property list. The
  // firmware's starts at Name and the BIOS's at VersionString, which pins only the rest up to the
  // closing brace. All are taken from controller 0, whose instance is expected first.
  const Case cases[] = {
      {"QEL_DriverSoftwareIdentity", {"0_Driver", "1_Driver"},
       "{InstanceID:string=\"0_Driver\",Manufacturer:string=\"Quintar\",Name:string=\"Quintar RAID Controller "
       "50000d1000a0b0c0 Driver\",SerialNumber:string=\"50000d1000a0b0c0\",VersionString:string=\"1.2-0 (30)\","
       "BuildNumber:uint16=30,Classifications:uint16A=[2],IsEntity:boolean=true}"},
      {"QEL_FirmwareSoftwareIdentity", {"0_Firmware", "1_Firmware"},
       "Name:string=\"Quintar RAID Controller 50000d1000a0b0c0 Firmware\",SerialNumber:string=\"50000d1000a0b0c0\","
       "VersionString:string=\"7.5-0\",BuildNumber:uint16=32033,Classifications:uint16A=[10],IsEntity:boolean=true}"},
      {"QEL_BiosSoftwareIdentity", {"0_BIOS", "1_BIOS"},
       "VersionString:string=\"7.5-1\",BuildNumber:uint16=32034,Classifications:uint16A=[11],IsEntity:boolean=true}"},
  };
  for (const Case& c : cases) {
    const Answer all = p->enumerate(p->path(kNs, c.className));
    // The ids are compared as a list, so controller 0 must come before controller 1 and neither
    // may appear twice.
    EXPECT_EQ(valuesOf(all.instances, "InstanceID"), c.ids) << c.className;
    // The next check indexes the first instance, so an empty answer has to end the test here.
    ASSERT_FALSE(all.instances.empty());
    EXPECT_NE(all.instances[0].find(c.firstInstance), std::string::npos) << all.instances[0];
    // Enumerating names must give the same ids in the same order as enumerating instances.
    EXPECT_EQ(valuesOf(p->names(p->path(kNs, c.className)).paths, "InstanceID"), c.ids) << c.className;
  }
  EXPECT_EQ(p->get(p->path(kNs, "QEL_FirmwareSoftwareIdentity", {{"InstanceID", "1_Firmware"}})).instances.size(), 1u);
  // 1_Driver is the id of an existing identity, but of another class. The id is looked up within
  // the class asked for, so the firmware class does not answer for it.
  EXPECT_TRUE(p->get(p->path(kNs, "QEL_FirmwareSoftwareIdentity", {{"InstanceID", "1_Driver"}})).instances.empty());
}

// A controller without a software group has no identities; no group at all
// is an empty answer with its log line.
TEST_F(Identities, ControllersWithoutSoftwareGroups) {
  p->reset("hostA");
  // After the reset, this seeding leaves only controller 0 with a software group, so of the two
  // BIOS ids seen in the test before, 0_BIOS alone remains.
  seed(true);
  EXPECT_EQ(valuesOf(p->enumerate(p->path(kNs, "QEL_BiosSoftwareIdentity")).instances, "InstanceID"), Ids{"0_BIOS"});
  p->reset("hostA");
  // Nothing is seeded after this second reset. The log is emptied first so that the line found
  // below can only come from the firmware enumeration.
  clearLog();
  const Answer none = p->enumerate(p->path(kNs, "QEL_FirmwareSoftwareIdentity"));
  EXPECT_EQ(none.rc, CMPI_RC_OK);
  EXPECT_TRUE(none.instances.empty());
  EXPECT_NE(log().find("enumerateInstances :: Empty list returned for class QEL_FirmwareSoftwareIdentity"),
            std::string::npos);
}

// Each controller identity runs on its own controller only, with status
// Current; the application is installed on every controller.
TEST_F(Identities, AssociatedWithTheirControllers) {
  for (const char* association : {"QEL_BiosElementSoftwareIdentity", "QEL_DriverElementSoftwareIdentity",
                                  "QEL_FirmwareElementSoftwareIdentity"}) {
    const Answer pairs = p->enumerate(p->path(kNs, association));
    ASSERT_EQ(pairs.instances.size(), 2u) << association;
    // Both ends of pair n are checked against the same n, so 0_BIOS paired with qelController_1
    // would fail. The id is matched only up to its underscore, which lets one loop serve all three
    // classes.
    for (size_t n = 0; n < 2; ++n) {
      const std::string& pair = pairs.instances[n];
      EXPECT_NE(pair.find("InstanceID:string=\"" + std::to_string(n) + "_"), std::string::npos) << pair;
      // The quote and brace after the number make Name the last key of its path and keep
      // qelController_1 from matching a longer number such as qelController_10.
      EXPECT_NE(pair.find("Name:string=\"qelController_" + std::to_string(n) + "\"{"), std::string::npos) << pair;
      // The leading comma and the closing brace pin the status as the last property, holding the
      // single value 2.
      EXPECT_NE(pair.find(",ElementSoftwareStatus:uint16A=[2]}"), std::string::npos) << pair;
    }
    // Walking from controller 1 must give its own identity alone, although the association holds a
    // pair for controller 0 as well.
    const Answer fromController = p->associatorNames(controller("qelController_1"), association);
    ASSERT_EQ(fromController.paths.size(), 1u) << association;
    EXPECT_NE(fromController.paths[0].find("InstanceID:string=\"1_"), std::string::npos);
  }
  const Answer installed = p->enumerate(p->path(kNs, "QEL_InstalledSoftwareIdentity"));
  // One application on two controllers makes two pairs.
  ASSERT_EQ(installed.instances.size(), 2u);
  for (const std::string& pair : installed.instances) {
    EXPECT_NE(pair.find("{InstalledSoftware:ref="), std::string::npos) << pair;
    EXPECT_NE(pair.find("SMI-S Provider\",System:ref="), std::string::npos) << pair;
    // The installed association has no status property, unlike the three above.
    EXPECT_EQ(pair.find("ElementSoftwareStatus"), std::string::npos) << pair;
  }
  EXPECT_EQ(p->references(controller("qelController_0"), "QEL_InstalledSoftwareIdentity").instances.size(), 1u);
}

}  // namespace
}  // namespace hhrtest
