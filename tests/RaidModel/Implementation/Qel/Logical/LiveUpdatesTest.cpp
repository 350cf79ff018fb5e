// Live updates of a built tree on the rich simulated controller: one device
// and one logical drive refreshed without a rebuild change only themselves;
// spare relations, devices that are no disks or that the tree does not
// hold, the vanished global spare, failed reads, and the drives exposed in
// HBA mode.

#include <errno.h>

#include <algorithm>
#include <sstream>

#include "tests/RaidModel/Implementation/Qel/Logical/LogicalDriveFixture.h"
#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/exports/containers/change/RezContainerCacheSettings.h"
#include "rezapi/exports/devices/RezSmartDeviceInfo.h"
#include "sim/scenarios/SimRichScenario.h"

namespace qeltest {
namespace {

using Rich = SimRichLayout;

// Builds a device tree by hand from what a simulated controller reports, then changes the
// controller, the tree or the controller's answers and checks what one update call does. Most
// tests compare the XML of the whole tree before and after; others look at object identity, link
// counts or the commands sent. The raw drive pointers are usable only while the adapter's tree
// holds the drives, so the destructor deletes the children before it drops the adapter. The list
// of inquiry failures is reached without the adapter and outlives it, so it is cleared at both
// ends of a test.
class LiveUpdatesTest : public QelTest {
 protected:
  LiveUpdatesTest() : QelTest(simRichScenario(SimRichProfile::Classic)) {
    StorLibKept<QelAdapter::InquiryFailures>::Use(QelAdapter::inquiryVPDFailures).get()->clear();
    adapter_ = make(0);
    buildTree();
  }
  ~LiveUpdatesTest() override {
    adapter_->deleteAllChildren();
    adapter_.reset();
    StorLibKept<QelAdapter::InquiryFailures>::Use(QelAdapter::inquiryVPDFailures).get()->clear();
  }

