// A whole configuration document read into a tree, checked through the
// controller's lookups and filtered views, and written back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/RaidModel/Interface/ConfigurationFixture.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Enclosures/Safte/Enclosure.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "RaidModel/Interface/Devices/FreeSpaceVector.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Channels/SASConnector.h"
#include "RaidModel/Interface/Tree/System.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "tests/support/ConfigurationTree.h"

using namespace STORLIB_NS;

namespace {

using ReadConfiguration = testsupport::ConfigurationTree;

// Serializes the whole tree under root. The writer sets out through the pointer it was given; if
// it produced nothing, out stays null and the result is an empty string.
std::string fullText(const RaidObject& root) {
  char* out = nullptr;
  XMLWriter writer(&out);
  writer.writeTree(&root);
  return out != nullptr ? std::string(out) : std::string();
}

// Same steps as fullText, but through the user configuration writer, which leaves out some node
// types and attributes.
std::string userText(const RaidObject& root) {
  char* out = nullptr;
  XMLWriter writer(&out);
  writer.writeUserConfigTree(&root);
  return out != nullptr ? std::string(out) : std::string();
}

// Counts the nodes of one kind below root. A new view is built for each call, so one filter cannot
// narrow the next.
unsigned long viewSize(RaidObject* root, const char* kind) {
  FilterCollection view(root);
  return view.apply(kind, true).size();
}

}  // namespace

// Reads the shared document afresh for each test, so a test may change the tree without affecting
// another. The member order matters: read is declared first and therefore built first, and adapter
// points into the tree that read holds.
class Configuration : public ::testing::Test {
 protected:
  Configuration() : read(testsupport::configurationDocument()), adapter(read.system.getAdapter(0)) {}
  ReadConfiguration read;
  Adapter* adapter;
};

TEST_F(Configuration, ControllerAndIndexLists) {
  // These two checks use ASSERT because everything after them dereferences the controller.
  ASSERT_EQ(1u, read.system.getNumAdapters());
  ASSERT_NE(nullptr, adapter);
  EXPECT_EQ(STORLIB_QEL, adapter->getStorLibType());
  EXPECT_EQ(0u, adapter->getAddr2().adapterID);
  EXPECT_STREQ("R&D 8i", adapter->deviceName);
  EXPECT_STREQ("7A1234", adapter->serialNumber);
  EXPECT_EQ(36869u, adapter->pciVendorID);
  EXPECT_FALSE(adapter->automaticFailOver);
  EXPECT_EQ(0x50, adapter->onBoardExpanders[0][0]);
  EXPECT_EQ(0xbf, adapter->onBoardExpanders[0][7]);
  // Limits found in the document come back as read; those the reader does not take keep the value
  // the controller was built with, as the next two lines show.
  EXPECT_EQ(32, adapter->getLimit(LimitMaxGlobalSpares));
  EXPECT_EQ(4, adapter->getLimit(LimitMaxArraysPerDrive));  // extended limits are not read
  EXPECT_EQ(0, adapter->getLimit(LimitMaxRaid50PerAdapter));

  EXPECT_EQ(3u, adapter->channelList.size());
  EXPECT_NE(nullptr, adapter->getSASChannel(0));
  EXPECT_NE(nullptr, adapter->getSATAChannel(0));
  EXPECT_NE(nullptr, adapter->getSCSIChannel(0));
  ASSERT_EQ(5u, adapter->hardDriveList.size());
  for (unsigned long d = 0; d < 5; ++d) {
    // In this document a drive's position in the list equals its device number, which lets later
    // tests use either one.
    EXPECT_EQ(d, adapter->getHardDrive(d)->getAddr2().deviceID);
    EXPECT_EQ(0u, adapter->getHardDrive(d)->getAddr2().adapterID);
  }
  // Five hard drives, two other devices and one enclosure make up the eight.
  EXPECT_EQ(8u, adapter->physicalDeviceList.size());
  ASSERT_EQ(2u, adapter->otherDeviceList.size());
  EXPECT_STREQ("TapeDrive", adapter->getOtherPhysicalDevice(0)->typeName());
  EXPECT_STREQ("CDROMDrive", adapter->getOtherPhysicalDevice(1)->typeName());
  ASSERT_NE(nullptr, adapter->getEnclosure(0));
  EXPECT_EQ(2u, adapter->getEnclosure(0)->getChildCount());
  ASSERT_EQ(2u, adapter->logicalDriveList.size());
  // Here position and number differ: index 0 holds logical drive 1 and index 1 holds logical drive
  // 3. getLogicalDrive takes the index, while an address holds the number.
  EXPECT_EQ(1u, adapter->getLogicalDrive(0)->getAddr2().logicalDriveID);
  EXPECT_EQ(3u, adapter->getLogicalDrive(1)->getAddr2().logicalDriveID);
  EXPECT_STREQ("Data & Logs", adapter->getLogicalDrive(0)->getName());
  // The members of a two-level logical drive hang below it and are not counted in
  // logicalDriveList, which has two entries.
  EXPECT_EQ(2u, adapter->getLogicalDrive(0)->getSecondLevelLogicalVector().size());
  EXPECT_EQ(2u, adapter->connectorList.size());
  // Holds only if the second connector's lane number is 1.
  EXPECT_EQ(0u, adapter->getSASConnector(1)->getLaneID() - 1);
  // Connector flags are not restored from text, so no lane is HBA capable.
  EXPECT_EQ(0, adapter->getConnectorHBACapability(0));
  EXPECT_EQ(0, adapter->getConnectorFuncMode(0));
}

