/*
 * Checks how a logical drive is rebuilt from XML text: its own attributes, nested drives, chunks
 * and the point where reading stops. ParsedDrive steps a parser onto the first element and hands
 * it to the BasicLogicalDrive constructor, which consumes the element up to its end. It then steps
 * once more so that a test can see what follows. The tests compare fields, child lists and chunk
 * links of the finished tree. No controller or array is attached, so links that need one stay
 * empty.
 */
#include "RaidModel/Interface/Logical/BasicLogicalDrive.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Serialization/XMLWriter.h"

using namespace STORLIB_NS;

namespace {

// Reads the first element of the text as a logical drive without a controller.
struct ParsedDrive {
  // The parser gets a writable pointer into the text member, so the input is copied there and
  // lives as long as the drive. The first parseNext must come before the drive's constructor,
  // which reads from the element the parser stands on. endName is taken before the next step
  // because that step moves the parser on. If the drive's constructor throws, ~ParsedDrive does
  // not run.
  explicit ParsedDrive(const std::string& xml) : text(xml) {
    SimpleXmlParser parser(&text[0], text.size());
    parser.parseNext();
    drive.reset(new BasicLogicalDrive(nullptr, parser));
    endName = parser.elementName != nullptr ? parser.elementName : "";
    more = parser.parseNext();
    nextName = more && parser.elementName != nullptr ? parser.elementName : "";
  }
  // The child nodes are deleted before the unique_ptr releases the drive itself, since members are
  // destroyed after this body.
  ~ParsedDrive() {
    if (drive) drive->deleteAllChildren();
  }
  std::string text;
  std::unique_ptr<BasicLogicalDrive> drive;
  std::string endName;
  bool more = false;
  std::string nextName;
};

// Builds an element that closes itself, so the rows of AttributeRules test attributes without
// children.
std::string drive(const std::string& attributes) { return "<LogicalDrive " + attributes + "/>"; }

}  // namespace

TEST(BasicLogicalDrive, KindNames) {
  BasicLogicalDrive d;
  EXPECT_STREQ(d.typeName(), "BasicLogicalDrive");
  EXPECT_STREQ(d.serializedName(), "LogicalDrive");
  EXPECT_TRUE(d.isInstanceOf("BasicLogicalDrive"));
  EXPECT_TRUE(d.isInstanceOf("LogicalDrive"));
  EXPECT_TRUE(d.isInstanceOf("RaidObject"));
  // Part of a type name is not a match; the name has to be given whole.
  EXPECT_FALSE(d.isInstanceOf("Logical"));
  EXPECT_FALSE(LogicalDrive().isInstanceOf("BasicLogicalDrive"));

  BasicLogicalDrive v(nullptr, nullptr, 2, static_cast<EnumLogicalDeviceState>(3), RAID1, 10, 10, false,
                      static_cast<EnumLogicalDriveCacheMode>(0), false, true);
  BasicLogicalDrive copy(v);
  EXPECT_EQ(copy, v);
  // The flag is checked apart from operator==, so the test of its copying does not depend on what
  // equality compares.
  EXPECT_TRUE(copy.hasOSPartition());
}

