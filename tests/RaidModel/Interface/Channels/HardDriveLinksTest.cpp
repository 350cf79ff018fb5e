// Hard drives in a controller's tree: free space, holes, dedicated spares and
// the placeholders that reading leaves for them, connector locations.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/RaidModel/Interface/DeviceXml.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Channels/SASChannel.h"
#include "RaidModel/Interface/Channels/SASConnector.h"
#include "RaidModel/Interface/Channels/SASPhy.h"

using namespace STORLIB_NS;
using testsupport::attributesOf;
using testsupport::XmlDoc;

namespace {

using Span = std::pair<uint64_t, uint64_t>;
using Spans = std::vector<Span>;

// Type 0 is also what a hole reports, while the chunk made for a dedicated spare has type 3.
const EnumChunkType kDataChunk = static_cast<EnumChunkType>(0);
const EnumChunkState kChunkState = static_cast<EnumChunkState>(0);

// Naming the channel here does not make the drive its child. The caller owns the result until it
// passes it to addChild.
HardDrive* newDrive(Adapter* adapter, Channel* channel, unsigned long deviceID, unsigned long long size) {
  return new HardDrive(adapter, channel, deviceID, size, DEVICE_STATE_1, "V", "M", "S", "F", false,
                       static_cast<EnumHardDriveCacheMode>(0), false, false, false, "R", false);
}

// The chunk is attached to nothing yet; the caller adds it to a drive or a logical drive, which
// then releases it. A null consumer is allowed.
Chunk* newChunk(HardDrive* drive, LogicalDrive* consumer, uint64_t start, uint64_t count) {
  return new Chunk(drive, consumer, start, count, kDataChunk, 0, kChunkState, STORID_UNSET, STORID_UNSET);
}

// Pairs are start and length, not start and end, and keep the order of the input.
Spans spansOf(const std::vector<Chunk*>& chunks) {
  Spans out;
  for (const Chunk* c : chunks) out.emplace_back(c->getStartSector(), c->getNumSector());
  return out;
}

Spans freeExtents(const HardDrive& drive) {
  Spans out;
  for (const FreeSpace& e : drive.getFreeSpace().getExtents()) out.emplace_back(e.startSector, e.numSectors);
  return out;
}

// Holes are new chunks that belong to the caller, so they are deleted here. Clearing the vector
// keeps the dead pointers from being used again.
void release(std::vector<Chunk*>& chunks) {
  for (Chunk* c : chunks) delete c;
  chunks.clear();
}

// A controller with one SAS channel; everything below is released with it.
struct LinkedController {
  LinkedController() : channel(new SASChannel(&adapter, 0, SPEED_UNSET)) {
    // Chunks read below this controller report this 0 as their adapterID.
    adapter.getAddr2().adapterID = 0;
    adapter.addChild(channel);
  }
  // Releases the channel, logical drives and connectors while the adapter is still whole. The
  // channel pointer owns nothing by itself.
  ~LinkedController() { adapter.deleteAllChildren(); }

  HardDrive* addDrive(unsigned long deviceID, unsigned long long size) {
    HardDrive* drive = newDrive(&adapter, channel, deviceID, size);
    channel->addChild(drive);
    return drive;
  }
  LogicalDrive* addLogicalDrive(unsigned long id) {
    LogicalDrive* ld = new LogicalDrive(&adapter, id);
    adapter.addChild(ld);
    return ld;
  }
  // Both halves of an extent, as the controller family makes them.
  void addExtent(HardDrive* drive, LogicalDrive* ld, uint64_t start, uint64_t count) {
    // Two equal but separate chunks are needed, because each parent deletes its own children; one
    // shared object would be deleted twice.
    drive->addChild(newChunk(drive, ld, start, count));
    ld->addChild(newChunk(drive, ld, start, count));
  }

  // Must stay declared before channel: members are built in declaration order, and the new
  // SASChannel is given this adapter's address.
  Adapter adapter;
  SASChannel* channel;
};

}  // namespace

