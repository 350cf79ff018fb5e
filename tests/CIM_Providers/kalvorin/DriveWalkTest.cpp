// The drive, port, endpoint, package and software-identity classes and
// their associations walked through the strict test object manager over
// the real storage side of two simulated controllers: every class lists
// names and instances that agree, each name written as the framework writes
// a path reads back equal and is got back as its instance, one instance of
// each class and the pairs of each association match their reviewed texts,
// and every association is seen alike from either end.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "sim/cmpi/DriveClassList.h"
#include "sim/cmpi/SimCmpiObjects.h"
#include "sim/scenarios/SimDriveWalkScenario.h"
#include "tests/CIM_Providers/kalvorin/ClassWalk.h"
#include "tests/CIM_Providers/kalvorin/ObjectPathText.h"

namespace kalvorintest {
namespace {

using namespace cmpisim;
using namespace qel::rezsim;

// The rich controller with a serial ATA drive, a two-port drive and a tape
// drive, beside the older controller with its mirror.
struct DriveWalkMachine {
  static SimScenario scenario() { return simDriveWalkScenario(); }
  static ClassKeys classKeys() { return RichControllers::classKeys(); }
};

// The text without the object manager's host name, which is the machine's.
std::string hostless(std::string text) {
  for (size_t at = text.find("//"); at != std::string::npos; at = text.find("//", at + 2)) {
    const size_t slash = text.find('/', at + 2);
    if (slash != std::string::npos) text.erase(at + 2, slash - at - 2);
  }
  return text;
}

// The reviewed text of one class; STOR_GOLDEN_OUT names a directory that
// gets the new text under the same name, for review after an intended
// change.
std::string reviewed(const std::string& className, const std::string& text) {
  const std::string name = className + ".txt";
  if (const char* out = std::getenv("STOR_GOLDEN_OUT")) std::ofstream(std::string(out) + "/" + name) << text;
  std::ifstream in(std::string(DRIVE_WALK_GOLDEN_DIR) + "/" + name);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

class DriveWalk : public ClassWalk<KalvorinHost<DriveWalkMachine>> {
 protected:
  static void SetUpTestSuite() {
    KalvorinHost<DriveWalkMachine>::SetUpTestSuite();
    addDriveClasses(*broker);
  }

  // The instance of the class whose name ends with the key value.
  static std::string instanceNamed(const std::string& className, const std::string& lastKeyValue) {
    for (const std::string& instance : instances(className)) {
      const std::string path = instance.substr(0, instance.find('{'));
      const std::string tail = "\"" + lastKeyValue + "\"";
      if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0) {
        return instance;
      }
    }
    return std::string();
  }
};

TEST_F(DriveWalk, EveryClassNamesWhatItListsAndGetsItBackThroughThePathText) {
  for (SimBroker::KeyHandover mode : {SimBroker::KeyHandover::GoodValues, SimBroker::KeyHandover::EveryClassKey}) {
    broker->handKeysOver(mode);
    for (const SimClassRow& row : driveClassRows()) {
      if (isAssociation(row)) continue;
      SCOPED_TRACE(row.className);
      const std::vector<std::string> all = instances(row.className);
      const std::vector<std::string> paths = names(row.className);
      EXPECT_FALSE(all.empty());
      ASSERT_EQ(paths.size(), all.size());
      for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(all[i].substr(0, paths[i].size() + 1), paths[i] + "{");
        // Written and read back as the framework does; the path read back
        // is what the client asks for.
        const RenderedPath rendered = takenApart(paths[i]);
        const PathText text = writeAndReadBack(rendered.host, rendered.nameSpace, rendered.className, rendered.keys);
        EXPECT_TRUE(text.readsBackEqual) << text.text;
        const std::vector<std::string> one = got(requestPath(text.className, text.keys));
        ASSERT_EQ(one.size(), 1u) << text.text;
        EXPECT_EQ(one[0], all[i]);
      }
    }
  }
  broker->handKeysOver(SimBroker::KeyHandover::GoodValues);
}

// One instance of each class as a client sees it, against its reviewed
// text: the two-port SAS drive in its SES-2 slot, the serial ATA drive's
// port, endpoint and package, the tape drive's endpoint, a drive of the
// older controller, the provider's and the rich controller's identities.
TEST_F(DriveWalk, OneInstanceOfEachClassMatchesItsReviewedText) {
  const struct {
    const char* className;
    const char* lastKeyValue;
  } chosen[] = {
      {"QEL_DiskDrive", "0_0_0"},
      {"QEL_DiskDriveATAPort", "0_1_2"},
      {"QEL_DiskDriveSASPort", "0_0_0"},
      {"QEL_DiskDriveATAProtocolEndPoint", "0_1_2"},
      {"QEL_DiskDriveSCSIProtocolEndPoint", "0_1_4"},
      {"QEL_DiskDrivePhysicalPackage", "DiskDrivePhysicalPackage_0_1_2"},
      {"QEL_DiskDriveSoftwareIdentity", "1_0_0"},
      {"QEL_ApplicationSoftwareIdentity", "SMI-S Provider"},
      {"QEL_DriverSoftwareIdentity", "0_Driver"},
      {"QEL_FirmwareSoftwareIdentity", "0_Firmware"},
      {"QEL_BiosSoftwareIdentity", "0_BIOS"},
  };
  for (const auto& c : chosen) {
    const std::string instance = hostless(instanceNamed(c.className, c.lastKeyValue));
    EXPECT_FALSE(instance.empty()) << c.className;
    EXPECT_EQ(reviewed(c.className, instance + "\n"), instance + "\n") << c.className;
  }
}

// The pairs of each association between drives, their parts, software
// identities and controllers, against its reviewed table.
TEST_F(DriveWalk, EveryAssociationPairsWhatItsReviewedTableLists) {
  for (const char* className :
       {"QEL_BiosElementSoftwareIdentity", "QEL_DriverElementSoftwareIdentity", "QEL_FirmwareElementSoftwareIdentity",
        "QEL_InstalledSoftwareIdentity", "QEL_DiskDrivePhysicalPackageRealizes", "QEL_DiskDriveSystemDevice",
        "QEL_DiskDriveATAPortSystemDevice", "QEL_DiskDriveSASPortSystemDevice", "QEL_DiskDriveElementSoftwareIdentity"}) {
    std::vector<std::string> pairs = names(className);
    std::sort(pairs.begin(), pairs.end());
    std::string table;
    for (const std::string& pair : pairs) table += hostless(pair) + "\n";
    EXPECT_FALSE(pairs.empty()) << className;
    EXPECT_EQ(reviewed(className, table), table) << className;
  }
}

// The drives as the scenario sets them: the rich controller's six disks
// and its tape drive, the older controller's two disks; the serial ATA
// drive is the one ATA drive, the tape drive a SAS device with no port of
// its own, and the older controller's parallel SCSI drives have neither
// port nor endpoint.
TEST_F(DriveWalk, TheDrivesOfBothControllersAsTheScenarioSetsThem) {
  const auto idsOf = [](const std::vector<std::string>& listed, const char* key) {
    std::vector<std::string> ids;
    const std::string start = std::string(key) + ":string=\"";
    for (const std::string& instance : listed) {
      // The key of the name: the first after the class, or one after it.
      size_t at = instance.find("." + start);
      if (at == std::string::npos) at = instance.find("," + start);
      const size_t from = at + 1 + start.size();
      ids.push_back(instance.substr(from, instance.find('"', from) - from));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  using Ids = std::vector<std::string>;
  EXPECT_EQ(idsOf(instances("QEL_DiskDrive"), "DeviceID"),
            (Ids{"0_0_0", "0_0_1", "0_0_2", "0_1_0", "0_1_1", "0_1_2", "0_1_4", "1_0_0", "1_0_1"}));
  EXPECT_EQ(idsOf(instances("QEL_DiskDriveATAPort"), "DeviceID"), Ids{"0_1_2"});
  EXPECT_EQ(idsOf(instances("QEL_DiskDriveATAProtocolEndPoint"), "Name"), Ids{"0_1_2"});
  EXPECT_EQ(idsOf(instances("QEL_DiskDriveSASPort"), "DeviceID"), (Ids{"0_0_0", "0_0_1", "0_0_2", "0_1_0", "0_1_1"}));
  EXPECT_EQ(idsOf(instances("QEL_DiskDriveSCSIProtocolEndPoint"), "Name"),
            (Ids{"0_0_0", "0_0_1", "0_0_2", "0_1_0", "0_1_1", "0_1_4"}));
  EXPECT_EQ(idsOf(instances("QEL_DiskDriveSoftwareIdentity"), "InstanceID").size(), 9u);
  EXPECT_EQ(idsOf(instances("QEL_DriverSoftwareIdentity"), "InstanceID"), (Ids{"0_Driver", "1_Driver"}));

  const std::string tape = instanceNamed("QEL_DiskDrive", "0_1_4");
  EXPECT_NE(tape.find("DeviceType:uint16=1,"), std::string::npos) << tape;
  const std::string tapePackage = instanceNamed("QEL_DiskDrivePhysicalPackage", "DiskDrivePhysicalPackage_0_1_4");
  EXPECT_NE(tapePackage.find("Manufacturer:string=\"SIMTAPE\",Model:string=\"SIM-TAPE-5\""), std::string::npos)
      << tapePackage;
  const std::string sata = instanceNamed("QEL_DiskDrive", "0_1_2");
  EXPECT_NE(sata.find("NegotiatedTransferSpeed:uint16=30"), std::string::npos) << sata;
}

// Each association pairs what its ends list; from every end of its first
// pair a reference request finds that pair.
TEST_F(DriveWalk, EveryAssociationIsSeenFromBothEnds) {
  for (const SimClassRow& row : driveClassRows()) {
    if (!isAssociation(row)) continue;
    const std::vector<std::string> pairs = pairNames(row);
    ASSERT_FALSE(pairs.empty()) << row.className;
    expectSeenFromBothEnds(row, pairs.front());
  }
}

}  // namespace
}  // namespace kalvorintest
