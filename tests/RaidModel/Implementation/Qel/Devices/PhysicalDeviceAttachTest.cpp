// The device attachment: device and SMART records to the device's properties,
// chunks and configuration attributes, and the serial-number queries.

#include "tests/RaidModel/Implementation/Qel/Devices/QelDeviceFixture.h"

#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Channels/SASPhy.h"

namespace qeltest {
namespace {

// Builds drives from hand-filled device records on a simulated controller and checks what the
// attachment copies or derives from them. Tests set record fields and call the fixture's drive(),
// which creates the drive, adds it to a channel and constructs its attachment; they then read the
// drive back. Refresh tests change the same record and call setRezInfo again, and serial-number
// tests count the INQUIRY commands in the simulator's log. The list of drives with failed
// inquiries is kept outside the controller object, so the fixture clears it before and after every
// test.
TEST_F(QelDeviceTest, SpeedTableByChannelKindAndRate) {
  struct Case {
    int channelSpeed;
    uint32_t storageDeviceType;
    uint32_t mbps;
    int speed;
    int interfaceType;
  };
  // A rate falls to the step it has reached: on channel speed 80, 320 gives 7 but 319 gives 6; on
  // 400, 1200 gives 403 but 1199 gives 402. Storage device type 2 on a 400 channel gives 303 and
  // interface type 1, as a 350 channel does, so the drive's type overrides the channel's kind
  // there.
  const Case cases[] = {
      {80, 0, 320, 7, 0},       {80, 0, 319, 6, 0},     {80, 0, 9, 1, 0},       {150, 0, 133, 103, 2},
      {250, 0, 999, 202, 3},    {350, 0, 3000, 303, 1}, {350, 0, 299, 300, 1},  {400, 2, 3000, 303, 1},
      {400, 0, 6000, 403, 4},   {400, 0, 600, 402, 4},  {400, 0, 1199, 402, 4}, {400, 0, 1200, 403, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.channelSpeed) + "/" + std::to_string(c.mbps));
    // The channel type is the same in every row, so the differences in the results come from the
    // channel speed and the record alone.
    auto* channel = new Channel(adapter_.get(), 5, CHANNEL_TYPE_SCSI, EnumSpeed(c.channelSpeed));
    adapter_->addChild(channel);
    DeviceRecord record;
    record.u32(PDA_STORAGE_DEVICE_TYPE, c.storageDeviceType).u32(PDA_SPEED, c.mbps).at(3, 9);
    QelHardDrive* d = drive(channel, record, 9);
    EXPECT_EQ(d->getNegotiatedSpeed(), c.speed);
    EXPECT_EQ(d->getMaxSpeed(), c.speed);
    EXPECT_EQ(d->getInterfaceType(), c.interfaceType);
    // The record sets only the negotiated and maximum speeds; the programmed maximum must stay
    // unset.
    EXPECT_EQ(d->getProgrammedMaxSpeed(), SPEED_UNSET);
    adapter_->deleteChild(channel);
  }
}

TEST_F(QelDeviceTest, IdentityTextsFromTheRecord) {
  struct Case {
    const char* vendor;       // 8 bytes
    const char* product;      // 16 bytes
    const char* rev1;         // 4 bytes
    const char* rev2;         // 4 bytes
    const char* wantVendor;
    const char* wantModel;
    const char* wantFirmware;
  };
  // A blank vendor is filled in from the product only when the product is known: the first row
  // becomes INTEL, while UNLISTED keeps an empty vendor. The firmware level joins both revision
  // fields and then drops padding, so "1234" and "5678" give "12345678", and zero bytes end "ABC".
  const Case cases[] = {
      {"        ", "SSDSA2SH032G1GN ", "AB  ", "    ", "INTEL", "SSDSA2SH032G1GN", "AB"},
      {"ACME    ", "DISK-9          ", "ABC\0", "\0\0\0\0", "ACME", "DISK-9", "ABC"},
      {"        ", "UNLISTED        ", "1234", "5678", "", "UNLISTED", "12345678"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    DeviceRecord record;
    // The record fields have a fixed width and no terminator, so each literal must supply the full
    // 8, 16 or 4 bytes that are copied.
    memcpy(record.info.bytes + PDA_VENDOR, c.vendor, 8);
    memcpy(record.info.bytes + PDA_PRODUCT, c.product, 16);
    memcpy(record.info.bytes + PDA_REVISION_1, c.rev1, 4);
    memcpy(record.info.bytes + PDA_REVISION_2, c.rev2, 4);
    QelHardDrive* d = drive(scsi_, record, 3);
    EXPECT_STREQ(d->getVendor(), c.wantVendor);
    EXPECT_STREQ(d->getModel(), c.wantModel);
    EXPECT_STREQ(d->getFirmwareLevel(), c.wantFirmware);
    scsi_->deleteChild(d);
  }
}

TEST_F(QelDeviceTest, WorldWideNameFromTheFingerprint) {
  DeviceRecord record;
  record.u64(PDA_FINGERPRINT, 0x5000C50012345678ull);
  QelHardDrive* d = drive(scsi_, record);
  EXPECT_STREQ(d->getWwn(), "5000C50012345678");
  // Each half holds four name bytes in the order they are printed, so memory is compared and not
  // the number. On a little-endian host the low 32 bits of w0 read 0x00C50050.
  const uint64_t w0 = d->getWwn0(), w1 = d->getWwn1();
  const unsigned char want0[] = {0x50, 0x00, 0xC5, 0x00}, want1[] = {0x12, 0x34, 0x56, 0x78};
  EXPECT_EQ(memcmp(&w0, want0, 4), 0);
  EXPECT_EQ(memcmp(&w1, want1, 4), 0);

  // A refresh keeps the name it has.
  record.u64(PDA_FINGERPRINT, 0x1111111111111111ull);
  attachOf(d).setRezInfo(&record.info, nullptr);
  EXPECT_STREQ(d->getWwn(), "5000C50012345678");
}

TEST_F(QelDeviceTest, StatesRawJbodAndTheMetadataChunks) {
  struct Case {
    const char* what;
    uint32_t usage, flags, reason, copyBack;
    uint64_t beginBlocks;
    int state;
    bool raw, jbod;
    size_t chunks;
  };
  // With flags 1, usage 0 is raw and usage 1 is a JBOD. With flags 0 and usage 1, a nonzero
  // unsupported reason gives state 8 and a copy back gives state 9. A raw drive has no metadata
  // chunks, the others have one at the end, and nonzero begin blocks add one in front, which makes
  // two for "partitioned".
  const Case cases[] = {
      {"raw unused", 0, 1, 0, 0, 0, 10, true, false, 0},
      {"jbod", 1, 1, 0, 0, 0, 1, false, true, 1},
      {"failed raw", 3, 1, 0, 0, 0, 2, false, false, 1},
      {"partitioned", 2, 0, 0, 0, 64, 6, false, false, 2},
      {"unsupported", 1, 0, 3, 0, 0, 8, false, false, 1},
      {"copying back", 1, 0, 0, 1, 0, 9, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceRecord record;
    record.u32(PDA_USAGE, c.usage).u32(PDA_DEVICE_FLAGS, c.flags).u32(PDA_UNSUPPORTED_REASON, c.reason);
    record.u32(PDA_COPY_BACK, c.copyBack).u64(PDA_BEGIN_MD_BLOCKS, c.beginBlocks);
    QelHardDrive* d = drive(scsi_, record, 4);
    EXPECT_EQ(d->getState(), c.state);
    EXPECT_EQ(d->rawDevice, c.raw);
    EXPECT_EQ(d->jbod, c.jbod);
    EXPECT_EQ(d->getUnsupportedDeviceReason(), c.reason);
    ASSERT_EQ(d->getChunkVector().size(), c.chunks);
    if (c.chunks != 0) {
      const Chunk* end = d->getChunkVector().back();
      // The end chunk starts 128 blocks after the usable space and runs to the end of the disk:
      // 2093056 + 128 = 2093184, and 3968 blocks more reach 2097152.
      EXPECT_EQ(end->getStartSector(), 0x200000u - 4096 + 128);
      EXPECT_EQ(end->getNumSector(), 4096u - 128);
    }
    if (c.beginBlocks != 0) {
      EXPECT_EQ(d->getChunkVector().front()->getStartSector(), 0u);
      EXPECT_EQ(d->getChunkVector().front()->getNumSector(), c.beginBlocks);
    }
    // Removes the drive so that the next row can use the same id on this channel.
    scsi_->deleteChild(d);
  }
}

TEST_F(QelDeviceTest, NoEndChunkWithoutBlocksBehindTheReserve) {
  // Less the 128 reserved blocks, the end chunk would be 0, -128 and -133 blocks long. In unsigned
  // arithmetic the last two would wrap to huge lengths, so the comparison has to come before the
  // subtraction.
  for (uint64_t usable : {0x200000ull - 128, 0x200000ull, 0x200000ull + 5}) {
    DeviceRecord record;
    record.usable(usable).u32(PDA_USAGE, 1);
    QelHardDrive* d = drive(scsi_, record, 6);
    EXPECT_TRUE(d->getChunkVector().empty()) << usable;
    scsi_->deleteChild(d);
  }
}

TEST_F(QelDeviceTest, RefreshReplacesTheChunksItAdded) {
  DeviceRecord record;
  record.u32(PDA_USAGE, 1).u64(PDA_BEGIN_MD_BLOCKS, 32);
  QelHardDrive* d = drive(scsi_, record);
  ASSERT_EQ(d->getChunkVector().size(), 2u);
  // Without begin blocks the front chunk must go, leaving only the end chunk.
  record.u64(PDA_BEGIN_MD_BLOCKS, 0);
  attachOf(d).setRezInfo(&record.info, nullptr);
  ASSERT_EQ(d->getChunkVector().size(), 1u);
  // A refresh with an unchanged record must not add a second end chunk.
  attachOf(d).setRezInfo(&record.info, nullptr);
  EXPECT_EQ(d->getChunkVector().size(), 1u);
  // Chunks are children of the drive as well, so a replaced chunk must also leave the tree and not
  // just the chunk list.
  EXPECT_EQ(d->children.size(), 1u);
}

TEST_F(QelDeviceTest, DriveProperties) {
  DeviceRecord record;
  record.u32(PDA_TARGET, 0).u32(PDA_LUN, 0).u32(PDA_TASK_IN_PROGRESS, 1).u32(PDA_CANDIDATE_SPARE, 1);
  // The maximum comes in two 32-bit halves: high 1 and low 7 make 0x100000007.
  record.u32(PDA_BLOCK_SIZE, 4096).u32(PDA_MAX_USABLE_LOW, 7).u32(PDA_MAX_USABLE_HIGH, 1);
  record.u32(PDA_PM_STATE, 2).u32(PDA_PM_SUPPORTED, 6).u32(PDA_NON_SPINNING, 1).u32(PDA_NCQ, 1);
  record.u32(PDA_ATA_SECURITY, 1).u32(PDA_OS_PARTITION, 1).u32(PDA_TEMPERATURE, 41);
  record.u32(PDA_SSD_CACHE_CAPABLE, 1).u32(PDA_SSD_CACHE_ASSIGNED, 1).u32(PDA_STANDARD_INFO, 0);
  record.info.bytes[PDA_TEMPERATURE_SUPPORTED] = 1;
  // Connector bytes are indexed by connector id and any nonzero value counts, so byte 1 holding 1
  // and byte 6 holding 3 give the ids 1 and 6.
  record.info.bytes[PDA_CONNECTORS + 1] = 1;
  record.info.bytes[PDA_CONNECTORS + 6] = 3;
  QelHardDrive* d = drive(scsi_, record);
  EXPECT_EQ(d->getSize(), 0x200000u);
  EXPECT_EQ(d->blockSize, 4096u);
  EXPECT_TRUE(d->taskInProgress);
  EXPECT_TRUE(d->isCandidateSpare);
  EXPECT_EQ(d->getMaxUsableBlocks(), 0x100000007ull);
  EXPECT_EQ(d->numUsableBlocks, 0x200000u - 4096);
  EXPECT_EQ(d->pmState, 2u);
  EXPECT_EQ(d->pmSupportedState, 6u);
  EXPECT_TRUE(d->nonSpinning && d->sataNCQEnabled && d->ataSecuritySupport && d->isOSPartitionPresent);
  EXPECT_TRUE(d->temperatureIsSupported);
  EXPECT_EQ(d->recentTemperature, 41);
  EXPECT_EQ(d->connectorIDVec, (std::vector<int32_t>{1, 6}));
  // The fixture's record starts with disk cache setting 3, which reads as 0 here and still counts
  // as supported.
  EXPECT_EQ(d->getWriteCacheEnable(), 0);
  EXPECT_TRUE(d->getWriteCacheEnableSupported());
  // No SSD-cache capability on this controller: the flags stay clear.
  EXPECT_FALSE(d->VandrellCapable || d->VandrellAssigned);

  // Cache settings 1 and 2 are the controller's, without drive control.
  for (uint32_t setting : {1u, 2u, 4u, 9u}) {
    record.u32(PDA_DISK_CACHE, setting);
    attachOf(d).setRezInfo(&record.info, nullptr);
    // Indexed by the setting, with every value from 5 up sharing the last entry: 1 gives 2, 2
    // gives 3, 4 gives 1 and 9 gives 4. The entry for 3 repeats the default checked above.
    const int want[] = {0, 2, 3, 0, 1, 4};
    EXPECT_EQ(d->getWriteCacheEnable(), want[setting < 5 ? setting : 5]) << setting;
    EXPECT_EQ(d->getWriteCacheEnableSupported(), setting == 4) << setting;
  }
}

TEST_F(QelDeviceTest, ConfigurationAttributesWithAndWithoutSmart) {
  DeviceRecord record;
  record.u32(PDA_SPEED, 320).u32(PDA_BYTES_PER_BLOCK, 512).u64(PDA_FINGERPRINT, 0x5000C50012345678ull);
  record.u32(PDA_USAGE, 1).u32(PDA_STORAGE_DEVICE_TYPE, 1).u32(PDA_FAILOVER_USAGE, 2);
  record.info.bytes[PDA_RAW_SLOT] = 5;
  record.info.bytes[PDA_ENCL_NVSRAM_INDEX] = 6;
  QelHardDrive* plain = drive(scsi_, record, 0);
  // With a null SMART pointer the SMART attributes are left out altogether and not written as
  // zeros.
  const std::string withoutSmart = attributesOf(attachOf(plain));
  EXPECT_EQ(withoutSmart.find("rezSmart"), std::string::npos);

  REZ_SMART_DATA smart{};
  smart.valid = 1;
  smart.reportingMethod = 4;
  // The only 2 in the SMART record, it comes out below as rezSmartErrorCount=2.
  smart.deviceStatus = 2;
  smart.intervalTimer = 600;
  smart.reportCount = 3;
  smart.test = 1;
  QelHardDrive* d = drive(scsi_, record, 1, &smart);
  EXPECT_TRUE(d->getPfaError());
  EXPECT_TRUE(d->getPfaSupported());
  EXPECT_TRUE(d->getPfaEnabled());
  attachOf(d).enclosureId = 2;
  // The whole text is compared, so a renamed, added or reordered attribute fails here. The
  // fingerprint is written in decimal, unlike the hexadecimal WWN, and the two slot numbers, which
  // this test never sets, show the largest 32-bit int.
  EXPECT_EQ(attributesOf(attachOf(d)),
            "rezStdDevType=0\nrezDevSubType=0\nrezNumBlocks=2097152\nrezBytesPerBlock=512\n"
            "rezMaxUsableBlocks=0\nrezNumUsableBlocks=2093056\nrezNegotiatedSpeedInMbps=320\n"
            "rezNegotiatedBusType=0\nrezDiskCacheSetting=3\nrezFingerprint=5764824127130326648\n"
            "rezIsBlinking=false\nrezRemovableMedia=false\nrezFailoverSpaceUsage=2\nrezStorageDeviceClass=0\n"
            "rezStorageDeviceUsage=1\nrezUnsupportedDeviceReason=0\nrezRawSlotNumber=5\nrezEnclNvsramIndex=6\n"
            "rezStorageDeviceType=1\nrezIsCandidateSpare=false\nrezTaskInProgress=false\nrezSharedBus=false\n"
            "rezAdapterManaged=false\nrezSmartMRIE=4\nrezSmartEnabled=true\nrezSmartPerf=false\n"
            "rezSmartTestError=true\nrezSmartDisableException=false\nrezSmartLogError=false\n"
            "rezSmartErrorCount=2\nrezSmartIntervalTimer=600\nrezSmartRCount=3\nrezEnclosureId=2\n"
            "rezSafteSlotNum=2147483647\nrezSlotNum=2147483647\npSesElement=null\n");
  // The attachment writes no XML element of its own; its attributes travel inside the drive's
  // element, as checked next.
  EXPECT_EQ(xmlOf([&](Writer* w) { attachOf(d).writeToXML(w); }), "");

  // The drive's element carries the attachment's attributes after its type.
  const std::string element = attributesOf(*d);
  EXPECT_NE(element.find("typeName=QelHardDrive\nattachmentType=QelPhysicalDeviceAttach\nrezStdDevType=0\n"),
            std::string::npos);
  EXPECT_NE(element.find("clusterState=0\ndisksetID=2147483647\n"), std::string::npos);
}

TEST_F(QelDeviceTest, SerialNumberFromTheSerialPage) {
  model().serial = "SN-4711";
  QelHardDrive* d = drive(scsi_, DeviceRecord());
  EXPECT_STREQ(d->getSerialNumber(), "SN-4711");
  // The count covers the whole log, so it also shows that opening the controller sent no INQUIRY.
  EXPECT_EQ(inquiriesSent(), 4u);  // page list twice, serial page twice
}

TEST_F(QelDeviceTest, FailedSerialQueryIsNotRepeated) {
  model().serialPage = false;
  DeviceRecord record;
  // Both drives are built from this record. The second is a new object with another id, so the
  // failure must be remembered by something other than the object itself.
  record.u64(PDA_FINGERPRINT, 0x5000C50012345678ull);
  QelHardDrive* first = drive(scsi_, record, 0);
  EXPECT_STREQ(first->getSerialNumber(), "");
  EXPECT_TRUE(QelAdapter::hadInquiryFailure(first));
  const size_t sent = inquiriesSent();
  // Half of the four commands that a successful query takes.
  EXPECT_EQ(sent, 2u);

  // The drive could answer now, so a repeated query would show up both in the command count and as
  // a serial number.
  model().serialPage = true;
  QelHardDrive* second = drive(scsi_, record, 1);
  EXPECT_EQ(inquiriesSent(), sent);
  EXPECT_STREQ(second->getSerialNumber(), "");
}

TEST_F(QelDeviceTest, FailingPageReadsPutTheDriveOnTheList) {
  // The first read of the page list fails at the controller.
  model().outcomes.push_back(SimScsiOutcome{0, 4, 2, {}});
  DeviceRecord record;
  record.u64(PDA_FINGERPRINT, 0x1234ull);
  // No getter runs before the count is taken, so the command is sent while the attachment is being
  // constructed.
  QelHardDrive* d = drive(scsi_, record, 0);
  EXPECT_TRUE(QelAdapter::hadInquiryFailure(d));
  // One failed read ends the query; neither the page list nor the serial page is asked for after
  // it.
  EXPECT_EQ(inquiriesSent(), 1u);
}

TEST_F(QelDeviceTest, SerialNumberFromTheRecordWhenTheControllerReportsIt) {
  // Must come before drive(), because the serial number is settled while the attachment is
  // constructed. The fixture clears this bit.
  setCapability(kCapSerialInRecord, true);
  DeviceRecord record;
  record.text(PDA_SERIAL, "REC-SERIAL-0001     ");
  QelHardDrive* d = drive(scsi_, record);
  EXPECT_STREQ(d->getSerialNumber(), "REC-SERIAL-0001");
  EXPECT_EQ(inquiriesSent(), 0u);
}

TEST_F(QelDeviceTest, WoxDrivesKeepSerialAndFruInTheStandardInquiry) {
  model().vendor = "WOX";
  // The tail starts at byte 36 of the reply, so index 78 is byte 114, and 90 bytes reach exactly
  // to the end of the FRU field at byte 125.
  std::vector<uint8_t> tail(90, ' ');
  memcpy(tail.data(), "WX123456", 8);           // bytes 36-43
  memcpy(tail.data() + 78, "FRU-00042   ", 12);  // bytes 114-125
  model().inquiryTail = tail;
  DeviceRecord record;
  record.text(PDA_VENDOR, "WOX     ");
  QelHardDrive* d = drive(scsi_, record, 0);
  EXPECT_STREQ(d->getSerialNumber(), "WX123456");
  EXPECT_STREQ(d->getFruNumber(), "FRU-00042");

  // One control character, at byte 117, makes the whole FRU number empty instead of being
  // replaced, and leaves the serial number alone.
  model().inquiryTail[78 + 3] = 0x07;
  QelHardDrive* dirty = drive(scsi_, record, 1);
  EXPECT_STREQ(dirty->getFruNumber(), "");
  EXPECT_STREQ(dirty->getSerialNumber(), "WX123456");

  // A reply that ends before the fields leaves them empty.
  model().inquiryTail.clear();
  QelHardDrive* shortReply = drive(scsi_, record, 2);
  EXPECT_STREQ(shortReply->getFruNumber(), "");
  EXPECT_STREQ(shortReply->getSerialNumber(), "");
}

TEST_F(QelDeviceTest, SasDrivesGetTheirPhys) {
  std::array<uint8_t, 48> phy{};
  phy[4] = 0x10;
  const uint8_t address[] = {0x50, 0x00, 0x0D, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  memcpy(phy.data() + 8, address, 8);
  std::array<uint8_t, 48> second = phy;
  second[1] = 1;
  // Byte 15 is the last of the eight address bytes, so the second PHY's address ends in 5F instead
  // of 5E.
  second[15] = 0x5F;
  struct Case {
    std::vector<std::array<uint8_t, 48>> phys;
    size_t children;
  };
  for (const Case& c : {Case{{phy, second}, 2}, Case{{phy}, 1}}) {
    SCOPED_TRACE(c.children);
    // The controller reports the PHYs of its cached device configuration,
    // read when it is opened.
    model(2).enabled = true;
    model(2).sasPhys = c.phys;
    std::unique_ptr<QelAdapter> controller = make(0);
    auto* channel = new SASChannel(controller.get(), 1, EnumSpeed(400));
    controller->addChild(channel);
    DeviceRecord record;
    record.at(1, 2);
    // Built by hand because the fixture's drive() ties drives to adapter_, which was opened before
    // these PHYs were set.
    auto* d = new QelHardDrive(controller.get(), channel, 2, 0);
    channel->addChild(d);
    auto* attach = new QelPhysicalDeviceAttach(channel, d, &record.info, nullptr);
    ASSERT_EQ(d->getSASPhyCount(), c.children);
    EXPECT_STREQ(d->getSASPhy(0)->getSASaddress(), "50000D1A2B3C4D5E");
    EXPECT_TRUE(d->getSASPhy(0)->isInstanceOf("QelSASPhy"));
    // The address bytes are kept in reply order, so on a little-endian host the first byte, 0x50,
    // is the lowest of the number.
    EXPECT_EQ(attach->sasAddress1, 0x5E4D3C2B1A0D0050ull);
    if (c.children == 2) {
      EXPECT_STREQ(d->getSASPhy(1)->getSASaddress(), "50000D1A2B3C4D5F");
    }
    // A refresh must not add the PHYs again; the child count below allows for PHYs and chunks and
    // nothing else.
    attach->setRezInfo(&record.info, nullptr);
    EXPECT_EQ(d->getSASPhyCount(), c.children);
    EXPECT_EQ(d->children.size(), c.children + d->getChunkVector().size());
    // The tree's owner deletes the nodes below the root, so this has to run before the controller
    // goes out of scope.
    controller->deleteAllChildren();
  }
}

}  // namespace
}  // namespace qeltest