// Differing numbers, such as 1 to 8 for the eight numeric vandrell settings, make two swapped
// attributes show up as a failure. Attribute names are matched with their case: BlockSize leaves
// blockSize at 0, while AttributeRules reads the lower-case spelling.
TEST(BasicLogicalDrive, ReadsItsAttributes) {
  ParsedDrive p(
      "<LogicalDrive typeName=\"BasicLogicalDrive\" storlibType=\"9\" controllerID=\"0\" logicalDriveID=\"4\""
      " state=\"3\" subState=\"2\" raidLevel=\"16\" userSizeInput=\"true\" size=\"20\" sizeUnit=\"gb\""
      " dataSpace=\"8589934592\" paritySpace=\"4096\" blockedAccess=\"true\" writeCacheMode=\"1\""
      " readCacheMode=\"2\" initMethod=\"0\" writeCacheSetting=\"3\" readCacheSetting=\"4\""
      " lastDriveInArray=\"1\" OSPartition=\"true\" hasPartition=\"1\" stripeSize=\"256\" osDiskNumber=\"7\""
      " uniqueID=\"1234\" taskPriority=\"2\" bTaskInProgress=\"true\" raid5EEState=\"1\" numMissingMembers=\"0\""
      " morphType=\"5\" morphPartnerID=\"8\" name=\"A&amp;B\" pmEnabled=\"true\" pmStandbyTimer=\"10\""
      " pmOffTimer=\"11\" pmVerifyTimer=\"12\" pmState=\"1\" isVandrell=\"true\" vandrellPreferredSetting=\"1\""
      " vandrellSetting=\"2\" vandrellWriteCachePreferredSetting=\"3\" vandrellWriteCacheSetting=\"4\""
      " vandrellWriteCachePolicySetting=\"5\" vandrellWCProtected=\"6\" vandrellWCNoBattery=\"7\""
      " vandrellWCNonRedundant=\"8\" BlockSize=\"512\" driveLetter=\"E:\" unixmountpoint=\"/mnt\""
      " vendorOwn=\"x\"></LogicalDrive><After/>");
  const BasicLogicalDrive& d = *p.drive;
  EXPECT_EQ(p.endName, "LogicalDrive");
  // The constructor left the parser at the drive's end, so the next event is the following
  // sibling.
  EXPECT_EQ(p.nextName, "After");
  EXPECT_EQ(d.getAddr2().storlibType, STORLIB_QEL);
  EXPECT_EQ(d.getAddr2().adapterID, 0u);
  EXPECT_EQ(d.getAddr2().logicalDriveID, 4u);
  EXPECT_EQ(d.getState(), 3);
  EXPECT_EQ(d.getSubState(), 2);
  EXPECT_EQ(d.getRaidLevel(), RAID6);
  EXPECT_TRUE(d.userSizeInput);
  // The size stays as written; the unit goes separately into sizeUnit, where gb is 1.
  EXPECT_EQ(d.size, 20u);
  EXPECT_EQ(d.sizeUnit, 1);
  // 8589934592 is 2^33, so a read through 32 bits would give 0.
  EXPECT_EQ(d.getDataSpace(), 8589934592ULL);
  EXPECT_EQ(d.getParitySpace(), 4096u);
  EXPECT_TRUE(d.getBlockedAccess());
  EXPECT_EQ(d.getWriteCacheMode(), 1);
  EXPECT_EQ(d.readCacheMode, 2);
  EXPECT_EQ(d.initMethod, 0);
  EXPECT_EQ(d.getWriteCacheSetting(), 3);
  EXPECT_EQ(d.getReadCacheSetting(), 4);
  // The text says 1 here and true for the flag below; both spellings set a flag.
  EXPECT_TRUE(d.getLastDriveInArray());
  EXPECT_TRUE(d.hasOSPartition());
  EXPECT_EQ(d.getHasPartition(), 1);
  EXPECT_EQ(d.getStripeSize(), 256);
  EXPECT_EQ(d.getOsDiskNumber(), 7);
  EXPECT_EQ(d.getUniqueID(), 1234u);
  EXPECT_EQ(d.getTaskPriority(), 2);
  EXPECT_TRUE(d.getTaskInProgress());
  EXPECT_EQ(d.raid5EEState, 1);
  EXPECT_EQ(d.numMissingMembers, 0);
  EXPECT_EQ(d.morphType, 5);
  EXPECT_EQ(d.morphPartnerID, 8);
  // The entity is decoded on reading. The cast is needed because getName is not const.
  EXPECT_STREQ(const_cast<BasicLogicalDrive&>(d).getName(), "A&B");
  EXPECT_TRUE(d.pmEnabled);
  EXPECT_EQ(d.pmStandbyTimer, 10u);
  EXPECT_EQ(d.pmOffTimer, 11u);
  EXPECT_EQ(d.pmVerifyTimer, 12u);
  EXPECT_EQ(d.pmState, 1);
  EXPECT_TRUE(d.isVandrell);
  EXPECT_EQ(d.vandrellPreferredSetting, 1);
  EXPECT_EQ(d.vandrellSetting, 2);
  EXPECT_EQ(d.vandrellWriteCachePreferredSetting, 3);
  EXPECT_EQ(d.vandrellWriteCacheSetting, 4);
  EXPECT_EQ(d.vandrellWriteCachePolicySetting, 5);
  EXPECT_EQ(d.vandrellWCProtected, 6);
  EXPECT_EQ(d.vandrellWCNoBattery, 7);
  EXPECT_EQ(d.vandrellWCNonRedundant, 8);
  // The full set's block size, drive letter and mount point are not read back.
  EXPECT_EQ(d.blockSize, 0u);
  EXPECT_STREQ(d.driveLetter.get(), "");
  EXPECT_STREQ(d.unixmountpoint.get(), "none");
  EXPECT_EQ(d.getArray(), nullptr);
  // An attribute the drive has no field for is kept by name in attributeList.
  EXPECT_STREQ(d.attributeList.GetValue("vendorOwn"), "x");
}