  // The tree a build makes of the controller, put together from its pieces:
  // a channel per bus with the disks the controller lists (attachments with
  // their records and SMART data), the placeholder of the vanished global
  // spare, the RAID 5 and the RAID 1 on their records, and the RAID 5's
  // dedicated spare.
  void buildTree() {
    // The channels come before the disks: addDisk looks up its channel by bus number and expects
    // to find it.
    for (uint32_t bus : {0u, 1u}) adapter_->addChild(new SASChannel(adapter_.get(), bus, EnumSpeed(600)));
    REZ_STORAGE_DEVICE_INFO info{};
    unsigned status = RezGetStorageDeviceInfo(adapter_->getHandle(), 1, nullptr, &info);
    // Each call names the device found last and gets the one after it; a status other than 1 ends
    // the walk. The guard stops it after 64 records should the status stay 1.
    for (int guard = 0; status == 1 && guard < 64; ++guard) {
      if (recordU32(info.bytes, SDI_PERIPHERAL_TYPE) == 0) addDisk(info);
      // The identity is copied out first because the next call overwrites info, the record it is
      // taken from.
      REZ_STORAGE_DEVICE previous{};
      memcpy(&previous, info.bytes + SDI_DEVICE, sizeof previous);
      status = RezGetStorageDeviceInfo(adapter_->getHandle(), 1, &previous, &info);
    }
    Addr vanished = deviceAt(Rich::kVanishedBus, Rich::kVanishedTarget);
    addDeadHardDrive(adapter_.get(), vanished)->setSpareTypeProperty(EnumSpareType(1));
    raid5_ = addLogicalDrive(Rich::kRaid5);
    raid1_ = addLogicalDrive(Rich::kRaid1);
    // This link needs both ends in place, the disk from the walk above and the RAID 5 just added,
    // so it comes last.
    diskAt(Rich::busOf(Rich::kSleepingDrive), Rich::targetOf(Rich::kSleepingDrive))->addAssignedLogical(raid5_);
  }
  void addDisk(const REZ_STORAGE_DEVICE_INFO& info) {
    // Offset 8 of the record holds the bus and offset 12 the target. An address with the target
    // left unset names the channel itself, which is a direct child of the adapter, so no deep
    // search is needed.
    auto* channel = static_cast<Channel*>(adapter_->getChild(deviceAt(recordU32(info.bytes, 8), STORID_UNSET), false));
    const uint64_t blocks = recordU32(info.bytes, SDI_CAPACITY_LOW);
    auto* disk = new QelHardDrive(adapter_.get(), channel, recordU32(info.bytes, 12), blocks);
    channel->addChild(disk);
    REZ_SMART_DATA smart{};
    const auto* named = reinterpret_cast<const REZ_STORAGE_DEVICE*>(info.bytes + SDI_DEVICE);
    // The SMART read may fail for a drive; the attachment then gets a null pointer rather than the
    // zeroed structure.
    const bool haveSmart = RezGetSmartDeviceInfo(adapter_->getHandle(), 0, named, &smart) == 1;
    // The new attachment is not stored here; it is handed the drive, whose attachment() is how the
    // tests reach it later.
    new QelPhysicalDeviceAttach(channel, disk, &info, haveSmart ? &smart : nullptr);
  }
  QelBasicLogicalDrive* addLogicalDrive(uint32_t number) {
    ContainerRecord r(number);
    tag_REZ_CONTAINER ref{number, 0, 0};
    // The read overwrites the defaults that ContainerRecord fills in, so the drive below shows the
    // controller's data. Status 1 means success.
    EXPECT_EQ(RezGetContainerInfo2(adapter_->getHandle(), 0, &ref, reinterpret_cast<REZ_CONTAINER_INFO_EXTND*>(r.bytes),
                                   sizeof r.bytes),
              1u);
    unsigned int params[2] = {}, mode[2] = {};
    RezContainerGetCacheParams(adapter_->getHandle(), &ref, params, 512);
    RezContainerGetCacheMode(adapter_->getHandle(), &ref, mode);
    // Word 0 of both answers becomes the read flags and word 1 the write flags, the order in which
    // the record keeps them.
    const tag_REZ_CONTAINER_PARAMS p{params[0], params[1], {}}, m{mode[0], mode[1], {}};
    auto* info = new QelLogicalDriveInfo(r.bytes, sizeof r.bytes, &p, &m);
    // The list owns the record and the drive merely refers to it, so the record is listed before
    // the drive is built on it.
    adapter_->ldInfoList.push_back(info);
    auto* drive =
        new QelBasicLogicalDrive(info, adapter_.get(), number, getRaidLevelFromRez(r.info()),
                                 recordU64(r.bytes, CI_SIZE) / 512, 0, EnumLogicalDeviceState(2), false);
    adapter_->addChild(drive);
    return drive;
  }

  // With STORID_UNSET as the target the result addresses the bus's channel instead of a device.
  Addr deviceAt(STORID_T bus, STORID_T target) const {
    Addr at(adapter_->getAddr2().getAdapterID());
    at.setChannelID(bus);
    at.setDeviceID(target);
    return at;
  }
  Addr logicalAt(STORID_T number) const {
    Addr at(adapter_->getAddr2().getAdapterID());
    at.setLogicalDriveID(number);
    return at;
  }
  // Searches below the channels too. Gives null when nothing sits at the address or when the
  // object found is not a hard drive, which lets tests check for absence.
  HardDrive* diskAt(uint32_t bus, uint32_t target) const {
    RaidObject* found = adapter_->getChild(deviceAt(bus, target), true);
    return found != nullptr && found->isInstanceOf("HardDrive") ? static_cast<HardDrive*>(found) : nullptr;
  }
  // A placeholder is a HardDrive like the others and is told apart by its vendor text alone.
  std::vector<HardDrive*> placeholders() const {
    std::vector<RaidObject*> drives;
    adapter_->getChildren(drives, "HardDrive", true, true);
    std::vector<HardDrive*> out;
    for (RaidObject* d : drives) {
      if (std::string(static_cast<HardDrive*>(d)->getVendor()) == "*MISSING*") out.push_back(static_cast<HardDrive*>(d));
    }
    return out;
  }
  std::string treeXml() const {
    return xmlOf([&](Writer* w) { w->writeTree(adapter_.get()); });
  }
  // The lines of after that are not in before, in order.
  static std::vector<std::string> changedLines(const std::string& before, const std::string& after) {
    std::vector<std::string> a, b, out;
    std::istringstream in1(before), in2(after);
    for (std::string line; std::getline(in1, line);) a.push_back(line);
    for (std::string line; std::getline(in2, line);) b.push_back(line);
    // Lines are paired by position, so the result is meaningful only for trees of equal length:
    // one inserted line would shift all that follow and report them as changed. The check makes
    // such a shift visible, and the loop stops at the shorter list.
    EXPECT_EQ(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
      if (a[i] != b[i]) out.push_back(b[i]);
    }
    return out;
  }
  std::vector<SimDrive>& simDrives() { return sim_.controller(0).spec().drives; }
  // Returns a reference into the controller's own settings, so a change through it belongs inside
  // sim_.locked. The address must be one the scenario has, since an unmatched one yields the first
  // drive.
  SimDrive& simDrive(uint32_t bus, uint32_t target) {
    for (SimDrive& d : simDrives()) {
      if (d.bus == bus && d.target == target) return d;
    }
    return simDrives().front();
  }

