// Drive instances: the four views of a drive, its ports and SMART rows, the
// enclosure tag, the state mapping and what the device walk stores.
#include "CIM_Providers/access/builders/StorageObjectBuilders.h"
#include "RaidLib/Util/ByteRecord.h"
#include "RaidModel/Implementation/Qel/Channels/QelSASPhy.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Devices/TapeDrive.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "tests/CIM_Providers/access/builders/BuilderFixture.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;

// Fills one instance through the builders directly, without the device walk or the cache. SMART
// rows are asked for only after the type check, since the static_cast is valid for a HardDrive
// alone.
rezCIMInstanceWrapper driveInstance(PhysicalDevice* device) {
  rezCIMInstanceWrapper instance;
  insertPhyInfo(device, instance);
  if (device->isInstanceOf("HardDrive")) insertDiskSmartDetails(static_cast<HardDrive*>(device), instance);
  insertStorageDevInfoDetails(device, instance);
  return instance;
}

// Gives the tests pointers into controller 0's live tree. The builders read the same objects, so a
// value set through such a pointer shows in the next instance built.
class DriveInstanceTest : public RichControllerTest {
 protected:
  // Only controller and logical number are set in the address; the result is null when no logical
  // drive has that number.
  LogicalDrive* logicalDrive(unsigned long id) {
    return dynamic_cast<LogicalDrive*>(
        controller(0)->getObject(Addr(0, kUnsetId, id, kUnsetId, kUnsetId, kUnsetChunkId, kUnsetId, kUnsetId)));
  }
  // Takes the first match in the filter's order and relies on the rich controller having at least
  // one SES-2 enclosure.
  SES2EnclosureDevice* sesEnclosure() {
    FilterCollection enclosures(controller(0));
    enclosures.apply("SES2EnclosureDevice", false);
    return static_cast<SES2EnclosureDevice*>(enclosures.elementAt(0));
  }
  // The drive instances the device walk stored, by DDDeviceID.
  std::map<std::string, CIMInstance> storedDrives() {
    // Emptied first, so that the map holds only what this walk stores and a drive left out by it
    // cannot survive from an earlier call. An instance without DDDeviceID would land under the
    // empty key.
    readingSide().flushCache();
    int disks = 0;
    updatePhysicalDevice(controller(0), disks);
    std::map<std::string, CIMInstance> byKey;
    for (CIMInstance& instance : instancesOf(readingSide(), QEL_OBJ_PHYSICAL_DEVICE)) {
      CIMProperty* key = instance.getPropertyByName("DDDeviceID");
      byKey[key != nullptr ? firstString(*key) : std::string()] = instance;
    }
    return byKey;
  }
  using SimRich = rezsim::SimRichLayout;
};

TEST_F(DriveInstanceTest, ASasDriveInAnSesSlotServingAsDedicatedSpareMatchesItsReviewedDump) {
  auto* drive = deviceAt<HardDrive>(0, 0);
  ASSERT_NE(drive, nullptr);
  // The enclosure is seen on channel 1 as device 5: its tag is 2^32 + 5.
  sesEnclosure()->getAddr2().setChannelID(1);
  sesEnclosure()->getAddr2().setDeviceID(5);
  // The ID is what ties a drive to its enclosure; the tag is then made from the enclosure's own
  // address.
  drive->setEnclosureID(sesEnclosure()->getEnclosureID());
  drive->setSlotID(3);
  _REZ_SAS_PHY_ENTITY entity{};
  auto* second = new QelSASPhy(&entity);
  drive->addChild(second);
  second->setSASaddress("5000C50000A00000");
  second->setAttachedSASaddress("500605B000C74301");
  // The PHY number is the last part of the port's key: this one becomes 0_0_0_1, beside the
  // 0_0_0_0 of the PHY the drive already has.
  second->getAddr2().setSASPhyID(1);
  second->negPhyLinkRate = EnumSASNegotiatedLinkRate(9);
  drive->setSpareTypeProperty(SPARE_TYPE_DEDICATED);
  // Spare of the container under migration and of a logical drive on the
  // free number, 5.
  auto* fifth = new LogicalDrive(controller(0), 5);
  // Has to be in the tree before logicalDrive(5) below can find it.
  controller(0)->addChild(fifth);
  drive->addAssignedLogical(logicalDrive(SimRich::kMigration));
  drive->addAssignedLogical(logicalDrive(5));
  drive->setConnectorIDVec(0x10003);  // only the low 16 bits are kept
  drive->setConnectorIDVec(1);
  // Power state, temperature and the attachment's flags, each a value of
  // its own.
  drive->pmState = 2;
  drive->pmSupportedState = 7;
  drive->temperatureIsSupported = true;
  drive->recentTemperature = 41;
  drive->sataNCQEnabled = true;
  drive->ataSecuritySupport = true;
  drive->VandrellCapable = true;
  drive->multiLUNDevice = true;
  drive->numberOfLuns = 3;

  const rezCIMInstanceWrapper instance = driveInstance(drive);
  // The tag carries the channel above the low 32 bits and the device in them: 1 * 4294967296 + 5 =
  // 4294967301. These three rows are spelled out so that they still hold when the golden file is
  // replaced.
  EXPECT_EQ(row(instance, "DDEnclosureTagID"), "DDEnclosureTagID|24|0|0|4294967301");
  // Numbers of the assigned logical drives in the order they were added: 2 is the migrating
  // container, 5 the one created above.
  EXPECT_EQ(row(instance, "dedicatedVector"), "dedicatedVector|21|0|0|2,5");
  EXPECT_EQ(row(instance, "LPDeviceID"), "LPDeviceID|19|0|1|\"0_0_0_0\",\"0_0_0_1\"");
  const std::string dump = dumpInstance(instance);
  EXPECT_EQ(golden("drive-sas-spare.txt", dump), dump);
}