// Each row pairs an attribute text with a captureless lambda, which converts to the plain function
// pointer in check. Unit names ignore case: mb, gb and tb give 0, 1 and 2, while KB or an empty
// text gives 3. blockSize keeps the low 32 bits: 4294967808 is 2^32 + 512 and reads as 512.
TEST(BasicLogicalDrive, AttributeRules) {
  struct Case {
    const char* attributes;
    void (*check)(BasicLogicalDrive&);
  } cases[] = {
      {"name=\"First\" logicalName=\"Second\"", [](BasicLogicalDrive& d) { EXPECT_STREQ(d.getName(), "Second"); }},
      {"logicalName=\"Only\"", [](BasicLogicalDrive& d) { EXPECT_STREQ(d.getName(), "Only"); }},
      {"sizeUnit=\"mb\"", [](BasicLogicalDrive& d) { EXPECT_EQ(d.sizeUnit, 0); }},
      {"sizeUnit=\"Gb\"", [](BasicLogicalDrive& d) { EXPECT_EQ(d.sizeUnit, 1); }},
      {"sizeUnit=\"TB\"", [](BasicLogicalDrive& d) { EXPECT_EQ(d.sizeUnit, 2); }},
      {"sizeUnit=\"KB\"", [](BasicLogicalDrive& d) { EXPECT_EQ(d.sizeUnit, 3); }},
      {"sizeUnit=\"\"", [](BasicLogicalDrive& d) { EXPECT_EQ(d.sizeUnit, 3); }},
      {"snapshotType=\"0\" snapshotBUMode=\"true\" snapshotPartnerID=\"4\"",
       [](BasicLogicalDrive& d) {
         // Type 0 switches off the other snapshot attributes: the partner stays at the unset value
         // although the text says 4.
         EXPECT_FALSE(d.snapshotBUMode);
         EXPECT_EQ(d.snapshotPartnerID, 0x7fffffffu);
       }},
      {"snapshotType=\"1\" snapshotCapacityUsed=\"9\"",
       [](BasicLogicalDrive& d) {
         // With type 1 the snapshot attributes are read, and a missing partner gives 0, not the
         // 0x7fffffff seen with type 0.
         EXPECT_EQ(d.snapshotPartnerID, 0u);
         EXPECT_FALSE(d.snapshotBUMode);
         EXPECT_FALSE(d.snapshotBUComplete);
         EXPECT_EQ(d.snapshotCapacityUsed, 9u);
       }},
      {"blockSize=\"4294967808\"", [](BasicLogicalDrive& d) { EXPECT_EQ(d.blockSize, 512u); }},
      // Missing, empty and unparsable values: defaults or what the lookups give.
      {"", [](BasicLogicalDrive& d) {
         // Defaults differ by field: the sub-state and the drive identifier get 0x7fffffff, the
         // stripe size 1 and the init method 2.
         EXPECT_EQ(d.getSubState(), 0x7fffffff);
         EXPECT_EQ(d.getStripeSize(), 1);
         EXPECT_EQ(d.initMethod, 2);
         EXPECT_EQ(d.getAddr2().logicalDriveID, 0x7fffffffu);
       }},
      {"state=\"oops\" dataSpace=\"-1\"", [](BasicLogicalDrive& d) {
         // Text that is no number gives 0, and -1 wraps to the largest 64-bit value; neither is
         // treated as an error.
         EXPECT_EQ(d.getState(), 0);
         EXPECT_EQ(d.getDataSpace(), 0xffffffffffffffffULL);
       }},
      {"flag logicalDriveID=\"2\"", [](BasicLogicalDrive& d) { EXPECT_EQ(d.getAddr2().logicalDriveID, 2u); }},
  };
  // In the last row the word flag has no value. The reader passes over it and still finds the
  // logicalDriveID behind it.
  for (const Case& c : cases) {
    // Adds the row's text to a failure reported inside the lambda, which has no access to the row.
    SCOPED_TRACE(c.attributes);
    ParsedDrive p(drive(c.attributes));
    c.check(*p.drive);
  }
}

