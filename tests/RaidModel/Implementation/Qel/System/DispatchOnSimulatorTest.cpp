// A sample of the library object's per-address operations on the live tree
// of two simulated controllers: the operations reach the controller family's
// objects and the controller, and an address taken from an older tree is
// refused once its object is gone.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RaidLib/Util/SATACommand.h"
#include "RaidModel/Interface/Enclosures/Safte/Enclosure.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"
#include "tests/RaidModel/Implementation/Qel/System/LibraryFixture.h"
#include "sim/scenarios/SimDemoScenario.h"

namespace qeltest {
namespace {

// Starts each test with a tree already built from two simulated controllers. The addresses the
// tests use are read from that tree and not composed by hand, so they follow whatever the scenario
// contains.
class DispatchOnSimulatorTest : public LibraryTest {
 protected:
  DispatchOnSimulatorTest() : LibraryTest(simTwoRichControllers()) {}
  // A fatal failure here keeps the test body from running, so the bodies may use the tree without
  // checking that it was built.
  void SetUp() override { ASSERT_EQ(0, lib_.getSystemConfig().getReturn()); }
  // Looks the controller up at each call, so after another getSystemConfig it yields the adapter
  // of the newly built tree. Don't keep the reference across a build.
  Adapter& controller() { return *lib_.getAdapter(0); }
  QelLib lib_;
};

TEST_F(DispatchOnSimulatorTest, ObjectsOfTheControllerFamilyAnswer) {
  Adapter& c = controller();
  const Addr ctl = c.getAddr2();
  const Addr drive = c.getHardDrive(0)->getAddr2();
  const Addr ld = c.getLogicalDrive(0)->getAddr2();
  const Addr safte = c.getEnclosure(0)->getAddr2();
  const Addr ses = c.getSES2EnclosureDevice(0)->getAddr2();
  // The unsized getControllerStats is not told how large the block is, so the block must be as
  // large as the library assumes. The sized row passes 16 for the same block and gets -14.
  std::vector<char> block(StorLibPlugin::kControllerLogBufferSize);
  SATACommand sata;
  EnumAlarmState alarm = static_cast<EnumAlarmState>(0);
  struct Row {
    const char* name;
    std::function<Ret()> call;
    int expected;
    const char* line;  // null: no refusal line expected
  } rows[] = {
      {"identify a drive", [&] { return lib_.identifyDevice(drive, static_cast<EnumIdentifyOption>(0)); }, 0, nullptr},
      {"verify a logical drive", [&] { return lib_.synchronizeLogicalDrive(ld, false); }, 0, nullptr},
      {"SAF-TE alarm on", [&] { return lib_.setAlarmState(safte, static_cast<EnumAlarmState>(4)); }, 0, nullptr},
      {"SES-2 enclosure control bytes", [&] { return lib_.setSesControlBytes(ses, 0x80, 0, 0, 0); }, 0, nullptr},
      {"controller alarm state from the tree", [&] { return lib_.getAlarmState(ctl, alarm); }, 0, nullptr},
      {"statistics", [&] { return lib_.getControllerStats(ctl, block.data()); }, 0, nullptr},
      {"statistics past the caller's size", [&] { return lib_.getControllerStats(ctl, block.data(), 16); }, -14,
       "*** Output Overflow: getAdapterStats(): pBuffOut ***"},
      {"IT nexus loss time: no device of the family takes it", [&] { return lib_.setITNexusLossTime(ctl, 5); }, -1,
       nullptr},
      {"SATA pass-through is not the family's", [&] { return lib_.sataPassThruCommand(drive, sata); }, -1, nullptr},
      {"drive task without a drive task", [&] { return lib_.startTask(drive, static_cast<EnumTaskType>(7), nullptr); },
       -2, "*** Bad Parameter: Invalid hard drive task type., paramValue=0 ***"},
      {"logical-drive task without a logical-drive task",
       [&] { return lib_.startTask(ld, static_cast<EnumTaskType>(7), nullptr); }, -2,
       "*** Bad Parameter: addrIN identified invalid object type, paramValue=0 ***"},
      {"ATA password of a logical drive", [&] { return lib_.configureATAPassword(ld, "secret", true); }, -2,
       "*** Bad Parameter: addrIN identified invalid object type, paramValue=0 ***"},
  };
  // The rows run in order against one library object, so whatever an earlier row changes on the
  // controller is still there for the later ones.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The log grows across rows, so its length before the call marks where this row's own text
    // begins.
    const std::string before = errorLog();
    EXPECT_EQ(row.expected, row.call().getReturn());
    const std::string logged = errorLog().substr(before.size());
    if (row.line != nullptr) {
      EXPECT_NE(std::string::npos, logged.find(row.line)) << logged;
    }
    // Holds for the failing rows too: their addresses resolve to objects, so the refusal comes
    // from the object's kind or from the operation itself.
    EXPECT_EQ(std::string::npos, logged.find("Object Not Found")) << logged;
  }
  // The alarm row filled this variable through its reference capture, so the comparison has to
  // stand after the loop.
  EXPECT_EQ(c.alarmState, static_cast<int>(alarm));
}

TEST_F(DispatchOnSimulatorTest, ChangesShowAfterTheNextBuildAndOldAddressesAreRefused) {
  // A copy of the address, not of the object, which is why it can still be used after the tree it
  // came from has been replaced.
  const Addr ld = controller().getLogicalDrive(0)->getAddr2();
  const size_t logicalDrives = controller().logicalDriveList.size();
  ASSERT_EQ(0, lib_.setLogicalDriveName(ld, "renamed").getReturn());
  EXPECT_STRNE("renamed", controller().getLogicalDrive(0)->getName()) << "the tree changes only when it is built";
  ASSERT_EQ(0, lib_.getSystemConfig().getReturn());
  // The address taken before the rename must find the logical drive in the new tree. The cast is
  // unchecked, so it relies on the address naming a logical drive.
  auto* renamed = static_cast<LogicalDrive*>(lib_.getSystem()->getChild(ld, true));
  ASSERT_NE(nullptr, renamed);
  EXPECT_STREQ("renamed", renamed->getName());

  ASSERT_EQ(0, lib_.deleteLogicalDrive(ld).getReturn());
  ASSERT_EQ(0, lib_.getSystemConfig().getReturn());
  EXPECT_EQ(logicalDrives - 1, controller().logicalDriveList.size());
  const std::string before = errorLog();
  // Only the build after the deletion removes the object from the tree. From then on the old
  // address finds nothing and the call answers -12 without a rename.
  EXPECT_EQ(-12, lib_.setLogicalDriveName(ld, "again").getReturn());
  EXPECT_NE(std::string::npos, errorLog().substr(before.size()).find("*** Object Not Found (adapterID=0x00000000"));
}

}  // namespace
}  // namespace qeltest