TEST(HardDriveFreeSpace, ReservesAndChunksOfTheDrive) {
  Adapter adapter;
  adapter.reservedInBeginning = 16;
  adapter.reservedInEnd = 32;
  std::unique_ptr<HardDrive> drive(newDrive(&adapter, nullptr, 1, 1000));
  // The chunk takes sectors 100 to 199. With 16 reserved in front and 32 at the end of 1000,
  // sectors 16 to 99 (84) and 200 to 967 (768) remain.
  drive->addChild(newChunk(drive.get(), nullptr, 100, 100));

  for (int pass = 0; pass < 2; ++pass) {  // the same list every time
    // The list is rebuilt rather than extended, so a second call must not double the extents.
    drive->InitFreeSpace(0);
    EXPECT_EQ(freeExtents(*drive), (Spans{{16, 84}, {200, 768}}));
  }
  // Each case is a wanted length and the extent expected back. 50 fits the first extent, 100 needs
  // the second, 800 fits neither and gives 0 and 0, and a request for 0 returns the largest.
  const std::pair<unsigned long long, Span> cases[] = {
      {50, {16, 84}}, {100, {200, 768}}, {800, {0, 0}}, {0, {200, 768}}};
  for (const auto& c : cases) {
    unsigned long long start = 0, count = c.first;
    // Both arguments are overwritten: count goes in as the wanted length and comes out as the
    // whole length of the extent found.
    drive->getFreeSpace().FindAdequate(start, count);
    EXPECT_EQ(Span(start, count), c.second) << c.first;
  }

  // The end reserve applies to the given count too: 500 - 32 = 468, which leaves 268 sectors from
  // 200 on.
  drive->InitFreeSpace(500);  // a given count replaces the size
  EXPECT_EQ(freeExtents(*drive), (Spans{{16, 84}, {200, 268}}));

  HardDrive alone;  // no controller: no reserves
  alone.size = 10;
  alone.InitFreeSpace(0);
  EXPECT_EQ(freeExtents(alone), (Spans{{0, 10}}));
  drive->deleteAllChildren();
}

TEST(HardDriveSpare, AssignmentLinksBothWaysOnce) {
  LinkedController c;
  HardDrive* drive = c.addDrive(1, 1000);
  LogicalDrive* ld = c.addLogicalDrive(3);
  drive->addAssignedLogical(ld);
  // Repeating the call must add no second link, ID or spare chunk on either side.
  drive->addAssignedLogical(ld);

  EXPECT_EQ(drive->getAssignedLogicalDriveCount(), 1u);
  EXPECT_EQ(drive->getAssignedLogicalDrive(0), ld);
  EXPECT_EQ(ld->getAssignedSpareVector(), (std::vector<HardDrive*>{drive}));
  EXPECT_EQ(drive->getAssignedTo(), (std::vector<int32_t>{3}));
  EXPECT_EQ(drive->getSpareType(), SPARE_TYPE_DEDICATED);
  EXPECT_EQ(drive->getState(), 4);
  ASSERT_EQ(drive->getChunkVector().size(), 1u);
  const Chunk* spare = drive->getChunk(0);
  // The spare chunk starts at sector 128 and runs to the end of the drive: 1000 - 128 = 872.
  EXPECT_EQ(Span(spare->getStartSector(), spare->getNumSector()), Span(128, 872));
  EXPECT_EQ(spare->getChunkType(), 3);
  EXPECT_EQ(spare->getConsumer(), ld);
  EXPECT_EQ(ld->getChildCount(), 1u);
  // The logical drive's child is compared by value with the drive's spare chunk, the same pairing
  // that addExtent builds by hand.
  EXPECT_TRUE(*static_cast<Chunk*>(ld->getChild(0)) == *spare);
  // The neighbouring attributes are part of the search text, so the place of assignedTo in the
  // element is checked too.
  EXPECT_NE(attributesOf(*drive).find(" rawDevice=\"false\" assignedTo=\"3\" enclosureID="), std::string::npos);
  EXPECT_NE(attributesOf(*drive, true).find(" assignedTo=\"3\""), std::string::npos);

  drive->InitFreeSpace(0);  // the spare chunk counts as used
  EXPECT_EQ(freeExtents(*drive), (Spans{{0, 128}}));
}

