/*
 * Checks that assigning a spare to a logical drive records the drive once and adds one hard-drive
 * chunk for its space. The test builds a controller, a channel and a drive, assigns the spare and
 * reads the lists back, then repeats the call with inputs that must change nothing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/BasicLogicalDrive.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Channels/SASChannel.h"

using namespace STORLIB_NS;

TEST(LogicalDriveSpare, AddAssignedSpareLinksOnceAndIndexesTheSpareChunk) {
  Adapter adapter;
  adapter.getAddr2().adapterID = 0;
  adapter.getAddr2().storlibType = STORLIB_QEL;
  auto* channel = new SASChannel(&adapter, 1, static_cast<EnumSpeed>(0));
  adapter.addChild(channel);
  auto makeDrive = [&](unsigned long id) {
    auto* d = new HardDrive(&adapter, channel, id, 1000, static_cast<EnumPhysicalDeviceState>(0), "V", "M", "S", "F",
                            false, static_cast<EnumHardDriveCacheMode>(0), false, false, false, "", false);
    channel->addChild(d);
    return d;
  };
  HardDrive* spare = makeDrive(3);
  auto* ld = new BasicLogicalDrive(&adapter, nullptr, 1, static_cast<EnumLogicalDeviceState>(0), RAID1, 0, 0, false,
                                   static_cast<EnumLogicalDriveCacheMode>(0), false, false);
  adapter.addChild(ld);

  ld->addAssignedSpare(spare);
  EXPECT_EQ(ld->getAssignedSpareVector(), (std::vector<HardDrive*>{spare}));
  EXPECT_EQ(ld->getAssignedSpare(0), spare);
  EXPECT_EQ(ld->getAssignedSpare(1), nullptr);
  ASSERT_EQ(ld->getHardDriveChunkVector().size(), 1u);
  Chunk* half = ld->getHardDriveChunk(0);
  // The chunk starts at sector 128 and takes the rest of the drive's 1000 sectors: 1000 - 128 =
  // 872.
  EXPECT_EQ(half->getStartSector(), 128u);
  EXPECT_EQ(half->getNumSector(), 872u);
  EXPECT_EQ(half->getChunkType(), 3);
  EXPECT_EQ(ld->getHardDriveVector(), (std::vector<HardDrive*>{spare}));
  const unsigned long driveChunks = spare->getChildCount();

  // The same drive, or another with an equal address, changes nothing.
  ld->addAssignedSpare(spare);
  HardDrive twin(*spare);
  // The address is assigned explicitly so that the twin is recognised by address, since its
  // pointer differs from the spare's.
  twin.getAddr2() = spare->getAddr2();
  ld->addAssignedSpare(&twin);
  EXPECT_EQ(ld->getAssignedSpareVector().size(), 1u);
  EXPECT_EQ(ld->getHardDriveChunkVector().size(), 1u);
  EXPECT_EQ(spare->getChildCount(), driveChunks);
  EXPECT_EQ(twin.getAssignedLogicalDriveCount(), 0u);
  ld->addAssignedSpare(nullptr);
  // The children were created with new and handed to the adapter, so they are released through it.
  adapter.deleteAllChildren();
}