TEST(BasicLogicalDrive, NestedDrivesAndTheirChunks) {
  ParsedDrive p(
      "<LogicalDrive logicalDriveID=\"1\" raidLevel=\"9\">"
      "<LogicalDrive logicalDriveID=\"10\" raidLevel=\"1\">"
      "<Chunk channelID=\"0\" deviceID=\"1\" chunkID=\"0\" startSector=\"0\" numSectors=\"100\"/>"
      "<Chunk channelID=\"0\" deviceID=\"2\" chunkID=\"0\" startSector=\"0\" numSectors=\"100\"/>"
      "</LogicalDrive>"
      "<Unknown><Deeper a=\"1\"/></Unknown>"
      "<LogicalDrive logicalDriveID=\"11\" raidLevel=\"1\">"
      "<Chunk channelID=\"0\" deviceID=\"3\" chunkID=\"0\" startSector=\"0\" numSectors=\"80\"/>"
      "</LogicalDrive>"
      "<LogicalDrive/>"
      "</LogicalDrive><Tail/>");
  BasicLogicalDrive& outer = *p.drive;
  EXPECT_EQ(p.nextName, "Tail");
  EXPECT_EQ(outer.getAddr2().logicalDriveID, 1u);
  EXPECT_EQ(outer.getRaidLevel(), RAID10);
  // Unknown and the Deeper element inside it leave no child, while the empty LogicalDrive counts
  // as one.
  ASSERT_EQ(outer.getChildCount(), 3u);
  const std::vector<LogicalDrive*> nested = outer.getSecondLevelLogicalVector();
  ASSERT_EQ(nested.size(), 3u);
  EXPECT_EQ(nested[0], outer.getChild(0));
  EXPECT_EQ(nested[0]->getAddr2().logicalDriveID, 10u);
  EXPECT_EQ(nested[1]->getAddr2().logicalDriveID, 11u);
  EXPECT_EQ(nested[2]->getChildCount(), 0u);
  EXPECT_EQ(nested[0]->getRaidLevel(), RAID1);

  // The outer drive lists the nested drives' hard-drive chunks as its own.
  ASSERT_EQ(outer.getHardDriveChunkVector().size(), 3u);
  EXPECT_EQ(nested[0]->getHardDriveChunkVector().size(), 2u);
  // Chunks are listed in document order across the nested drives: 0 and 1 come from the first, so
  // 2 is the first chunk of the second.
  EXPECT_EQ(outer.getHardDriveChunk(2), nested[1]->getChild(0));
  // Each nested chunk is consumed by the outer drive and provided by its own drive.
  for (Chunk* chunk : outer.getHardDriveChunkVector()) {
    EXPECT_EQ(chunk->getConsumer(), &outer);
    EXPECT_EQ(chunk->getProvider(), chunk->getParent());
    EXPECT_EQ(chunk->getProviderLogical(), chunk->getParent());
    EXPECT_EQ(chunk->getProviderHardDrive(), nullptr);
  }
  // Without a controller no hard-drive chunk pairs: no drive is listed.
  EXPECT_TRUE(outer.getHardDriveVector().empty());
}

