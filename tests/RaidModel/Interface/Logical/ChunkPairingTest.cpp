/*
 * Checks the lookup of hard-drive chunks by their full address below a controller. The test builds
 * one channel with two hard drives and a tape drive, hangs chunks with equal addresses in several
 * places and asks ChunkPairing which of them match. Only chunks directly below a hard drive count,
 * and results follow the order of the drives in the tree.
 */
#include "RaidModel/Interface/Logical/ChunkPairing.h"

#include <gtest/gtest.h>

#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Channels/SASChannel.h"
#include "RaidModel/Interface/Devices/TapeDrive.h"
#include "tests/support/TestNode.h"

using namespace STORLIB_NS;

namespace {

HardDrive* newDrive(Adapter* adapter, Channel* channel, unsigned long id) {
  return new HardDrive(adapter, channel, id, 1000, static_cast<EnumPhysicalDeviceState>(0), "V", "M", "S", "F", false,
                       static_cast<EnumHardDriveCacheMode>(0), false, false, false, "", false);
}

// Channel and device start as 0; hanging the chunk under a drive gives it that drive's device
// number.
Chunk* driveChunk(unsigned long long start) {
  return new Chunk(0, 0, start, 10, 0, 0, static_cast<EnumChunkType>(0), static_cast<EnumChunkState>(0), STORID_UNSET,
                   STORID_UNSET);
}

}  // namespace

TEST(ChunkPairing, FindsDriveChunksByWholeAddressInDriveOrder) {
  Adapter controller;
  // Set before the tree is joined, because identifiers are handed down when nodes are added.
  controller.getAddr2().adapterID = 1;
  controller.getAddr2().storlibType = STORLIB_QEL;
  auto* channel = new SASChannel(&controller, 0, static_cast<EnumSpeed>(0));
  HardDrive* first = newDrive(&controller, channel, 1);
  HardDrive* second = newDrive(&controller, channel, 2);
  auto* tape = new TapeDrive;
  Chunk* a = driveChunk(0);
  Chunk* b = driveChunk(100);
  Chunk* twin = driveChunk(0);
  Chunk* notOnDrive = driveChunk(0);
  Chunk* deeper = driveChunk(0);
  auto* below = new testsupport::TestNode("Extra", "Extra");
  first->addChild(a);
  first->addChild(b);
  first->addChild(below);
  below->addChild(deeper);  // not a direct child of a drive
  second->addChild(twin);
  tape->addChild(notOnDrive);
  channel->addChild(first);
  channel->addChild(tape);
  channel->addChild(second);
  controller.addChild(channel);
  // This has to follow addChild, which gave twin the number of its own drive, 2.
  twin->getAddr2().deviceID = 1;  // the same address as a, as a hand-edited document may give
  notOnDrive->getAddr2().deviceID = 1;
  tape->getAddr2().deviceID = 1;

  ChunkPairing pairing(&controller);
  const Addr2 wanted(STORLIB_QEL, 1, STORID_UNSET, STORID_UNSET, 0, 1, 0, STORID_UNSET, STORID_UNSET);
  // The chunk under the extra node has exactly the wanted address, so only its depth can keep it
  // out of the result.
  ASSERT_EQ(deeper->getAddr2(), wanted);
  const std::vector<ChunkPairing::Match> found = pairing.find(wanted);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].drive, first);
  EXPECT_EQ(found[0].chunk, a);
  // The reported drive is the one the chunk hangs under, not the one its address names: twin
  // states device 1 but belongs to drive 2.
  EXPECT_EQ(found[1].drive, second);
  EXPECT_EQ(found[1].chunk, twin);

  // Every identifier and the library type count.
  Addr2 otherType(wanted);
  otherType.chunkID = 0;
  otherType.storlibType = STORLIB_ZELT;
  EXPECT_TRUE(pairing.find(otherType).empty());
  Addr2 start100(STORLIB_QEL, 1, STORID_UNSET, STORID_UNSET, 0, 1, 100, STORID_UNSET, STORID_UNSET);
  ASSERT_EQ(pairing.find(start100).size(), 1u);
  EXPECT_EQ(pairing.find(start100)[0].chunk, b);
  // The kept list answers as find and is replaced by each lookup.
  ASSERT_EQ(pairing.matches(wanted).size(), 2u);
  EXPECT_EQ(pairing.matches(wanted)[1].chunk, twin);
  ASSERT_EQ(pairing.matches(start100).size(), 1u);
  EXPECT_EQ(pairing.matches(start100)[0].chunk, b);
  // The chunks carry no array identifier, so asking for array 2 finds nothing although the rest
  // agrees.
  start100.arrayID = 2;
  EXPECT_TRUE(pairing.find(start100).empty());
  EXPECT_TRUE(pairing.matches(start100).empty());

  EXPECT_TRUE(ChunkPairing(nullptr).find(wanted).empty());
  EXPECT_TRUE(ChunkPairing(&controller).find(Addr2()).empty());
  // Frees the whole tree, including the nodes made by the helpers.
  controller.deleteAllChildren();
}
