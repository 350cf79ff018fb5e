// Logical drives, chunks and arrays in a tree with a controller, a channel and
// hard drives: chunk addresses taken from their drives, pairing of the two
// halves of every extent when a logical drive is read, drive lookups.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/Array.h"
#include "RaidModel/Interface/Logical/BasicLogicalDrive.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Channels/SASChannel.h"
#include "RaidModel/Serialization/XMLWriter.h"

using namespace STORLIB_NS;

namespace {

EnumPhysicalDeviceState deviceState(int v) { return static_cast<EnumPhysicalDeviceState>(v); }

// The writer stores its text through the pointer it was given. A std::string must not be built
// from a null pointer, hence the check for the case that nothing was written.
std::string treeText(const RaidObject& root) {
  char* text = nullptr;
  XMLWriter w(&text);
  w.writeTree(root);
  return text == nullptr ? "" : text;
}

// Fails with the missing text when it is not found, so a vanished attribute is named in the
// output. Only the first occurrence changes, which in a saved tree belongs to the outermost
// element that has it. The assertion leaves this helper only; the calling test goes on.
void replaceOnce(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// Calls the node's own writeToXML instead of writeTree, so the text holds the attributes of this
// node alone, without an element around them or any children.
std::string userAttributes(const RaidObject& node) {
  char* text = nullptr;
  XMLWriter w(&text);
  node.writeToXML(&w);
  return text == nullptr ? "" : text;
}

// A controller 0 of this library with one SAS channel 2 and drives on it.
class LogicalTree : public ::testing::Test {
 protected:
  // The XML snippets in the tests use controllerID 0, storlibType 9 and channelID 2, which are the
  // values set here; they have to be kept in step.
  LogicalTree() {
    adapter.getAddr2().adapterID = 0;
    adapter.getAddr2().storlibType = STORLIB_QEL;
    channel = new SASChannel(&adapter, 2, static_cast<EnumSpeed>(0));
    adapter.addChild(channel);
  }
  // The helpers attach each object they create below the adapter, so this one call releases them.
  // A test must not delete them itself.
  ~LogicalTree() override { adapter.deleteAllChildren(); }

  // The device id and channel 2 form the address by which chunks find the drive, so ids must
  // differ within a test unless a clash is wanted.
  HardDrive* addDrive(unsigned long deviceID, int state = 0) {
    auto* drive = new HardDrive(&adapter, channel, deviceID, 1000000, deviceState(state), "V", "M", "S", "F", false,
                                static_cast<EnumHardDriveCacheMode>(0), false, false, false, "", false);
    channel->addChild(drive);
    return drive;
  }

  // Makes the half of an extent that lives below the hard drive. It has no consumer until a
  // logical drive with a matching chunk is read. The start sector becomes its chunk id, so it has
  // to equal the chunkID given in the XML.
  Chunk* addDriveChunk(HardDrive* drive, unsigned long long start, unsigned long long sectors) {
    auto* chunk = new Chunk(drive, nullptr, start, sectors, static_cast<EnumChunkType>(0), 0,
                            static_cast<EnumChunkState>(0), STORID_UNSET, STORID_UNSET);
    drive->addChild(chunk);
    return chunk;
  }

  // The parser works on the fixture's own text, which therefore outlives it. The first parseNext
  // moves to the root element that the constructor then reads. Chunks are paired with those
  // already in the tree, so drives and their chunks have to be added before this call.
  BasicLogicalDrive* readDrive(const std::string& xml) {
    text = xml;
    SimpleXmlParser parser(&text[0], text.size());
    parser.parseNext();
    auto* drive = new BasicLogicalDrive(&adapter, parser);
    adapter.addChild(drive);
    return drive;
  }

  Adapter adapter;
  SASChannel* channel = nullptr;
  std::string text;
};


// A chunk moves its drive from state 0 to 1 only if it has a consumer. The other starting states
// tried, 1 and 3, stay as they are even with one.
TEST_F(LogicalTree, ChunkOnAHardDriveTakesItsAddressAndMarksTheDriveUsed) {
  struct Case {
    int driveState;
    bool withConsumer;
    int stateAfter;
  } cases[] = {{0, true, 1}, {0, false, 0}, {3, true, 3}, {1, true, 1}};
  unsigned long device = 10;
  LogicalDrive consumer;
  for (const Case& c : cases) {
    // Drives of earlier cases remain on the channel, so each case takes a new device id, starting
    // at 10.
    HardDrive* drive = addDrive(device++, c.driveState);
    Chunk chunk(drive, c.withConsumer ? &consumer : nullptr, 256, 64, static_cast<EnumChunkType>(0), 1,
                static_cast<EnumChunkState>(0), 0, 2);
    EXPECT_EQ(drive->getState(), c.stateAfter);
    EXPECT_EQ(chunk.getProviderHardDrive(), drive);
    EXPECT_EQ(chunk.getProviderLogical(), nullptr);
    EXPECT_EQ(chunk.getAddr2().channelID, 2u);
    EXPECT_EQ(chunk.getAddr2().deviceID, drive->getAddr2().deviceID);
    // The chunk id is the start sector, here 256, which tells apart several chunks on one drive.
    EXPECT_EQ(chunk.getAddr2().chunkID, 256u);
    EXPECT_EQ(chunk.getAddr2().logicalDriveID, 0x7fffffffu);
  }
}

TEST_F(LogicalTree, ProviderKindsAndDriveLookup) {
  HardDrive* drive = addDrive(5);
  drive->setEnclosureID(1);
  drive->setSlotID(7);
  LogicalDrive nested(nullptr, 4);

  // A logical provider set after a hard drive keeps the hard drive.
  Chunk chunk(drive, nullptr, 0, 10, static_cast<EnumChunkType>(0), 0, static_cast<EnumChunkState>(0), 0, 1);
  chunk.setProvider(&nested);
  EXPECT_EQ(chunk.getProvider(), &nested);
  EXPECT_EQ(chunk.getProviderLogical(), &nested);
  // The two kinds of provider are held separately, so the hard drive is still found although
  // getProvider now names the logical drive.
  EXPECT_EQ(chunk.getPhysicalDevice(), drive);
  // Null clears the hard-drive provider only; the logical one set before remains.
  chunk.setProvider(nullptr);
  EXPECT_EQ(chunk.getProviderHardDrive(), nullptr);
  EXPECT_EQ(chunk.getProviderLogical(), &nested);

  // Without a provider the drive is found by channel and device below the controller.
  auto* ld = new BasicLogicalDrive;
  adapter.addChild(ld);
  auto* free = new Chunk(2, 5, 0, 10, 0, 0, static_cast<EnumChunkType>(0), static_cast<EnumChunkState>(0),
                         STORID_UNSET, STORID_UNSET);
  // The chunk has to be below the controller, because the search for its drive starts there.
  ld->addChild(free);
  EXPECT_EQ(free->getPhysicalDevice(), drive);
  // The enclosure and slot are not set on the chunk; they come from the drive found by the lookup.
  EXPECT_EQ(userAttributes(*free),
            " typeName=\"Chunk\" storlibType=\"9\" controllerID=\"0\" channelID=\"2\" deviceID=\"5\" chunkID=\"0\""
            " enclosureID=\"1\" slotID=\"7\"");
  // No device 6 exists on the channel. The result changes at once, so the drive found before was
  // not remembered.
  free->getAddr2().deviceID = 6;
  EXPECT_EQ(free->getPhysicalDevice(), nullptr);
  // No controller above: no drive.
  Chunk alone(2, 5, 0, 10, 0, 0, static_cast<EnumChunkType>(0), static_cast<EnumChunkState>(0), STORID_UNSET,
              STORID_UNSET);
  EXPECT_EQ(alone.getPhysicalDevice(), nullptr);

  // A drive with unset enclosure and slot adds neither attribute.
  HardDrive* plain = addDrive(8);
  Chunk onPlain(plain, nullptr, 0, 10, static_cast<EnumChunkType>(0), 0, static_cast<EnumChunkState>(0), 0, 1);
  // Unlike the chunk named free, this one is not in the tree, and its text has no storlibType or
  // controllerID either.
  EXPECT_EQ(userAttributes(onPlain), " typeName=\"Chunk\" channelID=\"2\" deviceID=\"8\" chunkID=\"0\"");
}

// Each extent exists twice, once below its hard drive and once below the logical drive. Reading
// matches the two by address: the logical drive's half gets the hard drive as provider, and the
// hard drive's half gets the logical drive as consumer.
TEST_F(LogicalTree, ReadingALogicalDrivePairsBothHalvesOfEveryExtent) {
  HardDrive* first = addDrive(0);
  HardDrive* second = addDrive(1);
  Chunk* onFirst = addDriveChunk(first, 0, 1000);
  Chunk* onSecond = addDriveChunk(second, 0, 1000);
  // It starts at sector 2000, which no chunk in the XML names, so it has to stay without a
  // consumer.
  Chunk* spareSpace = addDriveChunk(second, 2000, 500);

  BasicLogicalDrive* ld = readDrive(
      "<LogicalDrive storlibType=\"9\" controllerID=\"0\" logicalDriveID=\"1\" raidLevel=\"1\">"
      "<Chunk storlibType=\"9\" controllerID=\"0\" channelID=\"2\" deviceID=\"0\" chunkID=\"0\" numSectors=\"1000\"/>"
      "<Chunk storlibType=\"9\" controllerID=\"0\" channelID=\"2\" deviceID=\"1\" chunkID=\"0\" numSectors=\"1000\"/>"
      "<Chunk storlibType=\"9\" controllerID=\"0\" channelID=\"2\" deviceID=\"9\" chunkID=\"0\" numSectors=\"1000\"/>"
      "</LogicalDrive>");
  ASSERT_EQ(ld->getChildCount(), 3u);
  Chunk* half0 = static_cast<Chunk*>(ld->getChild(0));
  Chunk* half1 = static_cast<Chunk*>(ld->getChild(1));
  Chunk* dangling = static_cast<Chunk*>(ld->getChild(2));
  EXPECT_EQ(onFirst->getConsumer(), ld);
  EXPECT_EQ(onSecond->getConsumer(), ld);
  EXPECT_EQ(spareSpace->getConsumer(), nullptr);
  EXPECT_EQ(half0->getProviderHardDrive(), first);
  EXPECT_EQ(half1->getProviderHardDrive(), second);
  EXPECT_EQ(half0->getConsumer(), ld);
  // An address that matches no drive chunk keeps no provider but is listed.
  EXPECT_EQ(dangling->getProvider(), nullptr);
  EXPECT_EQ(ld->getHardDriveChunkVector(), (std::vector<Chunk*>{half0, half1, dangling}));
  // The dangling chunk names device 9, which does not exist, so it adds no entry here although the
  // chunk list contains it.
  EXPECT_EQ(ld->getHardDriveVector(), (std::vector<HardDrive*>{first, second}));
  // All three chunks have 1000 sectors, so the first one is returned.
  EXPECT_EQ(ld->getSmallestChunk(), half0);
}

// Both drive chunks end up with channel 2, device 0 and chunk 0, so the single chunk in the XML
// matches each of them. Both get the consumer, while the chunk's provider is overwritten by the
// later match and ends as the second drive.
TEST_F(LogicalTree, AnAddressOnTwoDrivesPairsBothAndTheLaterProvides) {
  HardDrive* first = addDrive(0);
  HardDrive* second = addDrive(1);
  Chunk* a = addDriveChunk(first, 0, 100);
  Chunk* b = addDriveChunk(second, 0, 100);
  b->getAddr2().deviceID = 0;  // a duplicate address, as a hand-edited document may give
  BasicLogicalDrive* ld = readDrive(
      "<LogicalDrive logicalDriveID=\"3\"><LogicalDrive logicalDriveID=\"4\">"
      "<Chunk storlibType=\"9\" controllerID=\"0\" channelID=\"2\" deviceID=\"0\" chunkID=\"0\"/>"
      "</LogicalDrive></LogicalDrive>");
  ASSERT_EQ(ld->getSecondLevelLogicalVector().size(), 1u);
  LogicalDrive* inner = ld->getSecondLevelLogicalVector()[0];
  Chunk* half = static_cast<Chunk*>(inner->getChild(0));
  // Paired with the inner drive, then handed to the outer one as consumer.
  EXPECT_EQ(a->getConsumer(), inner);
  EXPECT_EQ(b->getConsumer(), inner);
  // The hard-drive provider survives when the inner drive becomes the logical provider, which is
  // how both levels can list the same drive below.
  EXPECT_EQ(half->getProviderHardDrive(), second);
  EXPECT_EQ(half->getProviderLogical(), inner);
  EXPECT_EQ(half->getConsumer(), ld);
  EXPECT_EQ(ld->getHardDriveVector(), (std::vector<HardDrive*>{second}));
  EXPECT_EQ(inner->getHardDriveVector(), (std::vector<HardDrive*>{second}));
}

TEST_F(LogicalTree, ArrayListsTheDriveOfEachChunk) {
  HardDrive* first = addDrive(0);
  HardDrive* second = addDrive(1);
  auto* array = new Array(&adapter, 7, 5000, 100, 0);
  adapter.addChild(array);
  auto* ld = new BasicLogicalDrive(&adapter, array, 1, static_cast<EnumLogicalDeviceState>(0), RAID5, 0, 0, false,
                                   static_cast<EnumLogicalDriveCacheMode>(0), false, false);
  array->addChild(ld);
  // The first drive holds two extents, at sectors 0 and 500, and is therefore expected twice in
  // both lists.
  for (auto extent : {std::make_pair(first, 0ULL), std::make_pair(first, 500ULL), std::make_pair(second, 0ULL)}) {
    ld->addChild(new Chunk(extent.first, ld, extent.second, 100, static_cast<EnumChunkType>(0), 0,
                           static_cast<EnumChunkState>(0), 0, 3));
  }
  EXPECT_EQ(ld->getAddr2().arrayID, 7u);
  // Filled beforehand to show that getHardDrives appends: the existing entry stays in front,
  // followed by one entry per chunk with repeats kept.
  std::vector<HardDrive*> drives{second};
  array->getHardDrives(drives);
  EXPECT_EQ(drives, (std::vector<HardDrive*>{second, first, first, second}));
  EXPECT_EQ(ld->getHardDriveVector(), (std::vector<HardDrive*>{first, first, second}));

  // Without its controller an array finds nothing.
  Array orphan;
  std::vector<HardDrive*> none;
  orphan.getHardDrives(none);
  EXPECT_TRUE(none.empty());
}

// Saves a RAID10 drive made of one direct chunk and one nested RAID1 drive, reads the text back
// below the same controller and saves the result again. Comparing whole texts means that any
// attribute newly lost or changed on the way shows up here.
TEST_F(LogicalTree, SaveAndReadKeepsTheDriveBarTheSpecifiedLosses) {
  HardDrive* first = addDrive(0);
  HardDrive* second = addDrive(1);
  Chunk* direct = addDriveChunk(first, 0, 2048);
  Chunk* nestedOnDrive = addDriveChunk(second, 64, 4096);

  auto* ld = new BasicLogicalDrive(&adapter, nullptr, 1, static_cast<EnumLogicalDeviceState>(3), RAID10, 4096, 4096,
                                   false, static_cast<EnumLogicalDriveCacheMode>(1), false, true);
  ld->setName("A&B <1>");
  ld->blockSize = 512;
  ld->uniqueID = 0x1234;
  ld->snapshotType = 1;
  ld->snapshotPartnerID = 2;
  ld->morphType = static_cast<EnumLDMorphType>(3);
  ld->isVandrell = true;
  std::snprintf(ld->driveLetter.get(), LogicalDrive::kDriveLetterSize, "E:");
  std::snprintf(ld->unixmountpoint.get(), LogicalDrive::kUnixMountPointSize, "/mnt/x");
  ld->addChild(new Chunk(first, ld, 0, 2048, static_cast<EnumChunkType>(0), 0, static_cast<EnumChunkState>(0), 0, 2));
  auto* inner = new BasicLogicalDrive(&adapter, nullptr, 2, static_cast<EnumLogicalDeviceState>(0), RAID1, 4096, 0,
                                      false, static_cast<EnumLogicalDriveCacheMode>(0), false, false);
  auto* innerChunk = new Chunk(second, inner, 64, 4096, static_cast<EnumChunkType>(0), 1,
                               static_cast<EnumChunkState>(0), 1, 2);
  inner->addChild(innerChunk);
  ld->addChild(inner);
  // Sets by hand what reading leaves in a nested chunk, the outer drive as consumer and the inner
  // one as provider, so that the saved tree has the same shape as the one read back.
  innerChunk->setConsumer(ld);
  innerChunk->setProvider(inner);
  direct->setConsumer(ld);
  nestedOnDrive->setConsumer(ld);
  adapter.addChild(ld);
  const std::string saved = treeText(*ld);

  // Read back below the same controller: paired again with the drive chunks.
  direct->setConsumer(nullptr);
  // With both consumers cleared, the ones found after reading can only come from the new pairing.
  nestedOnDrive->setConsumer(nullptr);
  BasicLogicalDrive* copy = readDrive(saved);
  EXPECT_EQ(direct->getConsumer(), copy);
  EXPECT_EQ(nestedOnDrive->getConsumer(), copy->getSecondLevelLogicalVector().at(0));
  EXPECT_EQ(copy->getHardDriveVector(), (std::vector<HardDrive*>{first, second}));
  EXPECT_STREQ(copy->getName(), "A&B <1>");

  // Lost: the full set's block size, drive letter and mount point; the unique
  // identifier is written in hexadecimal and read back as a decimal number.
  std::string expected = saved;
  // The inner drive was left at its defaults for block size, drive letter and mount point, so one
  // replacement for each is enough.
  replaceOnce(expected, " BlockSize=\"512\"", " BlockSize=\"0\"");
  // The written digits 00001234 are read as decimal 1234, which is 4D2 in hexadecimal.
  replaceOnce(expected, " uniqueID=\"00001234\"", " uniqueID=\"000004D2\"");
  replaceOnce(expected, " driveLetter=\"E:\"", " driveLetter=\"\"");
  replaceOnce(expected, " unixmountpoint=\"/mnt/x\"", " unixmountpoint=\"none\"");
  EXPECT_EQ(treeText(*copy), expected);
}

}  // namespace