  std::unique_ptr<QelAdapter> adapter_;
  // Both drives are children of the adapter, which deletes them; these are plain references set by
  // buildTree.
  QelBasicLogicalDrive* raid5_ = nullptr;
  QelBasicLogicalDrive* raid1_ = nullptr;
};

TEST_F(LiveUpdatesTest, UpdatingOneDriveAndOneLogicalDriveChangesOnlyThem) {
  // Where the enclosures put the drive (an update does not map slots again).
  HardDrive* updated = diskAt(0, 1);
  updated->setEnclosureID(1);
  updated->setSlotID(2);
  static_cast<QelHardDrive*>(updated)->attachment()->enclosureId = 1;
  static_cast<QelHardDrive*>(updated)->attachment()->slotNum = 2;
  // Taken after the slot was set, so that the placement itself does not count as a change.
  const std::string before = treeXml();
  // Remembered to show later that the refresh writes into the same record object instead of
  // replacing it.
  QelLogicalDriveInfo* record = raid1_->getInfo();
  // The controller changes: drive 1 predicts a failure, the RAID 1 gets a
  // new label (the tree shows neither until it is refreshed).
  sim_.locked([&] { simDrive(0, 1).smart.deviceStatus = 1; });
  ASSERT_EQ(raid1_->setName("RENAMED").getReturn(), 0);
  EXPECT_EQ(treeXml(), before);

  Addr drive = deviceAt(0, 1);
  Addr logical = logicalAt(Rich::kRaid1);
  EXPECT_EQ(adapter_->updatePhysicalDeviceProperties(drive).getReturn(), 0);
  EXPECT_EQ(adapter_->updateLogicalDeviceProperties(logical).getReturn(), 0);

  const std::vector<std::string> changed = changedLines(before, treeXml());
  // One line for the disk and one for the logical drive; the disk's comes first because
  // changedLines keeps the order of the tree.
  ASSERT_EQ(changed.size(), 2u) << treeXml();
  EXPECT_NE(changed[0].find("<HardDrive"), std::string::npos);
  EXPECT_NE(changed[0].find("channelID=\"0\" deviceID=\"1\""), std::string::npos) << changed[0];
  EXPECT_NE(changed[0].find("pfaError=\"true\""), std::string::npos) << changed[0];
  EXPECT_NE(changed[1].find("<LogicalDrive"), std::string::npos);
  EXPECT_NE(changed[1].find("logicalName=\"RENAMED\""), std::string::npos) << changed[1];

  // The update works on the existing object, so pointers held elsewhere stay good, and it leaves
  // the slot set above in both the drive and its attachment.
  EXPECT_EQ(diskAt(0, 1), updated);
  EXPECT_EQ(updated->getEnclosureID(), 1u);
  EXPECT_EQ(static_cast<QelHardDrive*>(updated)->attachment()->slotNum, 2u);
  EXPECT_EQ(static_cast<QelHardDrive*>(updated)->attachment()->device, updated);

  // The record was refreshed where the drive and the lookups find it.
  EXPECT_EQ(raid1_->getInfo(), record);
  EXPECT_EQ(adapter_->getLogicalInfoByContainerNum(Rich::kRaid1), record);
  EXPECT_EQ(record->label(), "RENAMED");
  EXPECT_EQ(adapter_->ldInfoList.size(), 2u);
  // The refreshed drive keeps its place in its logical drives.
  EXPECT_EQ(raid5_->getHardDrive(1), diskAt(0, 1));
  // The drive at 0/1 is member 1 of the RAID 5 and member 0 of the RAID 1, so both member lists
  // have to keep pointing at it.
  EXPECT_EQ(raid1_->getHardDrive(0), diskAt(0, 1));
}

TEST_F(LiveUpdatesTest, DevicesThatAreNoDisksOrThatTheTreeDoesNotHoldChangeNothing) {
  // A drive of the tree that the controller no longer has.
  constexpr uint32_t kGoneTarget = 9;
  DeviceRecord gone;
  gone.at(0, kGoneTarget).u32(PDA_BYTES_PER_BLOCK, 512);
  auto* channel = static_cast<Channel*>(adapter_->getChild(deviceAt(0, STORID_UNSET), false));
  auto* goneDrive = new QelHardDrive(adapter_.get(), channel, kGoneTarget, 0x200000);
  channel->addChild(goneDrive);
  // The drive gets a record but no SMART data, so it looks like a disk found earlier although the
  // controller does not list it.
  new QelPhysicalDeviceAttach(channel, goneDrive, &gone.info, nullptr);
  // The hot-plugged drive: gone from the tree, present on the controller.
  HardDrive* plugged = diskAt(0, 2);
  ASSERT_NE(plugged, nullptr);
  plugged->getParent()->deleteChild(plugged);
  // The baseline includes both edits, the added drive and the removed one.
  const std::string before = treeXml();
  struct Case {
    const char* name;
    uint32_t bus, target;
  };
  const Case cases[] = {
      {"drive the controller no longer has", 0, kGoneTarget},
      {"SES-2 processor", Rich::kSesBus, Rich::kSesTarget},
      {"SAF-TE processor", Rich::kSafteBus, Rich::kSafteTarget},
      {"drive the tree does not hold", 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Addr at = deviceAt(c.bus, c.target);
    const Ret ret = adapter_->updatePhysicalDeviceProperties(at);
    // Only the drive that the controller cannot describe is an error. For the processors and the
    // unheld drive the call reports success and does nothing.
    EXPECT_EQ(ret.getReturn(), c.target == kGoneTarget ? -5 : 0);
    EXPECT_EQ(treeXml(), before);
  }
  EXPECT_EQ(diskAt(0, 2), nullptr);
}

TEST_F(LiveUpdatesTest, SpareRelationsAreRefreshedForTheUpdatedDrive) {
  HardDrive* spare = diskAt(Rich::busOf(Rich::kSleepingDrive), Rich::targetOf(Rich::kSleepingDrive));
  ASSERT_NE(spare, nullptr);
  const std::string before = treeXml();
  Addr at = deviceAt(Rich::busOf(Rich::kSleepingDrive), Rich::targetOf(Rich::kSleepingDrive));
  // The second round starts from the result of the first: adding the relation again without
  // dropping the old one would raise the counts below to 2.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(adapter_->updatePhysicalDeviceProperties(at).getReturn(), 0);
    // Still the RAID 5's dedicated spare, linked once.
    EXPECT_EQ(spare->getSpareType(), SPARE_TYPE_DEDICATED);
    EXPECT_EQ(spare->getState(), 4);
    EXPECT_EQ(spare->getAssignedLogicalDriveCount(), 1u);
    EXPECT_EQ(raid5_->getAssignedSpareVector().size(), 1u);
    EXPECT_EQ(treeXml(), before);
  }
}

TEST_F(LiveUpdatesTest, TheVanishedGlobalSpareHasOnePlaceholderWhateverIsUpdated) {
  // placeholders() returns its own vector, so deleting children does not disturb the loop.
  for (HardDrive* p : placeholders()) p->getParent()->deleteChild(p);
  ASSERT_TRUE(placeholders().empty());
  // The first update has to bring the placeholder back; the later ones, including a repeat of 0/0,
  // find it there and must not add another.
  const std::pair<uint32_t, uint32_t> updates[] = {{0, 0}, {1, 1}, {0, 0}};
  for (const auto& device : updates) {
    Addr at = deviceAt(device.first, device.second);
    EXPECT_EQ(adapter_->updatePhysicalDeviceProperties(at).getReturn(), 0);
    const std::vector<HardDrive*> missing = placeholders();
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0]->getSpareType(), EnumSpareType(1));
    EXPECT_EQ(missing[0]->getAddr2().deviceID, Rich::kVanishedTarget);
    EXPECT_EQ(missing[0]->getParent()->getAddr2().channelID, Rich::kVanishedBus);
  }
}

