// Drives and their ports belong to their controllers' systems, packages
// realize their drives, firmware identities identify their drives: the
// pairs, and the association operations from either end.
#include "tests/CIM_Providers/hhr/drives/DriveTestSupport.h"

namespace hhrtest {
namespace {

using DriveAssociations = DriveTest;

TEST_F(DriveAssociations, PairsOfEachAssociation) {
  struct Case {
    const char* association;
    const char* antecedentKey;
    const char* dependentKey;
    Ids pairs;
  };
  const Ids everyDrive = {"0_0_1", "0_0_2", "0_1_2", "1_0_1", "1_0_2", "1_0_20"};
  Ids sameIds, packagesToDrives;
  for (const std::string& id : everyDrive) {
    sameIds.push_back(id + " > " + id);
    packagesToDrives.push_back("DiskDrivePhysicalPackage_" + id + " > " + id);
  }
  const Case cases[] = {
      {"QEL_DiskDriveSystemDevice", "Name", "DeviceID",
       {"qelController_0 > 0_0_1", "qelController_0 > 0_0_2", "qelController_0 > 0_1_2", "qelController_1 > 1_0_1",
        "qelController_1 > 1_0_2", "qelController_1 > 1_0_20"}},
      {"QEL_DiskDriveATAPortSystemDevice", "Name", "DeviceID",
       {"qelController_0 > 0_0_2", "qelController_1 > 1_0_1"}},
      {"QEL_DiskDriveSASPortSystemDevice", "Name", "DeviceID", {"qelController_0 > 0_0_1", "qelController_0 > 0_1_2"}},
      // A package's path names it by its tag.
      {"QEL_DiskDrivePhysicalPackageRealizes", "Tag", "DeviceID", packagesToDrives},
      {"QEL_DiskDriveElementSoftwareIdentity", "InstanceID", "DeviceID", sameIds},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pairsOf(c.association, c.antecedentKey, c.dependentKey), c.pairs) << c.association;
  }
}

// From a controller: references and associators of every drive class,
// with or without the association named, and with roles and result
// classes that fit or do not.
TEST_F(DriveAssociations, OperationsFromTheControllerEnd) {
  CMPIObjectPath* one = controller("qelController_1");
  EXPECT_EQ(p->references(one, "QEL_DiskDriveSystemDevice").instances.size(), 3u);
  EXPECT_EQ(p->associatorNames(one, "QEL_DiskDriveSystemDevice").paths.size(), 3u);
  EXPECT_EQ(p->associatorNames(one, "QEL_DiskDriveSASPortSystemDevice").paths.size(), 0u);

  auto associators = [&](const char* association, const char* resultClass, const char* role) {
    SimResult* result = p->broker.newResult();
    return HhrProvider::answerOf(p->association->ft->associatorNames(p->association, p->broker.newContext(),
                                                                    &result->face, one, association, resultClass,
                                                                    role, nullptr),
                                 result)
        .paths.size();
  };
  EXPECT_EQ(associators("QEL_DiskDriveSystemDevice", "QEL_DiskDrive", "GroupComponent"), 3u);
  EXPECT_EQ(associators("QEL_DiskDriveSystemDevice", "CIM_DiskDrive", nullptr), 3u);
  EXPECT_EQ(associators("QEL_DiskDriveSystemDevice", nullptr, "PartComponent"), 0u);
  EXPECT_EQ(associators("QEL_DiskDriveSystemDevice", "QEL_DiskDriveSASPort", nullptr), 0u);
}

// From a drive: its system, its package and its identity.
TEST_F(DriveAssociations, OperationsFromTheDriveEnd) {
  CMPIObjectPath* drive = drivePath("QEL_DiskDrive", "0_1_2");
  const Answer system = p->associatorNames(drive, "QEL_DiskDriveSystemDevice");
  ASSERT_EQ(system.paths.size(), 1u);
  EXPECT_NE(system.paths[0].find("Name:string=\"qelController_0\""), std::string::npos);
  const Answer package = p->associatorNames(drive, "QEL_DiskDrivePhysicalPackageRealizes");
  ASSERT_EQ(package.paths.size(), 1u);
  EXPECT_NE(package.paths[0].find("Tag:string=\"DiskDrivePhysicalPackage_0_1_2\""), std::string::npos);
  EXPECT_EQ(p->references(drive, "QEL_DiskDriveElementSoftwareIdentity").instances.size(), 1u);
}

// A drive without SystemName is passed over with its log line; the other
// drives are still paired.
TEST_F(DriveAssociations, AFaultyDriveIsSkipped) {
  p->reset("hostA");
  seed(true);
  clearLog();
  const Answer pairs = p->enumerate(p->path(kNs, "QEL_DiskDriveSystemDevice"));
  EXPECT_EQ(pairs.rc, CMPI_RC_OK);
  EXPECT_EQ(pairs.instances.size(), 5u);
  EXPECT_NE(log().find("qel_diskdrivesystemdevice :: QEL_DiskDrive without SystemName skipped"), std::string::npos)
      << log();
}

}  // namespace
}  // namespace hhrtest
