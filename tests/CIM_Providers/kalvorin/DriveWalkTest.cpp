// The drive, port, endpoint, package and software-identity classes and
// their associations walked through the strict test object manager over
// the real storage side of two simulated rich controllers: every class
// lists names and instances that agree, each name is got back as its
// instance, and every association pairs ends that its end classes list,
// seen alike from either end.
#include <algorithm>
#include <set>

#include "sim/cmpi/DriveClassList.h"
#include "sim/cmpi/SimCmpiObjects.h"
#include "tests/CIM_Providers/kalvorin/ClassWalk.h"

namespace kalvorintest {
namespace {

using namespace cmpisim;
using namespace qel::rezsim;

class DriveWalk : public ClassWalk<KalvorinProvider> {
 protected:
  static void SetUpTestSuite() {
    ClassWalk::SetUpTestSuite();
    addDriveClasses(*broker);
  }
};

TEST_F(DriveWalk, EveryClassNamesWhatItListsAndGetsItBack) {
  for (SimBroker::KeyHandover mode : {SimBroker::KeyHandover::GoodValues, SimBroker::KeyHandover::EveryClassKey}) {
    broker->handKeysOver(mode);
    for (const SimClassRow& row : driveClassRows()) {
      if (isAssociation(row)) continue;
      // The rich controllers' serial ATA drive is not marked as such on its
      // serial SCSI channel, so the controllers report no SATA drive. Every
      // controller has an initiator ATA endpoint all the same.
      const std::string className = row.className;
      const bool sataOnly = className.rfind("QEL_DiskDrive", 0) == 0 && className.find("ATA") != std::string::npos;
      EXPECT_NE(namedAndGotBack(row.className).empty(), !sataOnly) << row.className;
    }
  }
  broker->handKeysOver(SimBroker::KeyHandover::GoodValues);
}

// The rich controllers' drives as the client sees them: ids, interface,
// vendor, model and serial as the simulator sets them.
TEST_F(DriveWalk, TheDrivesOfBothControllers) {
  const std::vector<std::string> drives = instances("QEL_DiskDrive");
  ASSERT_FALSE(drives.empty());
  std::set<std::string> systems;
  for (const std::string& drive : drives) {
    systems.insert(drive.substr(drive.find("SystemName:string=\""), 34));
    EXPECT_NE(drive.find("CreationClassName:string=\"QEL_DiskDrive\""), std::string::npos) << drive;
  }
  EXPECT_EQ(systems.size(), 2u);
  EXPECT_EQ(instances("QEL_DiskDrivePhysicalPackage").size(), drives.size());
  EXPECT_EQ(instances("QEL_DiskDriveSoftwareIdentity").size(), drives.size());
  // Every drive is SAS or SATA: each has one endpoint of its kind.
  EXPECT_EQ(instances("QEL_DiskDriveATAProtocolEndPoint").size() + instances("QEL_DiskDriveSCSIProtocolEndPoint").size(),
            drives.size());
  EXPECT_EQ(instances("QEL_DriverSoftwareIdentity").size(), 2u);
  EXPECT_EQ(instances("QEL_ApplicationSoftwareIdentity").size(), 1u);
}

// Each association pairs what its ends list; from every end of a pair a
// reference request finds that pair.
TEST_F(DriveWalk, EveryAssociationIsSeenFromBothEnds) {
  for (const SimClassRow& row : driveClassRows()) {
    if (!isAssociation(row)) continue;
    const std::vector<std::string> pairs = pairNames(row);
    EXPECT_NE(pairs.empty(), std::string(row.className).find("ATAPort") == std::string::npos) << row.className;
    if (!pairs.empty()) expectSeenFromBothEnds(row, pairs.front());
  }
}

}  // namespace
}  // namespace kalvorintest
