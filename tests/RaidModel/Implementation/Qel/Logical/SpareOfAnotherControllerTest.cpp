// A dedication names logical drives of the spare's own controller: over two
// controllers whose first logical drives share their identity, a drive of
// the second dedicated to the first controller's logical drive, or to a
// list with an address that names none, is refused before any command and
// neither controller's roles change.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "RaidLib/Util/LogicalDriveSpec.h"
#include "tests/RaidModel/Implementation/Qel/Logical/DriveRolesMachine.h"

namespace drivemodel {
namespace {

constexpr uint64_t kMemberBlocks = 0x8000;

// A mirror over drives 0 and 1 of the controller.
void createMirror(DriveRolesMachine& m, int c) {
  QelAdapter& tree = m.tree(c);
  LogicalDriveSpec spec(EnumRaidLevel(1), EnumStripeSize(64), "mirror");
  for (int d : {0, 1}) {
    HardDrive* drive = m.hardDrive(tree, d);
    drive->InitFreeSpace(0);
    spec.addChunk(0, static_cast<unsigned long>(d), drive->getFreeSpace().getLargest().startSector, kMemberBlocks, 0,
                  EnumChunkType(0));
  }
  ASSERT_EQ(tree.createLogicalDrive(spec, false).getReturn(), 0);
  m.finishJobs();
}

TEST(SpareOfAnotherControllerTest, ADedicationToALogicalDriveNotOfTheDrivesControllerChangesNothing) {
  DriveRolesMachine m;
  createMirror(m, 0);
  createMirror(m, 1);
  struct Row {
    const char* what;
    std::function<Ret(HardDrive&, LogicalDrive& first, LogicalDrive& own)> call;
    const char* line;
  };
  const Row rows[] = {
      {"the other controller's logical drive",
       [](HardDrive& spare, LogicalDrive& first, LogicalDrive&) { return spare.createAssignedHotSpare(&first); },
       "pLogicalDriveIN is a logical drive of another controller"},
      {"a list with its own logical drive and one that does not exist",
       [](HardDrive& spare, LogicalDrive&, LogicalDrive& own) {
         AddrCollection drives;
         drives.addAddr(own.getAddr2());
         Addr none = own.getAddr2();
         none.logicalDriveID = 77;
         drives.addAddr(none);
         return spare.createAssignedHotSpare(drives);
       },
       "pQelLogical==NULL"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    QelAdapter& first = m.tree(0);
    QelAdapter& second = m.tree(1);
    const RoleSnapshot before[] = {m.snapshot(0), m.snapshot(1)};
    const Ret answer = row.call(*m.hardDrive(second, 2), *DriveRolesMachine::logicalDrive(first, 0),
                                *DriveRolesMachine::logicalDrive(second, 0));
    EXPECT_EQ(answer.getReturn(), -2);
    EXPECT_NE(m.errorLog().find(row.line), std::string::npos);
    EXPECT_TRUE(m.snapshot(0) == before[0]);
    EXPECT_TRUE(m.snapshot(1) == before[1]) << "the second controller's mirror got no spare";
  }
  // The same drive dedicated to its own controller's mirror is taken.
  QelAdapter& second = m.tree(1);
  EXPECT_EQ(m.hardDrive(second, 2)->createAssignedHotSpare(DriveRolesMachine::logicalDrive(second, 0)).getReturn(), 0);
  EXPECT_EQ(m.snapshot(1).dedicated.at(0), std::vector<uint32_t>{m.simDrive(1, 2).slice});
}

}  // namespace
}  // namespace drivemodel
