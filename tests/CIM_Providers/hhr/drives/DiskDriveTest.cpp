// Disk drives, their ports, endpoints, packages and firmware identities as
// the object manager's client sees them over the seeded drive views.
#include "tests/CIM_Providers/hhr/drives/DriveTestSupport.h"

namespace hhrtest {
namespace {

class Drives : public DriveTest {};

TEST_F(Drives, EveryDriveIsListedNamedAndGotBackByItsPath) {
  for (SimBroker::KeyHandover mode : {SimBroker::KeyHandover::GoodValues, SimBroker::KeyHandover::EveryClassKey}) {
    p->broker.handKeysOver(mode);
    const Answer all = p->enumerate(p->path(kNs, "QEL_DiskDrive"));
    EXPECT_EQ(valuesOf(all.instances, "DeviceID"), (Ids{"0_0_1", "0_0_2", "0_1_2", "1_0_1", "1_0_2", "1_0_20"}));
    ASSERT_EQ(all.instances.size(), 6u);
    EXPECT_EQ(normalised({all.instances[0]}),
              "//HOST/root/kyv/qel/smi_15:QEL_DiskDrive.SystemCreationClassName:string=\"QEL_ControllerComputerSystem\","
              "SystemName:string=\"qelController_0\",CreationClassName:string=\"QEL_DiskDrive\",DeviceID:string="
              "\"0_0_1\"{DeviceType:uint16=0,SystemCreationClassName:string=\"QEL_ControllerComputerSystem\","
              "ChannelID:uint32=0,SystemName:string=\"qelController_0\",CreationClassName:string=\"QEL_DiskDrive\","
              "DeviceID:string=\"0_0_1\",Name:string=\"0_0_1\",EnclosureTagID:uint64=8589934597,SlotNo:uint32=1,"
              "NegotiatedTransferSpeed:uint16=3}\n");
    const Answer names = p->names(p->path(kNs, "QEL_DiskDrive"));
    ASSERT_EQ(names.paths.size(), 6u);
    for (size_t i = 0; i < names.paths.size(); ++i) {
      const std::string id = valuesOf({names.paths[i]}, "DeviceID")[0];
      const Answer one = p->get(drivePath("qel_diskdrive", id));
      ASSERT_EQ(one.instances.size(), 1u) << id;
      EXPECT_EQ(one.instances[0].substr(0, names.paths[i].size()),
                names.paths[i].substr(0, names.paths[i].find(':')) + ":qel_diskdrive" +
                    names.paths[i].substr(names.paths[i].find('.')))
          << "the answer is named as the request spells the class";
    }
  }
}

// A get answers only the drive whose path it names whole, also when the
// object manager hands the unset keys over as null.
TEST_F(Drives, GetNeedsTheWholePath) {
  for (SimBroker::KeyHandover mode : {SimBroker::KeyHandover::GoodValues, SimBroker::KeyHandover::EveryClassKey}) {
    p->broker.handKeysOver(mode);
    EXPECT_TRUE(p->get(p->path(kNs, "QEL_DiskDrive", {{"DeviceID", "0_0_1"}})).instances.empty());
    EXPECT_TRUE(p->get(p->path(kNs, "QEL_DiskDrive")).instances.empty());
    EXPECT_TRUE(p->get(p->path(kNs, "QEL_DiskDriveSoftwareIdentity")).instances.empty());
    EXPECT_TRUE(p->get(drivePath("QEL_DiskDrive", "0_0_1", "qelController_1")).instances.empty());
    EXPECT_TRUE(p->get(drivePath("QEL_DiskDrive", "0_0_1", "QELController_0")).instances.empty());
    for (const char* id : {"a_b_c", "0_0", "99999_0_1", ""}) {
      EXPECT_TRUE(p->get(drivePath("QEL_DiskDrive", id, "qelController_0")).instances.empty()) << id;
      EXPECT_TRUE(p->get(drivePath("QEL_DiskDriveSASPort", id, "qelController_0")).instances.empty()) << id;
    }
    // A key of another type names nothing.
    std::vector<std::pair<std::string, CMPIData>> keys = {
        {"SystemCreationClassName", p->broker.text("QEL_ControllerComputerSystem")},
        {"SystemName", p->broker.text("qelController_0")},
        {"CreationClassName", p->broker.text("QEL_DiskDrive")},
        {"DeviceID", SimBroker::number(CMPI_uint32, 1)}};
    EXPECT_TRUE(p->get(p->broker.newPath(kNs, "QEL_DiskDrive", keys)).instances.empty());
  }
}

TEST_F(Drives, WithoutTheCacheEveryDriveClassFails) {
  p->setDoubles(true, false);
  for (const char* className : {"QEL_DiskDrive", "QEL_DiskDriveSASPort", "QEL_DiskDriveATAPort",
                                "QEL_DiskDriveATAProtocolEndPoint", "QEL_DiskDriveSCSIProtocolEndPoint",
                                "QEL_DiskDrivePhysicalPackage", "QEL_DiskDriveSoftwareIdentity"}) {
    const Answer answer = p->enumerate(p->path(kNs, className));
    EXPECT_EQ(answer.rc, CMPI_RC_ERR_FAILED) << className;
    EXPECT_EQ(answer.message, std::string("Failed to retrieve objects of ") + className);
  }
}

TEST_F(Drives, NoDriveViewsGiveEmptyAnswers) {
  p->reset("hostA");
  for (const char* className : {"QEL_DiskDrive", "QEL_DiskDriveSASPort", "QEL_DiskDriveATAPort",
                                "QEL_DiskDriveATAProtocolEndPoint", "QEL_DiskDrivePhysicalPackage",
                                "QEL_DiskDriveSoftwareIdentity"}) {
    clearLog();
    const Answer answer = p->enumerate(p->path(kNs, className));
    EXPECT_EQ(answer.rc, CMPI_RC_OK) << className;
    EXPECT_TRUE(answer.instances.empty()) << className;
    EXPECT_NE(log().find(std::string("enumerateInstances :: Empty list returned for class ") + className),
              std::string::npos)
        << className;
  }
}

// Ports: SAS ports for SAS drives with a port-list entry, ATA ports for SATA
// drives; each with its drive's keys.
TEST_F(Drives, PortsOfTheirOwnInterfaceType) {
  const Answer sas = p->enumerate(p->path(kNs, "QEL_DiskDriveSASPort"));
  EXPECT_EQ(valuesOf(sas.instances, "DeviceID"), (Ids{"0_0_1", "0_1_2"})) << "1_0_2 has no PHY, so no entry";
  ASSERT_EQ(sas.instances.size(), 2u);
  EXPECT_NE(sas.instances[0].find("CreationClassName:string=\"QEL_DiskDrive\",DeviceID:string=\"0_0_1\","
                                  "PortType:uint16=94,UsageRestriction:uint16=2,Speed:uint64=3,"
                                  "PermanentAddress:string=\"500000010\"}"),
            std::string::npos)
      << sas.instances[0];
  const Answer ata = p->enumerate(p->path(kNs, "QEL_DiskDriveATAPort"));
  EXPECT_EQ(valuesOf(ata.instances, "DeviceID"), (Ids{"0_0_2", "1_0_1"}));
  ASSERT_EQ(ata.instances.size(), 2u);
  EXPECT_NE(ata.instances[0].find("DeviceID:string=\"0_0_2\",PortType:uint16=92,UsageRestriction:uint16=2,Speed:uint64=3}"), std::string::npos)
      << ata.instances[0];

  // Names read back as the same ports.
  for (const char* className : {"QEL_DiskDriveSASPort", "QEL_DiskDriveATAPort"}) {
    for (const std::string& id : valuesOf(p->names(p->path(kNs, className)).paths, "DeviceID")) {
      EXPECT_EQ(p->get(drivePath(className, id)).instances.size(), 1u) << className << " " << id;
    }
  }
  // A SAS drive without a port-list entry is still got, without an address;
  // a drive of the other interface has no port of this class.
  const Answer bare = p->get(drivePath("QEL_DiskDriveSASPort", "1_0_2"));
  ASSERT_EQ(bare.instances.size(), 1u);
  EXPECT_EQ(bare.instances[0].find("PermanentAddress"), std::string::npos);
  EXPECT_TRUE(p->get(drivePath("QEL_DiskDriveSASPort", "0_0_2")).instances.empty());
  EXPECT_TRUE(p->get(drivePath("QEL_DiskDriveATAPort", "0_0_1")).instances.empty());
}

TEST_F(Drives, EndpointsOfTheirOwnInterfaceType) {
  const Answer ata = p->enumerate(p->path(kNs, "QEL_DiskDriveATAProtocolEndPoint"));
  EXPECT_EQ(valuesOf(ata.instances, "Name"), (Ids{"0_0_2", "1_0_1"}));
  ASSERT_FALSE(ata.instances.empty());
  EXPECT_EQ(normalised({ata.instances[0]}),
            "//HOST/root/kyv/qel/smi_15:QEL_DiskDriveATAProtocolEndPoint.SystemCreationClassName:string="
            "\"QEL_ControllerComputerSystem\",SystemName:string=\"qelController_0\",CreationClassName:string="
            "\"QEL_DiskDriveATAProtocolEndPoint\",Name:string=\"0_0_2\"{SystemCreationClassName:string="
            "\"QEL_ControllerComputerSystem\",SystemName:string=\"qelController_0\",CreationClassName:string="
            "\"QEL_DiskDriveATAProtocolEndPoint\",Name:string=\"0_0_2\",Role:uint16=3,ProtocolIFType:uint16=1,"
            "OtherTypeDescription:string=\"eSCSIDevice Type\",ConnectionType:uint16=3}\n");
  const Answer scsi = p->enumerate(p->path(kNs, "QEL_DiskDriveSCSIProtocolEndPoint"));
  EXPECT_EQ(valuesOf(scsi.instances, "Name"), (Ids{"0_0_1", "0_1_2", "1_0_2"}));
  EXPECT_NE(scsi.instances[0].find("ConnectionType:uint16=8}"), std::string::npos);

  auto endpoint = [&](const char* className, const char* creationClass, const char* name) {
    return p->get(p->path(kNs, className,
                          {{"SystemCreationClassName", "QEL_ControllerComputerSystem"},
                           {"SystemName", std::string("qelController_") + name[0]},
                           {"CreationClassName", creationClass},
                           {"Name", name}}));
  };
  EXPECT_EQ(endpoint("QEL_DiskDriveSCSIProtocolEndPoint", "QEL_DiskDriveSCSIProtocolEndPoint", "0_1_2")
                .instances.size(),
            1u);
  // The class and the interface type both count in a get.
  EXPECT_TRUE(endpoint("QEL_DiskDriveATAProtocolEndPoint", "QEL_DiskDriveSCSIProtocolEndPoint", "0_0_2")
                  .instances.empty());
  EXPECT_TRUE(endpoint("QEL_DiskDriveATAProtocolEndPoint", "QEL_DiskDriveATAProtocolEndPoint", "0_0_1")
                  .instances.empty());
  // Names and enumeration agree.
  const Answer names = p->names(p->path(kNs, "QEL_DiskDriveSCSIProtocolEndPoint"));
  EXPECT_EQ(valuesOf(names.paths, "Name"), valuesOf(scsi.instances, "Name"));
}

TEST_F(Drives, PackagesAndFirmwareIdentitiesOfEveryDrive) {
  const Answer packages = p->enumerate(p->path(kNs, "QEL_DiskDrivePhysicalPackage"));
  EXPECT_EQ(valuesOf(packages.instances, "InstanceID"),
            (Ids{"0_0_1", "0_0_2", "0_1_2", "1_0_1", "1_0_2", "1_0_20"}));
  ASSERT_EQ(packages.instances.size(), 6u);
  EXPECT_EQ(normalised({packages.instances[2]}),
            "//HOST/root/kyv/qel/smi_15:QEL_DiskDrivePhysicalPackage.CreationClassName:string="
            "\"QEL_DiskDrivePhysicalPackage\",Tag:string=\"DiskDrivePhysicalPackage_0_1_2\"{CreationClassName:string="
            "\"QEL_DiskDrivePhysicalPackage\",Tag:string=\"DiskDrivePhysicalPackage_0_1_2\",ElementName:string="
            "\"TODO\",InstanceID:string=\"0_1_2\",Manufacturer:string=\"HP\",Model:string=\"Ultrium 5\","
            "SerialNumber:string=\"T0V3\",PackageType:uint16=15,Caption:string=\"TODO\",Version:string=\"TODO\"}\n");
  auto package = [&](const std::vector<std::pair<std::string, std::string>>& keys) {
    return p->get(p->path(kNs, "QEL_DiskDrivePhysicalPackage", keys)).instances.size();
  };
  EXPECT_EQ(package({{"CreationClassName", "QEL_DiskDrivePhysicalPackage"}, {"Tag", "DiskDrivePhysicalPackage_1_0_2"}}),
            1u);
  EXPECT_EQ(package({{"Tag", "DiskDrivePhysicalPackage_1_0_2"}}), 0u);
  EXPECT_EQ(package({{"CreationClassName", "qel_diskdrivephysicalpackage"}, {"Tag", "DiskDrivePhysicalPackage_1_0_2"}}),
            0u);

  const Answer firmware = p->enumerate(p->path(kNs, "QEL_DiskDriveSoftwareIdentity"));
  EXPECT_EQ(valuesOf(firmware.instances, "InstanceID"),
            (Ids{"0_0_1", "0_0_2", "0_1_2", "1_0_1", "1_0_2", "1_0_20"}));
  ASSERT_EQ(firmware.instances.size(), 6u);
  EXPECT_NE(firmware.instances[1].find("{InstanceID:string=\"0_0_2\",VersionString:string=\"01.01S02\","
                                       "Manufacturer:string=\"WDC\",Classifications:uint16A=[10]}"),
            std::string::npos)
      << firmware.instances[1];
  EXPECT_EQ(p->get(p->path(kNs, "QEL_DiskDriveSoftwareIdentity", {{"InstanceID", "1_0_20"}})).instances.size(), 1u);
  EXPECT_TRUE(p->get(p->path(kNs, "QEL_DiskDriveSoftwareIdentity", {{"InstanceID", "0_Firmware"}})).instances.empty());
}

}  // namespace
}  // namespace hhrtest