TEST(HardDriveSpare, ReleasingATreeWhoseLogicalDriveGoesFirst) {
  // The logical drive stands before the channel, so releasing the controller
  // deletes it before the spare drive that still lists it.
  Adapter adapter;
  auto* ld = new LogicalDrive(&adapter, 3);
  adapter.addChild(ld);
  auto* channel = new SASChannel(&adapter, 0, SPEED_UNSET);
  adapter.addChild(channel);
  HardDrive* drive = newDrive(&adapter, channel, 1, 1000);
  channel->addChild(drive);
  drive->addAssignedLogical(ld);
  // The drive still holds a pointer to the logical drive when its own turn comes, so its release
  // must not follow that pointer.
  adapter.deleteAllChildren();
  EXPECT_EQ(adapter.getChildCount(), 0u);
}

TEST(HardDriveSpare, StateAndSmallDrives) {
  LinkedController c;
  LogicalDrive* ld = c.addLogicalDrive(5);
  HardDrive* failed = c.addDrive(1, 1000);
  // Set before the assignment: a drive in state 1 moves to state 4 when it becomes a spare, but
  // one in state 5 must keep its state.
  failed->setStateProperty(DEVICE_STATE_5);
  failed->addAssignedLogical(ld);
  EXPECT_EQ(failed->getState(), 5);

  // No room for a spare chunk: the assignment is recorded without one.
  for (unsigned long long size : {0ULL, 100ULL, 128ULL}) {
    // Adding the size keeps the device IDs distinct: 10, 110 and 138.
    HardDrive* small = c.addDrive(10 + size, size);
    small->addAssignedLogical(ld);
    EXPECT_EQ(small->getAssignedTo(), (std::vector<int32_t>{5})) << size;
    EXPECT_EQ(small->getChildCount(), 0u) << size;
    EXPECT_EQ(small->getSpareType(), SPARE_TYPE_DEDICATED);
  }
  EXPECT_EQ(ld->getChildCount(), 1u);  // only the failed drive's chunk
  // The failed drive and the three small ones are all listed, with or without a chunk.
  EXPECT_EQ(ld->getAssignedSpareVector().size(), 4u);
}

TEST(HardDriveSpare, ReadingLeavesPlaceholdersForTheController) {
  struct Case {
    const char* value;
    std::vector<unsigned long> ids;
  };
  // Reading stops at the first entry that is not a number: "3,x" keeps 3 and "x,3" keeps nothing.
  // Blanks and a trailing comma are accepted, and -1 wraps to the largest unsigned 64-bit value.
  const Case cases[] = {{"3,7", {3, 7}}, {"3,x", {3}}, {"", {}}, {"-1, 4,", {0xffffffffffffffffUL, 4}}, {"x,3", {}}};
  for (const Case& c : cases) {
    XmlDoc doc(std::string("<HardDrive spareType=\"2\" assignedTo=\"") + c.value + "\"/>");
    HardDrive drive(nullptr, nullptr, doc.parser);
    ASSERT_EQ(drive.getAssignedLogicalDriveCount(), c.ids.size()) << c.value;
    for (size_t i = 0; i < c.ids.size(); ++i) {
      // A placeholder is a LogicalDrive that carries just the ID from the text, with no adapter
      // and an unknown RAID level, until the controller swaps it for the real one.
      const LogicalDrive* placeholder = drive.getAssignedLogicalDrive(i);
      EXPECT_EQ(placeholder->getAddr2().logicalDriveID, c.ids[i]);
      EXPECT_EQ(placeholder->getAdapter(), nullptr);
      EXPECT_EQ(placeholder->getRaidLevel(), RAID_UNKNOWN);
    }
    EXPECT_TRUE(drive.getAssignedTo().empty());  // the ids return only through relinking
    EXPECT_EQ(attributesOf(drive).find("assignedTo"), std::string::npos);
  }

  XmlDoc doc("<HardDrive assignedTo=\"1,3\"/>");
  const uint64_t live = globalRaidObjectCounter;
  {
    HardDrive drive(nullptr, nullptr, doc.parser);
    // Three new objects: the drive and one placeholder for each of the IDs 1 and 3.
    EXPECT_EQ(globalRaidObjectCounter, live + 3);
    // Hands back the IDs and deletes the placeholders, so the count falls by two and only the
    // drive remains.
    EXPECT_EQ(drive.takeAssignedPlaceholders(), (std::vector<unsigned long>{1, 3}));
    EXPECT_EQ(drive.getAssignedLogicalDriveCount(), 0u);
    EXPECT_EQ(globalRaidObjectCounter, live + 1);
  }
  EXPECT_EQ(globalRaidObjectCounter, live);
}

