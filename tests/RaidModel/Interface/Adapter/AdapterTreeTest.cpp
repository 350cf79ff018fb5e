/*
 * Checks what a controller does with the tree beneath it: stamping nodes with its address and
 * flavour, filing them in lists by kind, combining connector lanes into masks and finding logical
 * drives by address. Subtrees are built first and attached afterwards, so one addChild on the
 * controller has to handle each level below. Deleting a node must undo the filing. The address
 * search is tested across two controllers under a common root.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/BasicLogicalDrive.h"
#include "RaidModel/Interface/Devices/CDROMDrive.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Devices/OtherDevice.h"
#include "RaidModel/Interface/Channels/SASChannel.h"
#include "RaidModel/Interface/Channels/SASConnector.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "RaidModel/Interface/Channels/SATAChannel.h"
#include "RaidModel/Interface/Channels/SCSIChannel.h"

using namespace STORLIB_NS;

namespace {

// The ID and type are set before any child is added, since children take their stamp from them.
// The destructor body runs before the adapter member is destroyed, so the children go while its
// lists still exist.
struct Controller {
  Controller() { adapter.setAdapterType(EnumAdapterType(1280)), adapter.addr2.adapterID = 6; }
  ~Controller() { adapter.deleteAllChildren(); }
  Adapter adapter;
};

SASConnector* lane(int connectorID, int laneID, bool hba, bool raid, int mode) {
  auto* connector = new SASConnector();
  connector->connectorID = connectorID;
  connector->laneID = laneID;
  connector->bHBACapable = hba;
  connector->bRAIDCapable = raid;
  connector->functionalMode = mode;
  return connector;
}

}  // namespace

TEST(AdapterTree, DescendantsAreStampedAndFiledByKind) {
  Controller c;
  Adapter& a = c.adapter;
  auto* sas = new SASChannel();
  auto* sata = new SATAChannel();
  auto* scsi = new SCSIChannel();
  auto* drive = new HardDrive();
  auto* cdrom = new CDROMDrive();
  auto* other = new OtherDevice();
  sas->addChild(drive);
  sata->addChild(cdrom);
  scsi->addChild(other);
  auto* phy = new SASPhy();
  drive->addChild(phy);
  auto* top = new BasicLogicalDrive();
  auto* nested = new BasicLogicalDrive();
  top->addChild(nested);
  auto* connector = lane(1, 0, true, true, 0);
  // The order of these calls fixes the positions in the channel list: SAS is 0, SATA 1 and SCSI 2.
  for (RaidObject* node : std::initializer_list<RaidObject*>{sas, sata, scsi, top, connector}) a.addChild(node);

  EXPECT_EQ(sas, a.getChannel(0));
  EXPECT_EQ(sata, static_cast<RaidObject*>(a.getChannel(1)));
  EXPECT_EQ(scsi, static_cast<RaidObject*>(a.getChannel(2)));
  EXPECT_EQ(nullptr, a.getChannel(3));
  EXPECT_EQ(sas, a.getSASChannel(0));
  EXPECT_EQ(sata, a.getSATAChannel(0));
  EXPECT_EQ(scsi, a.getSCSIChannel(0));
  EXPECT_EQ(nullptr, a.getSASChannel(1));
  EXPECT_EQ(drive, a.getHardDrive(0));
  EXPECT_EQ(drive, static_cast<RaidObject*>(a.getPhysicalDevice(0)));
  // The hard drive, the CD-ROM and the other device all count as physical devices; the last two
  // are also listed as other devices.
  EXPECT_EQ(3u, a.physicalDeviceList.size());
  EXPECT_EQ(2u, a.otherDeviceList.size());
  EXPECT_EQ(cdrom, static_cast<RaidObject*>(a.getOtherPhysicalDevice(0)));
  EXPECT_EQ(other, static_cast<RaidObject*>(a.getOtherPhysicalDevice(1)));
  EXPECT_EQ(top, static_cast<RaidObject*>(a.getLogicalDrive(0)));
  // The nested logical drive is stamped but not listed; only the top one counts.
  EXPECT_EQ(1u, a.logicalDriveList.size());
  EXPECT_EQ(connector, a.getSASConnector(0));
  EXPECT_EQ(nullptr, a.getEnclosure(0));
  EXPECT_EQ(nullptr, a.getSES2EnclosureDevice(0));
  for (RaidObject* node : std::initializer_list<RaidObject*>{drive, phy, nested, other, connector}) {
    EXPECT_EQ(6u, node->getAddr2().adapterID) << node->typeName();
    EXPECT_EQ(STORLIB_QEL, node->getStorLibType()) << node->typeName();
  }

  // Deleted nodes leave every list.
  sas->deleteChild(drive);
  EXPECT_EQ(nullptr, a.getHardDrive(0));
  EXPECT_EQ(2u, a.physicalDeviceList.size());
  // Deleting the channel also removes the device below it, which leaves the CD-ROM alone in the
  // list of other devices.
  a.deleteChild(scsi);
  EXPECT_EQ(1u, a.otherDeviceList.size());
  EXPECT_EQ(nullptr, a.getSCSIChannel(0));
  EXPECT_EQ(2u, a.channelList.size());
}

TEST(AdapterTree, ConnectorLaneMasks) {
  Controller empty;
  // A connector without lanes has empty masks and functional mode 1.
  EXPECT_EQ(0, empty.adapter.getConnectorHBACapability(1));
  EXPECT_EQ(1, empty.adapter.getConnectorFuncMode(1));

  Controller c;
  Adapter& a = c.adapter;
  // The lane number selects the bit. Lanes 0 to 3 are all HBA capable, giving 0x0f, while only
  // lanes 0 and 2 are RAID capable, giving 0x05.
  for (int l = 0; l < 4; ++l) a.addChild(lane(1, l, true, l % 2 == 0, 1));
  a.addChild(lane(1, 9, true, true, 0));    // bit 9 lies above the mask
  a.addChild(lane(2, 33, false, true, 0));  // 33 mod 32 = bit 1
  a.addChild(lane(3, 4, false, false, 1));
  EXPECT_EQ(0x0f, a.getConnectorHBACapability(1));
  EXPECT_EQ(0x05, a.getConnectorRAIDCapability(1));
  // Lane 9 was added with mode 0, yet the connector still reports the 1 of its earlier lanes.
  EXPECT_EQ(1, a.getConnectorFuncMode(1));
  EXPECT_EQ(0x00, a.getConnectorHBACapability(2));
  EXPECT_EQ(0x02, a.getConnectorRAIDCapability(2));
  EXPECT_EQ(0, a.getConnectorFuncMode(2));
  EXPECT_EQ(1, a.getConnectorFuncMode(3));
  EXPECT_EQ(1, a.getConnectorFuncMode(7));
  EXPECT_EQ(0, a.getConnectorRAIDCapability(7));
}

TEST(AdapterTree, LogicalDriveAddressesAreFoundFromAnyNode) {
  RaidObject root;
  auto* first = new Adapter();
  auto* second = new Adapter();
  first->addr2.adapterID = 0;
  second->addr2.adapterID = 1;
  root.addChild(first);
  root.addChild(second);
  auto* top = new LogicalDrive(second, 3);
  auto* nested = new LogicalDrive(second, 7);
  top->addChild(nested);
  second->addChild(top);
  auto* channel = new SCSIChannel();
  first->addChild(channel);

  // Only the controller number and the drive number count, wherever the
  // search starts and whatever else the address holds.
  Addr2 wanted(STORLIB_ZELT, 1, 0x7fffffff, 7, 0x7fffffff, 0x7fffffff, 0x7fffffffffffffffULL, 0x7fffffff,
               0x7fffffff);
  // The search starts at a channel of the first controller and must climb to the root to reach a
  // drive nested under the second one.
  EXPECT_EQ(channel->getObject(wanted), nested);
  EXPECT_EQ(root.getObject(Addr(1, 0x7fffffff, 3, 0x7fffffff, 0x7fffffff, 0x7fffffffffffffffULL, 0x7fffffff,
                                0x7fffffff)),
            top);
  // Drive 7 exists only under controller 1, so asking controller 0 for it finds nothing.
  EXPECT_EQ(root.getObject(0, 0x7fffffff, 7, 0x7fffffff, 0x7fffffff), nullptr);

  // A drive outside any controller never matches.
  LogicalDrive loose(nullptr, 5);
  // The drive number 5 matches, but no controller above the drive can supply the controller
  // number.
  EXPECT_EQ(loose.getObject(Addr(1, 0x7fffffff, 5, 0x7fffffff, 0x7fffffff, 0x7fffffffffffffffULL, 0x7fffffff,
                                 0x7fffffff)),
            nullptr);
  root.deleteAllChildren();
}