TEST_F(Configuration, FeatureFlagsAndRaidLevels) {
  ASSERT_NE(nullptr, adapter->getFeatures());
  EXPECT_EQ(1, adapter->getFeature(featRaid5));
  // getFeature returns the stored number and not a plain yes or no: here -1, and 2 for power
  // management below. A test for "supported" must not assume 1.
  EXPECT_EQ(-1, adapter->getFeature(featDefaultLDTaskPriority));
  EXPECT_EQ(2, adapter->getFeature(featPowerManagement));
  // RAID6RS still appears in the level list below although this feature reads 0, so the list and
  // the flag have to be checked separately.
  EXPECT_EQ(0, adapter->getFeature(featRaid6RS));
  EXPECT_EQ(0, adapter->getFeature(featSMPPassthrough));
  EXPECT_EQ(0, adapter->getFeature(featQuickInit));
  EXPECT_TRUE(adapter->isRedundantRaidLevelSupported());

  std::vector<EnumRaidLevel> levels;
  for (const RaidSupportInfo& info : adapter->raidSupportInfo) levels.push_back(info.raidLevel);
  // The order is part of the check, because the lines below pick RAID5 by index 2 and RAID6 by
  // index 6.
  EXPECT_EQ((std::vector<EnumRaidLevel>{RAID0, RAID1, RAID5, RAID10, RAID50, SIMPLE_VOLUME, RAID6, RAID6RS}), levels);
  const RaidSupportInfo& raid5 = adapter->raidSupportInfo[2];
  EXPECT_EQ((std::vector<EnumRaidLevel>{RAID5, RAID6}), raid5.migrationLevels);
  EXPECT_EQ(16, raid5.maxMemberCount);
  EXPECT_EQ(2, raid5.maxDedicatedSpares);
  EXPECT_EQ(16u, raid5.minStripeSize);
  EXPECT_EQ(1024u, raid5.maxStripeSize);
  EXPECT_EQ((std::vector<EnumRaidLevel>{RAID0}), adapter->raidSupportInfo[6].migrationLevels);
  EXPECT_EQ(128, adapter->raidSupportInfo[0].maxMemberCount);
}

