/*
 * Checks the value side of Chunk, Array and PreservedLogicalDrive: what construction, copying,
 * assignment and comparison carry over, which attributes are written, and what a chunk reads back
 * from XML. Chunks are built directly, through freeExtent, or through ParsedChunk, which also
 * records the parser event the read ended on. attributesOf turns a node into its attribute text,
 * and its second argument chooses the user configuration. The three classes differ in which parts
 * of an address they copy, so each is checked on its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RaidLib/Util/Progress.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Logical/Array.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Logical/PreservedLogicalDrive.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "tests/support/TestNode.h"
#include "tests/RaidModel/Interface/DeviceXml.h"

using namespace STORLIB_NS;
using testsupport::attributesOf;
using testsupport::TestNode;

namespace {

// Channel 1 and device 2 are fixed. Group position and size are left unset, which keeps them out
// of the written attributes until a test sets them.
Chunk freeExtent(unsigned long long start, unsigned long long sectors, unsigned long reserved, unsigned long group,
                 int type, int state) {
  return Chunk(1, 2, start, sectors, reserved, group, static_cast<EnumChunkType>(type),
               static_cast<EnumChunkState>(state), STORID_UNSET, STORID_UNSET);
}

// Reads the first element of the text as a chunk.
struct ParsedChunk {
  // The text is copied because the parser takes a writable pointer. The chunk's constructor leaves
  // the parser on the event that ended the read, so endName and endFlags are taken without a
  // further step.
  explicit ParsedChunk(const char* xml, LogicalDrive* consumer = nullptr) : text(xml) {
    SimpleXmlParser parser(&text[0], text.size());
    parser.parseNext();
    chunk.reset(new Chunk(nullptr, consumer, parser));
    endName = parser.elementName != nullptr ? parser.elementName : "";
    endFlags = parser.eventFlags;
  }
  std::string text;
  std::unique_ptr<Chunk> chunk;
  std::string endName;
  uint64_t endFlags;
};

}  // namespace

TEST(Chunk, ConstructorsAndAddresses) {
  Chunk none;
  EXPECT_EQ(none.getGroupPosition(), 0x7fffffffu);
  EXPECT_EQ(none.getChunkType(), 1);
  EXPECT_EQ(none.getChunkState(), 0);
  EXPECT_EQ(none.getEnclosureID(), 0x7fffffffu);
  // The chunk identifier has a 64-bit unset value, unlike the 0x7fffffff of the fields above.
  EXPECT_EQ(none.getAddr2().chunkID, 0x7fffffffffffffffULL);

  Chunk extent(1, 2, 300, 40, 5, 6, static_cast<EnumChunkType>(2), static_cast<EnumChunkState>(3), 0, 4);
  EXPECT_EQ(extent.getAddr2().channelID, 1u);
  EXPECT_EQ(extent.getAddr2().deviceID, 2u);
  // The start sector doubles as the chunk identifier.
  EXPECT_EQ(extent.getAddr2().chunkID, 300u);
  EXPECT_EQ(extent.getReserved(), 5u);
  EXPECT_EQ(extent.getGroup(), 6u);
  // Position 0 is a real position and must stay distinct from the unset value.
  EXPECT_EQ(extent.getGroupPosition(), 0u);
  EXPECT_EQ(extent.getGroupSize(), 4u);
  EXPECT_EQ(extent.getProvider(), nullptr);

  // A chunk provided by a logical drive takes that drive's identifier.
  LogicalDrive inner(nullptr, 12);
  LogicalDrive outer(nullptr, 1);
  Chunk nested(&inner, &outer, 64, 128, static_cast<EnumChunkType>(0), 1, static_cast<EnumChunkState>(0), 2, 3);
  EXPECT_EQ(nested.getProviderLogical(), &inner);
  EXPECT_EQ(nested.getProviderHardDrive(), nullptr);
  EXPECT_EQ(nested.getConsumer(), &outer);
  EXPECT_EQ(nested.getReserved(), 0u);
  // Identifier 12 comes from the provider, not from the consumer, whose identifier is 1. The
  // device stays unset because the chunk lies on a logical drive.
  EXPECT_EQ(nested.getAddr2().logicalDriveID, 12u);
  EXPECT_EQ(nested.getAddr2().deviceID, 0x7fffffffu);
  EXPECT_EQ(nested.getAddr2().chunkID, 64u);

  // setProvider(nullptr) keeps the logical provider.
  nested.setProvider(nullptr);
  EXPECT_EQ(nested.getProvider(), nullptr);
  EXPECT_EQ(nested.getProviderLogical(), &inner);
}

// Two chunks are equal when start, length, reserved space and group agree. Address, enclosure and
// slot do not count, which is why the copies below equal their source although those fields
// differ.
TEST(Chunk, EqualityCopyAndAssignment) {
  const Chunk base = freeExtent(100, 50, 1, 2, 0, 0);
  struct Case {
    Chunk other;
    bool equal;
  } cases[] = {
      {freeExtent(100, 50, 1, 2, 3, 4), true},  // type and state do not count
      {freeExtent(101, 50, 1, 2, 0, 0), false},
      {freeExtent(100, 51, 1, 2, 0, 0), false},
      {freeExtent(100, 50, 0, 2, 0, 0), false},
      {freeExtent(100, 50, 1, 3, 0, 0), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.other == base, c.equal);
    EXPECT_EQ(c.other != base, !c.equal);
  }

  LogicalDrive consumer;
  Chunk src = freeExtent(100, 50, 1, 2, 3, 4);
  src.setConsumer(&consumer);
  // The checks below show that neither copying nor assignment takes this value over.
  src.enclosureID = 7;
  Chunk copy(src);
  EXPECT_EQ(copy, src);
  EXPECT_EQ(copy.getConsumer(), &consumer);
  EXPECT_EQ(copy.getChunkType(), 3);
  // The source has channel 1, but a copy starts with an unset address.
  EXPECT_EQ(copy.getAddr2().channelID, 0x7fffffffu);
  EXPECT_EQ(copy.getEnclosureID(), 0x7fffffffu);

  Chunk target;
  target.getAddr2().deviceID = 9;
  target.slotID = 4;
  // Assignment takes the values but leaves the target's own device 9 and slot 4 in place.
  target = src;
  EXPECT_EQ(target, src);
  EXPECT_EQ(target.getChunkState(), 4);
  EXPECT_EQ(target.getAddr2().deviceID, 9u);
  EXPECT_EQ(target.getSlotID(), 4u);
  EXPECT_EQ(target.getEnclosureID(), 0x7fffffffu);
}

TEST(Chunk, FullAttributeSet) {
  LogicalDrive consumer(nullptr, 3);
  Chunk c = freeExtent(1024, 2048, 0, 1, 0, 2);
  // startBlock, numBlocks and groupNum repeat startSector, numSectors and group under second
  // names. Consumer, group position and group size are unset here and therefore not written.
  EXPECT_EQ(attributesOf(c, false),
            " typeName=\"Chunk\" attachmentType=\"none\" channelID=\"1\" deviceID=\"2\" chunkID=\"1024\""
            " startSector=\"1024\" numSectors=\"2048\" reserved=\"0\" group=\"1\" chunkType=\"0\" chunkState=\"2\""
            " startBlock=\"1024\" numBlocks=\"2048\" groupNum=\"1\"");
  c.setConsumer(&consumer);
  // Zero is written as a real position, so the writer has to test for the unset value and not for
  // zero.
  c.groupPosition = 0;
  c.groupSize = 4;
  EXPECT_EQ(attributesOf(c, false),
            " typeName=\"Chunk\" attachmentType=\"none\" channelID=\"1\" deviceID=\"2\" chunkID=\"1024\""
            " consumerLogicalID=\"3\" startSector=\"1024\" numSectors=\"2048\" reserved=\"0\" group=\"1\""
            " groupPosition=\"0\" groupSize=\"4\" chunkType=\"0\" chunkState=\"2\""
            " startBlock=\"1024\" numBlocks=\"2048\" groupNum=\"1\"");
  // Without a drive to look at, the user configuration has the base attributes only.
  EXPECT_EQ(attributesOf(c, true), " typeName=\"Chunk\" channelID=\"1\" deviceID=\"2\" chunkID=\"1024\"");
}

// The value 2^32 as sector and identifier would fail if a read were cut to 32 bits. startBlock,
// numBlocks and groupNum say 9 and so contradict the first names, which shows that the first names
// decide.
TEST(Chunk, ReadFromXml) {
  LogicalDrive consumer;
  ParsedChunk full(
      "<Chunk typeName=\"Chunk\" storlibType=\"9\" controllerID=\"0\" channelID=\"1\" deviceID=\"2\""
      " chunkID=\"4294967296\" consumerLogicalID=\"3\" startSector=\"4294967296\" numSectors=\"2048\" reserved=\"7\""
      " group=\"1\" groupPosition=\"2\" groupSize=\"3\" chunkType=\"0\" chunkState=\"5\" enclosureID=\"4\""
      " slotID=\"6\" startBlock=\"9\" numBlocks=\"9\" groupNum=\"9\"><Other x=\"1\"/></Chunk><Next/>",
      &consumer);
  const Chunk& c = *full.chunk;
  EXPECT_EQ(full.endName, "Chunk");
  // An element with its own end tag reports the end flag alone; a self-closing one, as in bare
  // below, adds the empty-element flag.
  EXPECT_EQ(full.endFlags, SimpleXmlParser::EVENT_ELEMENT_END);
  EXPECT_EQ(c.getAddr2().storlibType, STORLIB_QEL);
  EXPECT_EQ(c.getAddr2().adapterID, 0u);
  EXPECT_EQ(c.getAddr2().chunkID, 4294967296ULL);
  EXPECT_EQ(c.getStartSector(), 4294967296ULL);
  EXPECT_EQ(c.getNumSector(), 2048u);
  EXPECT_EQ(c.getReserved(), 7u);
  EXPECT_EQ(c.getGroup(), 1u);
  EXPECT_EQ(c.getGroupPosition(), 2u);
  EXPECT_EQ(c.getGroupSize(), 3u);
  EXPECT_EQ(c.getChunkType(), 0);
  EXPECT_EQ(c.getChunkState(), 5);
  EXPECT_EQ(c.getEnclosureID(), 4u);
  EXPECT_EQ(c.getSlotID(), 6u);
  // The link is the pointer passed in; consumerLogicalID in the text does not create it.
  EXPECT_EQ(c.getConsumer(), &consumer);
  EXPECT_EQ(c.getProvider(), nullptr);
  // A child element is passed over, and its attributes do not end up on the chunk.
  EXPECT_FALSE(c.attributeList.Exists("x"));

  // Missing attributes keep the defaults; enclosure and slot stay unset.
  ParsedChunk bare("<Chunk startSector=\"5\"/>");
  EXPECT_EQ(bare.endFlags, SimpleXmlParser::EVENT_ELEMENT_END | SimpleXmlParser::EVENT_EMPTY_ELEMENT_END);
  EXPECT_EQ(bare.chunk->getStartSector(), 5u);
  EXPECT_EQ(bare.chunk->getChunkType(), 1);
  EXPECT_EQ(bare.chunk->getGroupSize(), 0x7fffffffu);
  EXPECT_EQ(bare.chunk->getEnclosureID(), 0x7fffffffu);
  EXPECT_EQ(bare.chunk->getSlotID(), 0x7fffffffu);

  // A text that ends inside the element ends the read without a crash.
  ParsedChunk cut("<Chunk numSectors=\"12\" group=\"3");
  // numSectors was complete and counts. group lacks its closing quote, so it is dropped and the
  // field stays at 0.
  EXPECT_EQ(cut.chunk->getNumSector(), 12u);
  EXPECT_EQ(cut.chunk->getGroup(), 0u);
  // A value without quotes is malformed and throws, whereas a text that merely stops does not.
  EXPECT_THROW(ParsedChunk("<Chunk numSectors=12/>"), SimpleXmlException);
}

TEST(Array, ValuesAttributesAndIdentifier) {
  Array none;
  EXPECT_EQ(attributesOf(none, false), " size=\"0\" freeSpace=\"0\" nestedLevel=\"0\" stripeSize=\"0\"");

  // This address is only stored and compared; nothing in this test may follow the pointer.
  Adapter* const adapter = reinterpret_cast<Adapter*>(0x10);
  Array a(adapter, 4, 1000, 200, 1);
  a.setStripeSize(64);
  a.getAddr2().storlibType = STORLIB_QEL;
  EXPECT_EQ(attributesOf(a, false), " size=\"1000\" freeSpace=\"200\" nestedLevel=\"1\" stripeSize=\"64\"");
  EXPECT_EQ(attributesOf(a, true), " typeName=\"Array\" storlibType=\"9\" arrayID=\"4\"");

  // Every node added below takes the array's identifier.
  auto* child = new TestNode;
  auto* grandchild = new TestNode;
  // The grandchild is attached before the child joins the array, so the identifier has to travel
  // down the whole subtree and not only to the added node.
  child->addChild(grandchild);
  a.addChild(child);
  EXPECT_EQ(child->getAddr2().arrayID, 4u);
  EXPECT_EQ(grandchild->getAddr2().arrayID, 4u);
  a.deleteAllChildren();

  // A copy keeps the adapter pointer and the array identifier, but not the library type, which is
  // back at 0.
  Array copy(a);
  EXPECT_EQ(copy.getAdapter(), adapter);
  EXPECT_EQ(copy.getAddr2().arrayID, 4u);
  EXPECT_EQ(copy.getAddr2().storlibType, 0);
  EXPECT_EQ(copy.getStripeSize(), 64);
  EXPECT_EQ(copy, a);

  // Each change is applied to a fresh copy of a, so the rows do not affect one another. Stripe
  // size and adapter are left out of equality. The array identifier counts, unlike in Chunk, whose
  // comparison ignores the address.
  struct Case {
    void (*change)(Array&);
    bool equal;
  } cases[] = {
      {[](Array& x) { x.stripeSize = 1; }, true},
      {[](Array& x) { x.adapter = nullptr; }, true},
      {[](Array& x) { x.getAddr2().arrayID = 5; }, false},
      {[](Array& x) { x.size = 1; }, false},
      {[](Array& x) { x.freeSpace = 1; }, false},
      {[](Array& x) { x.nestedLevel = 2; }, false},
  };
  for (const Case& c : cases) {
    Array other(a);
    c.change(other);
    EXPECT_EQ(other == a, c.equal);
    EXPECT_EQ(other != a, !c.equal);
  }

  Array target;
  // Unlike the copy constructor, assignment does not take the adapter. It does take the array
  // identifier, which the equality check below relies on.
  target = a;
  EXPECT_EQ(target, a);
  EXPECT_EQ(target.getAdapter(), nullptr);
  EXPECT_EQ(target.getStripeSize(), 64);

  Progress progress;
  // A plain Array carries out no commands: all five calls return -1.
  for (const Ret& r : {a.increaseSize(), a.modifyRaidLevel(), a.getProgress(progress), a.deleteArray(),
                       a.synchronize()})
    EXPECT_EQ(r.getReturn(), -1);
}

TEST(PreservedLogicalDrive, ValuesAttributesAndSortOrder) {
  PreservedLogicalDrive none;
  EXPECT_EQ(none.containerNumber, 0u);
  EXPECT_EQ(none.entryValue3, 0x7fffffffu);
  EXPECT_EQ(none.clearPreservedLogicalDriveCache().getReturn(), -1);

  TestNode controller("Adapter", "Controller");
  controller.getAddr2().adapterID = 1;
  // The node that sorts last is added first. In the other three numbers the order is reversed,
  // with 1, 2, 3 here against 4, 5, 6, so only sorting by the first argument gives the expected
  // view.
  auto* second = new PreservedLogicalDrive(5, 1, 2, 3);
  auto* first = new PreservedLogicalDrive(2, 4, 5, 6);
  controller.addChild(second);
  controller.addChild(first);
  second->getAddr2().storlibType = STORLIB_QEL;
  second->getAddr2().adapterID = 1;
  // The four constructor numbers do not appear; only the type, the attachment and the address are
  // written.
  EXPECT_EQ(attributesOf(*second, false),
            " typeName=\"PreservedLogicalDrive\" attachmentType=\"none\" storlibType=\"9\" controllerID=\"1\"");

  // A copy takes the entry values, but neither the place in the tree nor the address.
  PreservedLogicalDrive copy(*second);
  EXPECT_EQ(copy.getParent(), nullptr);
  EXPECT_EQ(copy.getAddr2().adapterID, 0x7fffffffu);
  EXPECT_EQ(copy.entryValue4, 3u);

  FilterCollection view(&controller);
  view.apply("PreservedLogicalDrive", true);
  ASSERT_EQ(view.size(), 2u);
  EXPECT_EQ(view.elementAt(0), first);
  EXPECT_EQ(view.elementAt(1), second);
  // The view hands out pointers to these nodes, so they are deleted only after its last use.
  controller.deleteAllChildren();
}