TEST_F(LiveUpdatesTest, FailedReadsAndUnknownContainers) {
  const std::string before = treeXml();
  // An unreadable container leaves the tree and its records alone.
  sim_.failIoctl(REZCTL_SENDFIB, EIO, 1);
  Addr raid5 = logicalAt(Rich::kRaid5);
  // The armed failure hits the first request of this update, the container read, so no new data
  // arrives to be stored.
  const Ret failed = adapter_->updateLogicalDeviceProperties(raid5);
  EXPECT_EQ(failed.getReturn(), -5);
  EXPECT_NE(errorLog().find("RezGetContainerInfo2()"), std::string::npos);
  EXPECT_EQ(treeXml(), before);
  EXPECT_EQ(adapter_->ldInfoList.size(), 2u);

  // A container the tree has no record of joins the list, without a drive.
  Addr destination = logicalAt(Rich::kMigrationDestination);
  // The single armed failure is used up by now, so this read succeeds.
  EXPECT_EQ(adapter_->updateLogicalDeviceProperties(destination).getReturn(), 0);
  ASSERT_EQ(adapter_->ldInfoList.size(), 3u);
  QelLogicalDriveInfo* added = adapter_->getLogicalInfoByContainerNum(Rich::kMigrationDestination);
  ASSERT_NE(added, nullptr);
  // The record is listed without a drive, so code that walks the list has to expect a null
  // logicalDrive.
  EXPECT_EQ(added->logicalDrive, nullptr);
  EXPECT_EQ(treeXml(), before);
}