TEST(HardDriveXml, ConnectorLocation) {
  LinkedController c;
  // Set before the drive is added, because addChild copies the channel number into the drive's
  // address.
  c.channel->getAddr2().channelID = 1;
  HardDrive* drive = c.addDrive(4, 100);
  drive->setEnclosureID(1);  // slot unset: no enclosure text
  auto location = [&](Adapter* adapter) {
    // The returned array belongs to the caller, and the char[] form of unique_ptr releases it with
    // delete[].
    std::unique_ptr<char[]> text(drive->getlocation(adapter, drive));
    return std::string(text.get());
  };
  EXPECT_EQ(location(&c.adapter), "Unknown");
  auto addConnector = [&](int channelID, int deviceID, int connectorID, int laneID) {
    auto* connector = new SASConnector();
    connector->channelID = channelID;
    connector->deviceID = deviceID;
    connector->connectorID = connectorID;
    connector->laneID = laneID;
    // Connectors hang below the adapter, not the channel, so getlocation needs the adapter to find
    // them.
    c.adapter.addChild(connector);
  };
  // This connector names device 5 while the drive is 4, so it must not match.
  addConnector(1, 5, 9, 9);
  EXPECT_EQ(location(&c.adapter), "Unknown");
  addConnector(1, 4, 3, 2);
  // The number after "Device" is the connector's laneID, 2, not the drive's device ID, 4.
  EXPECT_EQ(location(&c.adapter), "Connector  3  Device  2");
  addConnector(1, 4, 6, 1);  // the last match wins
  EXPECT_EQ(location(&c.adapter), "Connector  6  Device  1");
  EXPECT_EQ(location(nullptr), "Unknown");
}

