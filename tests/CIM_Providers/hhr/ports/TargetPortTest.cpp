// Each controller's DA target port and the SCSI endpoint behind it.
#include "tests/CIM_Providers/hhr/drives/DriveTestSupport.h"

namespace hhrtest {
namespace {

// Seeds a target port per controller view and checks the port and endpoint instances derived from
// it. The slot number is the port's DeviceID and the second half of the endpoint's Name, so one
// seeded value can be followed through both classes. The two classes part ways when nothing is
// seeded: the port enumeration succeeds empty and the endpoint enumeration fails.
constexpr const char* kTargetPort = "QEL_DATargetPort";
constexpr const char* kTargetEndpoint = "QEL_TargetSCSIProtocolEndPoint";

class TargetPorts : public DriveTest {
 protected:
  void seedTargetPort(unsigned n, const std::string& systemName, unsigned slot) {
    reinterpret_cast<void (*)(unsigned, const char*, unsigned)>(p->host.symbol("hhrTestSeedTargetPort"))(
        n, systemName.c_str(), slot);
  }
  CMPIObjectPath* endpointPath(const std::string& system, const std::string& name) {
    return p->path(kNs, kTargetEndpoint,
                   {{"SystemName", system},
                    {"Name", name},
                    {"CreationClassName", "QEL_DATargetPort"},
                    {"SystemCreationClassName", "QEL_ControllerComputerSystem"}});
  }
};

TEST_F(TargetPorts, OnePortAndEndpointPerControllerBySlot) {
  seedTargetPort(0, "qelController_0", 3);
  // The largest 32-bit unsigned value; handled as a signed number it would come out as -1 in the
  // DeviceID and the Name.
  seedTargetPort(1, "qelController_1", 4294967295u);
  const Answer ports = p->enumerate(p->path(kNs, kTargetPort));
  ASSERT_EQ(ports.rc, CMPI_RC_OK) << ports.message;
  EXPECT_EQ(valuesOf(ports.instances, "DeviceID"), (Ids{"3", "4294967295"}));
  ASSERT_EQ(ports.instances.size(), 2u);
  // The opening brace ties the search to the start of the property list, and the text stops after
  // SlotNumber, so later properties are not checked here.
  EXPECT_NE(ports.instances[0].find("{SystemCreationClassName:string=\"QEL_ControllerComputerSystem\","
                                    "UsageRestriction:uint16=2,PortType:uint16=94,SystemName:string=\"qelController_0\","
                                    "CreationClassName:string=\"QEL_DATargetPort\",SlotNumber:uint32=3,"),
            std::string::npos)
      << ports.instances[0];
  const Answer endpoints = p->enumerate(p->path(kNs, kTargetEndpoint));
  ASSERT_EQ(endpoints.rc, CMPI_RC_OK) << endpoints.message;
  // Controller number, underscore, slot: controller 0 with slot 3 gives 0_3.
  EXPECT_EQ(valuesOf(endpoints.instances, "Name"), (Ids{"0_3", "1_4294967295"}));
  ASSERT_EQ(endpoints.instances.size(), 2u);
  EXPECT_EQ(normalised({endpoints.instances[0]}),
            "//HOST/root/kyv/qel/smi_15:QEL_TargetSCSIProtocolEndPoint.SystemName:string=\"qelController_0\","
            "Name:string=\"0_3\",CreationClassName:string=\"QEL_DATargetPort\",SystemCreationClassName:string="
            "\"QEL_ControllerComputerSystem\"{SystemName:string=\"qelController_0\",Name:string=\"0_3\","
            "CreationClassName:string=\"QEL_DATargetPort\",SystemCreationClassName:string="
            "\"QEL_ControllerComputerSystem\",ProtocolIFType:uint16=1,OtherTypeDescription:string=\"SCSI\","
            "Role:uint16=3,ConnectionType:uint16=1}\n");
  EXPECT_EQ(valuesOf(p->get(endpointPath("qelController_1", "1_4294967295")).instances, "Name"),
            Ids{"1_4294967295"});
  // A get naming no controller finds nothing: not found.
  EXPECT_EQ(p->get(endpointPath("qelController_2", "2_3")).rc, CMPI_RC_ERR_NOT_FOUND);
}

TEST_F(TargetPorts, ALongSystemNameGivesANameOf31Characters) {
  // The text after the underscore takes the controller number's place in the Name. In full that
  // would be 300 sevens, an underscore and 12, but the first 31 characters are kept, so the slot
  // does not appear at all.
  const std::string system = "qelController_" + std::string(300, '7');
  seedTargetPort(0, system, 12);
  const Answer endpoints = p->enumerate(p->path(kNs, kTargetEndpoint));
  ASSERT_EQ(endpoints.rc, CMPI_RC_OK) << endpoints.message;
  EXPECT_EQ(valuesOf(endpoints.instances, "Name"), Ids{std::string(31, '7')});
}

TEST_F(TargetPorts, WithoutTargetPortsOrCache) {
  // No view carries "DA" properties: no port; the endpoint's empty
  // selection fails.
  const Answer ports = p->enumerate(p->path(kNs, kTargetPort));
  EXPECT_EQ(ports.rc, CMPI_RC_OK) << ports.message;
  EXPECT_TRUE(ports.instances.empty());
  EXPECT_EQ(p->enumerate(p->path(kNs, kTargetEndpoint)).rc, CMPI_RC_ERR_FAILED);
  // Now the port class has to fail too, although it answered the empty selection above with
  // success. Each message names the class that was asked for.
  p->setDoubles(true, false);
  for (const char* className : {kTargetPort, kTargetEndpoint}) {
    const Answer failed = p->enumerate(p->path(kNs, className));
    EXPECT_EQ(failed.rc, CMPI_RC_ERR_FAILED) << className;
    EXPECT_EQ(failed.message, std::string("Failed to retrieve objects of ") + className);
  }
}

}  // namespace
}  // namespace hhrtest
