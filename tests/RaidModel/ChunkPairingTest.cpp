/*
 * Builds a small controller tree and asks a pairing for chunks by address. Several chunks carry
 * the same address, but only those directly below a drive may be found, in the order of the tree.
 */
#include "RaidModel/Interface/ChunkPairing.h"

#include <gtest/gtest.h>

#include "RaidModel/Interface/Chunk.h"
#include "TestNode.h"

using namespace STORLIB_NS;
using testsupport::TestNode;

namespace {

Chunk* driveChunk(unsigned long device, unsigned long long start) {
  auto* c = new Chunk(0, device, start, 10, 0, 0, static_cast<EnumChunkType>(0), static_cast<EnumChunkState>(0),
                      STORID_UNSET, STORID_UNSET);
  // The constructor is not given the adapter or the library type, so both are set here to complete
  // the address. The start serves as the chunk identifier: the chunk starting at 100 is found
  // under chunk 100.
  c->getAddr2().adapterID = 1;
  c->getAddr2().storlibType = STORLIB_QEL;
  return c;
}

}  // namespace

TEST(ChunkPairing, FindsDriveChunksByWholeAddressInTreeOrder) {
  TestNode controller("Adapter", "Controller");
  auto* channel = new TestNode("SASChannel", "Channel");
  auto* first = new TestNode("HardDrive", "HardDrive");
  // Its first name differs from that of the other drive, yet its chunk has to be found as well.
  auto* second = new TestNode("SASHardDrive", "HardDrive", "HardDrive");
  auto* other = new TestNode("TapeDrive", "TapeDrive");
  Chunk* a = driveChunk(1, 0);
  Chunk* b = driveChunk(1, 100);
  Chunk* twin = driveChunk(1, 0);
  Chunk* notOnDrive = driveChunk(1, 0);
  Chunk* deeper = driveChunk(1, 0);
  auto* below = new TestNode("Extra", "Extra");
  first->addChild(a);
  first->addChild(b);
  first->addChild(below);
  below->addChild(deeper);  // not a direct child of a drive
  second->addChild(twin);
  other->addChild(notOnDrive);
  channel->addChild(first);
  channel->addChild(other);
  channel->addChild(second);
  controller.addChild(channel);

  ChunkPairing pairing(&controller);
  Addr2 wanted(STORLIB_QEL, 1, STORID_UNSET, STORID_UNSET, 0, 1, 0, STORID_UNSET, STORID_UNSET);
  const std::vector<ChunkPairing::Match>& found = pairing.find(wanted);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], ChunkPairing::Match(first, a));
  EXPECT_EQ(found[1], ChunkPairing::Match(second, twin));

  // Every identifier and the library type count.
  Addr2 otherType(wanted);
  otherType.chunkID = 0;
  otherType.storlibType = STORLIB_ZELT;
  EXPECT_TRUE(pairing.find(otherType).empty());
  Addr2 start100(STORLIB_QEL, 1, STORID_UNSET, STORID_UNSET, 0, 1, 100, STORID_UNSET, STORID_UNSET);
  ASSERT_EQ(pairing.find(start100).size(), 1u);
  EXPECT_EQ(pairing.find(start100)[0].second, b);
  // Only the array identifier changes, from unset to 2, and the match is gone.
  start100.arrayID = 2;
  EXPECT_TRUE(pairing.find(start100).empty());

  EXPECT_TRUE(ChunkPairing(nullptr).find(wanted).empty());
  // The controller lives on the stack but everything below it came from new.
  controller.deleteAllChildren();
}
