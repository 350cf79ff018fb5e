// A logical drive's own dedicated spare, named as a new member of it: the
// tree holds the spare as a chunk under the logical drive, and that chunk
// is no member, so the library refuses the drive as a spare before sending
// anything.

#include <gtest/gtest.h>

#include <string>

#include "RaidLib/Util/LogicalDriveSpec.h"
#include "tests/RaidModel/Implementation/Qel/Logical/DriveRolesMachine.h"

namespace drivemodel {
namespace {

TEST(OwnDedicatedSpareTest, IsRefusedAsANewMemberOfItsLogicalDrive) {
  DriveRolesMachine machine;
  {
    QelAdapter& empty = machine.tree(0);
    LogicalDriveSpec mirror(EnumRaidLevel(1), EnumStripeSize(64), "mirror");
    for (int d : {0, 1}) {
      HardDrive* drive = machine.hardDrive(empty, d);
      drive->InitFreeSpace(0);
      mirror.addChunk(0, static_cast<unsigned long>(d), drive->getFreeSpace().getLargest().startSector, 0x8000, 0,
                      EnumChunkType(0));
    }
    ASSERT_EQ(0, empty.createLogicalDrive(mirror, false).getReturn()) << machine.errorLog();
    machine.finishJobs();
  }
  QelAdapter& tree = machine.tree(0);
  ASSERT_EQ(0, machine.hardDrive(tree, 2)->createAssignedHotSpare(DriveRolesMachine::logicalDrive(tree, 0)).getReturn())
      << machine.errorLog();
  QelAdapter& fresh = machine.tree(0);
  LogicalDrive* ld = DriveRolesMachine::logicalDrive(fresh, 0);
  ASSERT_NE(nullptr, ld);
  LogicalDriveSpec raid5(EnumRaidLevel(5), EnumStripeSize(64), "mirror");
  for (const Chunk* chunk : DriveRolesMachine::memberChunks(*ld)) {
    raid5.addChunk(0, chunk->getAddr2().deviceID, chunk->getStartSector(), chunk->getNumSector(), 0, EnumChunkType(0));
  }
  HardDrive* spare = machine.hardDrive(fresh, 2);
  spare->InitFreeSpace(0);
  raid5.addChunk(0, 2, spare->getFreeSpace().getLargest().startSector, 0x8000, 0, EnumChunkType(0));
  const RoleSnapshot before = machine.snapshot(0);

  const Ret refused = ld->modify(raid5);
  EXPECT_EQ(-2, refused.getReturn()) << "refused by the library, not by the controller";
  EXPECT_EQ(2, refused.getSignedReturn());
  EXPECT_NE(std::string::npos, machine.errorLog().find("member drive is a hot spare, paramValue=2"));
  machine.finishJobs();
  EXPECT_TRUE(before == machine.snapshot(0));
}

}  // namespace
}  // namespace drivemodel