TEST_F(LiveUpdatesTest, OnlyDrivesExposedInHbaModeAreAskedAgain) {
  auto modeSenses = [&] {
    size_t n = 0;
    // 0x1A and 0x5A are the SCSI opcodes of MODE SENSE(6) and MODE SENSE(10). The emptiness test
    // comes first so that cdb[0] exists, and the true or false result adds 1 or 0.
    for (const SimScsiRecord& r : sim_.scsi().log) n += !r.cdb.empty() && (r.cdb[0] == 0x1A || r.cdb[0] == 0x5A);
    return n;
  };
  // Counts are compared with this baseline because building the tree may already have sent such
  // commands.
  const size_t before = modeSenses();
  EXPECT_EQ(adapter_->updatePallexDeviceProperties().getReturn(), 0);
  EXPECT_EQ(modeSenses(), before);

  auto* exposed = static_cast<QelHardDrive*>(diskAt(0, 0));
  // State 11 marks the drive as exposed. No other drive is changed, so exactly one more command is
  // expected below.
  exposed->setStateProperty(EnumPhysicalDeviceState(11));
  exposed->writeCacheEnableSupported = true;
  EXPECT_EQ(adapter_->updatePallexDeviceProperties().getReturn(), 0);
  EXPECT_EQ(modeSenses(), before + 1);
}

}  // namespace
}  // namespace qeltest