TEST_F(Configuration, ChunkPairsAndSpares) {
  // Logical drive 3 is built from drives 0 and 2; both halves of each extent
  // name the same drive and logical drive.
  LogicalDrive* ld3 = adapter->getLogicalDrive(1);
  std::vector<RaidObject*> chunks;
  ld3->getChildren(chunks, "Chunk", false, true);
  // Two data chunks come first and the spare chunk last; the loop and the later use of chunks[2]
  // rely on that order.
  ASSERT_EQ(3u, chunks.size());
  for (int i = 0; i < 2; ++i) {
    Chunk* half = static_cast<Chunk*>(chunks[i]);
    // The data chunks sit on drives 0 and 2, so the second one skips drive 1.
    HardDrive* drive = adapter->getHardDrive(i == 0 ? 0 : 2);
    EXPECT_EQ(drive, half->getProviderHardDrive());
    EXPECT_EQ(ld3, half->getConsumer());
    // An extent exists as two Chunk nodes, one under the logical drive and one under the hard
    // drive. The address of the first half is enough to find its partner among the drive's
    // children.
    Chunk* other = static_cast<Chunk*>(drive->getChild(half->getAddr2(), false));
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(ld3, other->getConsumer());
    EXPECT_EQ(drive, other->getProviderHardDrive());
  }

  // Drive 3 is the dedicated spare of logical drives 1 and 3, with one spare
  // chunk for each; drive 4 is a global spare.
  HardDrive* spare = adapter->getHardDrive(3);
  ASSERT_EQ(2u, spare->getAssignedLogicalDriveCount());
  EXPECT_EQ(adapter->getLogicalDrive(0), spare->getAssignedLogicalDrive(0));
  EXPECT_EQ(ld3, spare->getAssignedLogicalDrive(1));
  // getAssignedTo lists logical drive numbers, while getAssignedLogicalDrive takes a position and
  // returns the node: position 1 gives logical drive 3.
  EXPECT_EQ((std::vector<int32_t>{1, 3}), spare->getAssignedTo());
  EXPECT_EQ((std::vector<HardDrive*>{spare}), ld3->getAssignedSpareVector());
  EXPECT_EQ(2u, spare->getChildCount());
  EXPECT_EQ(spare, static_cast<Chunk*>(chunks[2])->getProviderHardDrive());
  // Free space of drive 0 after its two chunks and the controller's reserves.
  HardDrive* drive0 = adapter->getHardDrive(0);
  // Works out the free extents from the chunks now under the drive, so it has to run before
  // getFreeSpace is read.
  drive0->InitFreeSpace(0);
  std::vector<std::pair<uint64_t, uint64_t>> extents;
  for (const FreeSpace& extent : drive0->getFreeSpace().getExtents())
    extents.emplace_back(extent.startSector, extent.numSectors);
  // The gaps show what is taken: sectors 0 to 15 at the front, 2048 to 3047 (1000 sectors) and
  // 8192 to 8691 (500 sectors). The last extent ends before sector 999968, since 8692 + 991276 =
  // 999968.
  EXPECT_EQ((std::vector<std::pair<uint64_t, uint64_t>>{{16, 2032}, {3048, 5144}, {8692, 991276}}), extents);

  HardDrive* global = adapter->getHardDrive(4);
  EXPECT_EQ(1, global->getSpareType());
  // A global spare belongs to no logical drive in particular, so its assignment list is empty even
  // though its spare type is set.
  EXPECT_EQ(0u, global->getAssignedLogicalDriveCount());
}

TEST_F(Configuration, LookupsAndFilteredViews) {
  // 0x7fffffff is the unset value, passed here for the parts of the address that do not apply to a
  // physical device.
  RaidObject* drive = read.system.getObject(0, 0x7fffffff, 0x7fffffff, 0, 2);
  EXPECT_EQ(adapter->getHardDrive(2), drive);
  Addr2 ld10 = adapter->getLogicalDrive(0)->getAddr2();
  // Changes a copy of the address, so logical drive 1 itself keeps its number. Drive 10 is found
  // although it lies one level down, with logical drive 1 as its parent.
  ld10.logicalDriveID = 10;
  ASSERT_NE(nullptr, read.system.getObject(ld10));
  EXPECT_EQ(adapter->getLogicalDrive(0), read.system.getObject(ld10)->getParent());
  EXPECT_EQ(5u, viewSize(&read.system, "HardDrive"));
  // A filter kind also matches derived types: the eight include hard drives, the tape and the
  // CD-ROM drive.
  EXPECT_EQ(8u, viewSize(&read.system, "PhysicalDevice"));
  // Unlike logicalDriveList, the view descends into the tree, so the two second-level drives are
  // added to the two at the top.
  EXPECT_EQ(4u, viewSize(&read.system, "LogicalDrive"));
  EXPECT_EQ(3u, viewSize(&read.system, "Channel"));
  EXPECT_EQ(2u, viewSize(&read.system, "SASPhy"));
  EXPECT_EQ(1u, viewSize(&read.system, "Adapter"));
}

TEST_F(Configuration, WrittenBackWithTheSpecifiedLosses) {
  const std::string written = fullText(read.system);
  EXPECT_EQ(testsupport::configurationWrittenBack(), written);
  // A second cycle changes nothing more (each spare chunk stays single) but
  // the fail-over flag, which is written under a name the reader does not read.
  ReadConfiguration again(written.c_str());
  // The expected text is the first output with one value changed, which keeps the check on every
  // other character.
  std::string expected = written;
  const std::string failover = "autoFailoverEnabled=\"false\"";
  // The first read gave false. On the second read the flag is not recognised and falls back to
  // true.
  expected.replace(expected.find(failover), failover.size(), "autoFailoverEnabled=\"true\"");
  EXPECT_EQ(expected, fullText(again.system));

  const std::string user = userText(read.system);
  // PHYs, connectors and attachment types are absent from the user configuration, but the drives
  // must still be there.
  EXPECT_EQ(std::string::npos, user.find("<SASPhy"));
  EXPECT_EQ(std::string::npos, user.find("<SASConnector"));
  EXPECT_NE(std::string::npos, user.find("<HardDrive"));
  EXPECT_EQ(std::string::npos, user.find("attachmentType"));
}