TEST(BasicLogicalDrive, MalformedElementThrowsWithoutLeaks) {
  // The unquoted startSector=5 fails inside the nested drive, after chunks were already read at
  // both levels. The constructors have to free these as the exception passes, because no finished
  // ParsedDrive exists whose destructor could do it.
  EXPECT_THROW(ParsedDrive("<LogicalDrive logicalDriveID=\"1\"><Chunk numSectors=\"1\"/>"
                           "<LogicalDrive><Chunk startSector=\"0\"/><Chunk startSector=5/></LogicalDrive>"
                           "</LogicalDrive>"),
               SimpleXmlException);
  // A text that ends inside the drive ends the read.
  ParsedDrive cut("<LogicalDrive logicalDriveID=\"3\"><Chunk deviceID=\"1\" numSectors=\"7\"/><Logical");
  // The chunk was complete before the cut and is kept; the broken tag after it adds nothing.
  EXPECT_EQ(cut.drive->getAddr2().logicalDriveID, 3u);
  EXPECT_EQ(cut.drive->getHardDriveChunkVector().size(), 1u);
  EXPECT_FALSE(cut.more);
}

// The outermost drive and 32 nested levels are kept, 33 in all. Deeper elements must still be
// consumed to their matching ends, or the parser would not arrive at Tail.
TEST(BasicLogicalDrive, NestingBeyondThirtyTwoLevelsIsPassedOver) {
  struct Case {
    int levels;
    int kept;
  } cases[] = {{33, 33}, {34, 33}, {5000, 33}};
  for (const Case& c : cases) {
    std::string xml;
    for (int i = 0; i < c.levels; ++i) xml += "<LogicalDrive logicalDriveID=\"" + std::to_string(i) + "\">";
    xml += "<Chunk deviceID=\"1\"/>";
    // i counts the end tags from the inside, so i == levels - 2 closes drive 1. The empty drive
    // put before that tag is a second child of drive 1, which the parser reaches after the whole
    // deep branch.
    for (int i = 0; i < c.levels; ++i) xml += i == c.levels - 2 ? "<LogicalDrive/></LogicalDrive>" : "</LogicalDrive>";
    xml += "<Tail/>";
    ParsedDrive p(xml);
    EXPECT_EQ(p.nextName, "Tail") << c.levels;
    int depth = 1;
    const LogicalDrive* inner = p.drive.get();
    while (!inner->secondLevelLogicalDrives.empty()) {
      // Following the first child keeps the walk on the deep branch; the added empty sibling comes
      // after it.
      inner = inner->secondLevelLogicalDrives.front();
      ++depth;
    }
    EXPECT_EQ(depth, c.kept) << c.levels;
    // Drives are numbered from 0, so 33 kept levels end at identifier 32.
    EXPECT_EQ(inner->getAddr2().logicalDriveID, static_cast<unsigned long>(c.kept - 1));
    // The single chunk sits in the innermost drive. With 33 levels it is listed all the way up at
    // the outermost drive; with more it goes with the part passed over.
    EXPECT_EQ(p.drive->getHardDriveChunkVector().size(), c.levels == c.kept ? 1u : 0u);
  }
}