TEST_F(DriveInstanceTest, ASataDriveWithoutAttachmentAndATapeDriveMatchTheirReviewedDumps) {
  // The global spare whose drive has gone keeps no controller attachment.
  auto* gone = deviceAt<HardDrive>(SimRich::kVanishedBus, SimRich::kVanishedTarget);
  ASSERT_NE(gone, nullptr);
  // The case depends on this: with an attachment present, the dump would no longer show what is
  // written without one.
  ASSERT_EQ(gone->pAttachment, nullptr);
  gone->setInterfaceType(CHANNEL_TYPE_SATA);
  _REZ_SAS_PHY_ENTITY entity{};
  auto* phy = new QelSASPhy(&entity);
  gone->addChild(phy);
  phy->setSASaddress("5000C50000A00006");
  std::string dump = dumpInstance(driveInstance(gone));
  EXPECT_EQ(golden("drive-without-attachment.txt", dump), dump);

  Channel* channel = controller(0)->getChannel(1);
  auto* tape = new TapeDrive(controller(0), channel, 4, "SIMTAPE", "LTO-SIM", "TAPE0001", "0042", "FRU-T");
  channel->addChild(tape);
  // The tape drive is taken from the walk's result, which also covers that the walk stores devices
  // other than hard drives. Its key is controller, channel and device: 0_1_4.
  const std::map<std::string, CIMInstance> stored = storedDrives();
  // Ends the test before at(), which throws for an absent key.
  ASSERT_EQ(stored.count("0_1_4"), 1u);
  dump = dumpInstance(stored.at("0_1_4"));
  EXPECT_EQ(golden("drive-tape.txt", dump), dump);
  EXPECT_TRUE(log.has(LogCapture::debug("Instance of Tapedrive")));
}

TEST_F(DriveInstanceTest, AMissingDeviceIsNotStoredAndHidesNoDriveAfterIt) {
  const size_t all = storedDrives().size();
  // The six present drives; neither the gone spare (a missing device) nor
  // the enclosures.
  EXPECT_EQ(all, SimRich::kDrives);
  // The vendor text alone turns the drive into a missing device. It is the one at 0_0_0, so a walk
  // that stopped there would also lose 0_0_1 and 0_1_2, which are checked below.
  deviceAt<HardDrive>(0, 0)->setVendor("*MISSING*");
  const std::map<std::string, CIMInstance> stored = storedDrives();
  EXPECT_EQ(stored.size(), all - 1);
  EXPECT_EQ(stored.count("0_0_0"), 0u);
  EXPECT_EQ(stored.count("0_0_1"), 1u);
  EXPECT_EQ(stored.count("0_1_2"), 1u);
}