TEST(HardDriveFreeSpace, HolesAroundTheChunks) {
  LinkedController c;
  HardDrive* drive = c.addDrive(1, 40);
  HardDrive* other = c.addDrive(2, 40);
  LogicalDrive* ld = c.addLogicalDrive(1);
  // Extents are added out of order on purpose: getChunks keeps the order of adding, while the
  // holes come out sorted by start sector.
  c.addExtent(drive, ld, 20, 10);
  c.addExtent(drive, ld, 0, 10);
  // Lies on the other drive at exactly the sectors of this drive's first hole, so mixing up the
  // drives would make that hole vanish.
  c.addExtent(other, ld, 10, 10);

  EXPECT_EQ(spansOf(drive->getChunks()), (Spans{{20, 10}, {0, 10}}));
  // Both ways of listing holes must agree. Used sectors are 0 to 9 and 20 to 29 of 40, which
  // leaves 10 to 19 and 30 to 39.
  for (int fromDrive = 0; fromDrive < 2; ++fromDrive) {
    std::vector<Chunk*> holes = fromDrive ? drive->enumerateHolesFromHarddisk() : drive->enumerateHoles();
    EXPECT_EQ(spansOf(holes), (Spans{{10, 10}, {30, 10}}));
    for (const Chunk* hole : holes) {
      EXPECT_EQ(hole->getGroup(), 2u);
      EXPECT_EQ(hole->getChunkType(), 0);
      EXPECT_EQ(hole->getAddr2().deviceID, 1u);
      EXPECT_EQ(hole->getAddr2().channelID, 0u);
      // A hole names its drive through the address IDs only; there is no provider pointer to
      // follow.
      EXPECT_EQ(hole->getProvider(), nullptr);
    }
    release(holes);
  }
  std::unique_ptr<Chunk> largest(drive->getLargestHole());
  ASSERT_NE(largest, nullptr);
  EXPECT_EQ(largest->getStartSector(), 10u);  // the first of equal lengths

  HardDrive* full = c.addDrive(3, 10);
  c.addExtent(full, ld, 0, 10);
  EXPECT_EQ(full->getLargestHoleToCreateLogical(), nullptr);
  // One free sector is not reported as a hole, even with no chunk on the drive.
  HardDrive* tiny = c.addDrive(4, 1);
  EXPECT_TRUE(tiny->enumerateHolesFromHarddisk().empty());

  HardDrive orphan;  // no controller: nothing to look below
  orphan.size = 40;
  EXPECT_TRUE(orphan.getChunks().empty());
  EXPECT_EQ(orphan.getLargestHole(), nullptr);
  // Without a controller getLargestHole finds nothing, but this variant still offers the whole
  // drive of 40 sectors.
  std::unique_ptr<Chunk> whole(orphan.getLargestHoleToCreateLogical());
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->getNumSector(), 40u);
}

TEST(HardDriveXml, ChunksAndPhysInsideTheDriveElement) {
  LinkedController c;
  // The SASPhy between the chunks checks that children of different kinds are sorted into their
  // own lists and that reading goes on after each.
  XmlDoc doc(
      "<Channel typeName=\"SASChannel\" channelID=\"2\"><HardDrive deviceID=\"5\" size=\"500\">"
      "<Chunk startSector=\"10\" numSectors=\"20\"/><SASPhy phyID=\"0\"/>"
      "<Chunk startSector=\"40\" numSectors=\"5\"></Chunk></HardDrive></Channel>");
  auto* channel = new SASChannel(&c.adapter, doc.parser);
  // The constructor only stores the adapter; adding the channel as a child is what gets it
  // released with the controller.
  c.adapter.addChild(channel);
  HardDrive* drive = channel->getHardDrive(0);
  ASSERT_NE(drive, nullptr);
  EXPECT_EQ(spansOf(drive->getChunkVector()), (Spans{{10, 20}, {40, 5}}));
  const Chunk* chunk = drive->getChunk(1);
  EXPECT_EQ(chunk->getProviderHardDrive(), drive);
  // The XML gives the drive as the provider by nesting, but nothing here names a logical drive, so
  // the consumer stays null.
  EXPECT_EQ(chunk->getConsumer(), nullptr);
  EXPECT_EQ(chunk->getAddr2().deviceID, 5u);
  EXPECT_EQ(chunk->getAddr2().channelID, 2u);
  EXPECT_EQ(chunk->getAddr2().adapterID, 0u);
  EXPECT_EQ(drive->getSASPhy(0)->getAddr2().deviceID, 5u);
  drive->InitFreeSpace(0);
  // Chunks read from XML count as used: 10 to 29 and 40 to 44 of 500 sectors leave three extents,
  // the last one 500 - 45 = 455 long.
  EXPECT_EQ(freeExtents(*drive), (Spans{{0, 10}, {30, 10}, {45, 455}}));
}