TEST_F(DriveInstanceTest, TheEnclosureTagNamesTheFirstSesEnclosureOfTheDrivesIdOnly) {
  auto* drive = deviceAt<HardDrive>(0, 1);
  const unsigned int ownId = sesEnclosure()->getEnclosureID();
  struct Case {
    const char* what;
    unsigned long driveEnclosure;
    const char* expected;
  };
  // An empty expectation means that the row is absent, not that its value is 0. The tag 14 is
  // channel 0, device 14.
  const Case cases[] = {
      {"its enclosure", ownId, "DDEnclosureTagID|24|0|0|14"},
      {"no enclosure set", kUnsetId, ""},
      {"an ID no enclosure has", ownId + 7, ""},
  };
  for (const Case& c : cases) {
    drive->setEnclosureID(c.driveEnclosure);
    const rezCIMInstanceWrapper instance = driveInstance(drive);
    EXPECT_EQ(row(instance, "DDEnclosureTagID"), c.expected) << c.what;
    // A drive without a tag still gets its other rows; this one stands for them.
    EXPECT_NE(row(instance, "SEExtentStatus"), "") << c.what;
  }
  // A second SES-2 enclosure of the same ID further down the tree loses.
  Channel* channel = controller(0)->getChannel(1);
  // The copy keeps the enclosure ID and gets another address. Were it chosen, the tag would be
  // 4294967296 + 9 = 4294967305 and not 14.
  auto* later = new SES2EnclosureDevice(*sesEnclosure());
  later->getAddr2().setChannelID(1);
  later->getAddr2().setDeviceID(9);
  channel->addChild(later);
  // Set again because the last case left an ID that no enclosure has.
  drive->setEnclosureID(ownId);
  EXPECT_EQ(row(driveInstance(drive), "DDEnclosureTagID"), "DDEnclosureTagID|24|0|0|14");
}

TEST(DriveHealth, EachDriveStateGivesItsOperationalStatusAndHealth) {
  struct Case {
    int state;
    unsigned short status;
    unsigned short health;
  };
  // States 2, 7 and 8 give 6 and 25; states 3, 11, 12 and the out-of-range -1 give 0 for both; the
  // others listed give 2 and 5.
  const Case cases[] = {{0, 2, 5},  {1, 2, 5},  {2, 6, 25}, {3, 0, 0},  {4, 2, 5}, {5, 2, 5},  {6, 2, 5},
                        {7, 6, 25}, {8, 6, 25}, {9, 2, 5},  {10, 2, 5}, {11, 0, 0}, {12, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    _CimOperationalStatus status = CIM_OPSTATUS_UNKNOWN;
    _CimHealthState health = CIM_HEALTH_UNKNOWN;
    getPhysicalDriveOperationalHealthState(static_cast<EnumPhysicalDeviceState>(c.state), status, health);
    EXPECT_EQ(status, c.status) << c.state;
    EXPECT_EQ(health, c.health) << c.state;
  }
}

TEST_F(DriveInstanceTest, PortClassTypeAndSpeedFollowTheAttachment) {
  auto* drive = deviceAt<HardDrive>(0, 2);
  auto* attach = static_cast<QelPhysicalDeviceAttach*>(drive->pAttachment);
  ASSERT_NE(attach, nullptr);
  struct Case {
    uint32_t storageType;
    uint32_t mbps;
    const char* portClass;
    const char* portType;
    const char* speed;
  };
  // Speed is the record's figure times 8 * 1048576: 600 gives 5033164800 and 300 gives 2516582400.
  // It does not depend on the storage type, so the unknown type 7 still reports one.
  const Case cases[] = {
      {2, 600, "\"QEL_DiskDriveATAPort\"", "92", "5033164800"},
      {3, 300, "\"QEL_DiskDriveSASPort\"", "94", "2516582400"},
      {7, 300, "\"unknown\"", "0", "2516582400"},
  };
  for (const Case& c : cases) {
    // Written straight into the attachment's raw record, from which the port rows are derived;
    // each case overwrites both fields, so nothing carries over from the one before.
    setRecordU32(attach->deviceRecord.bytes, PDA_STORAGE_DEVICE_TYPE, c.storageType);
    setRecordU32(attach->deviceRecord.bytes, PDA_SPEED, c.mbps);
    const rezCIMInstanceWrapper instance = driveInstance(drive);
    EXPECT_EQ(row(instance, "LPCreationClassName"), std::string("LPCreationClassName|19|0|0|") + c.portClass);
    EXPECT_EQ(row(instance, "LPPortType"), std::string("LPPortType|21|0|0|") + c.portType);
    EXPECT_EQ(row(instance, "LPSpeed"), std::string("LPSpeed|25|0|0|") + c.speed);
  }
}

}  // namespace
}  // namespace accesstest
