// SCSI and ATA pass-through of a device and its identify light.

#include "tests/RaidModel/Implementation/Qel/Devices/QelDeviceFixture.h"

#include "RaidLib/Util/SATACommand.h"
#include "RaidLib/Util/SCSICommand.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SESElement.h"

namespace qeltest {
namespace {

// Gives each test one attached drive on a simulated disk. The SCSI log is cleared after the drive
// is built, so a test that requires an empty log sees only its own commands.
class PassThroughTest : public QelDeviceTest {
 protected:
  PassThroughTest() : QelDeviceTest(true) {
    model().serial = "SN1";
    d_ = drive(scsi_, DeviceRecord());
    sim_.scsi().log.clear();
  }
  // The error log written since the last call.
  std::string newErrors() {
    std::string all = errorLog();
    // Returns the text past the mark, then moves the mark: with 100 characters seen and 140 in the
    // log, the last 40 come back. The min keeps substr from throwing if the log is ever shorter
    // than the mark, giving an empty string instead.
    std::string fresh = all.substr(std::min(seen_, all.size()));
    seen_ = all.size();
    return fresh;
  }
  QelHardDrive* d_ = nullptr;
  size_t seen_ = 0;
};

// Each row queues one simulated outcome, sends an INQUIRY and checks both the return code and
// whether the failure dump was written.
TEST_F(PassThroughTest, ResultsByApiRequestAndScsiStatus) {
  struct Case {
    uint32_t firmwareStatus, srb, scsi;
    int code;
    const char* firstDumpLine;  // null: no dump
  };
  // The SCSI status does not decide alone: 8 succeeds with request status 0x23 but fails with 6,
  // and 6 itself succeeds with SCSI status 2. In the last row the firmware refuses the call, so
  // the result is 6 and the dump shows request status 0, not the queued 1.
  const Case cases[] = {
      {0, 1, 0, 0, nullptr},
      {0, 0x12, 0, 0, nullptr},
      {0, 0x23, 8, 0, nullptr},
      {0, 4, 0, -10, "Scsi Status : 0, srb status : 4, senseKey : 0"},
      {0, 6, 2, 0, nullptr},
      {0, 6, 8, -10, "Scsi Status : 8, srb status : 6, senseKey : 0"},
      {3, 1, 0, 6, "Scsi Status : 0, srb status : 0, senseKey : 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.srb) + "/" + std::to_string(c.scsi));
    model().outcomes.push_back(SimScsiOutcome{c.firmwareStatus, c.srb, c.scsi, {}});
    // Drops what earlier rows logged, so that finding no dump below says something about this row.
    newErrors();
    SCSICommand inquiry;
    inquiry.initInquiry(0);
    Ret ret = d_->scsiPassThruCommand(inquiry);
    EXPECT_EQ(ret.getReturn(), c.code);
    const std::string log = newErrors();
    if (c.firstDumpLine == nullptr) {
      EXPECT_EQ(log.find("Scsi Status"), std::string::npos);
      continue;
    }
    EXPECT_NE(log.find(c.firstDumpLine), std::string::npos) << log;
    EXPECT_NE(log.find("Adapter: 0,  Bus: 0,  ID: 0"), std::string::npos);
    // The six bytes are the INQUIRY itself: opcode 0x12 and an allocation length of 0xff, 255
    // bytes.
    EXPECT_NE(log.find("CDB: 12 00 00 00 ff 00"), std::string::npos);
    if (c.code == 6) {
      EXPECT_NE(ret.getAPIReturn(), 0);
      EXPECT_NE(log.find("RezSendScsiCommand()"), std::string::npos);
    }
  }
  // An outcome left in the queue would mean that some command was answered without reaching the
  // simulated drive.
  EXPECT_TRUE(model().outcomes.empty());
}

TEST_F(PassThroughTest, AnsweredInquiryFillsTheData) {
  SCSICommand inquiry;
  inquiry.initInquiry(0);
  Ret ret = d_->scsiPassThruCommand(inquiry);
  ASSERT_EQ(ret.getReturn(), 0);
  EXPECT_EQ(memcmp(inquiry.readData.CPtr() + 8, "SIMDISK ", 8), 0);
  // The status differs from 1, yet the call returned 0, as in the 0x12 row of the table above.
  EXPECT_EQ(inquiry.getSrbStatus(), 0x12u);  // fewer bytes than asked for
}

// The 70000 bytes exceed the limit of 65536, so the call must fail before anything is sent. The
// Ret carries the limit in its unsigned value, and the log line names both numbers.
TEST_F(PassThroughTest, TooLongForTheControllerIsNotSent) {
  SCSICommand command;
  command.cdb = Buffer(10);
  command.cdb.Ptr()[0] = 0x3B;
  command.direction = EnumDirection(1);
  // The CDB gets no length of its own here; the size that is checked comes from this buffer.
  command.writeData = Buffer(70000);
  Ret ret = d_->scsiPassThruCommand(command);
  EXPECT_EQ(ret.getReturn(), -5);
  EXPECT_EQ(ret.getAPIReturn(), 730);
  EXPECT_EQ(ret.getUnsignedReturn(), 65536u);
  EXPECT_TRUE(sim_.scsi().log.empty());
  const std::string log = newErrors();
  EXPECT_NE(log.find("dataLength: 70000\tgetMaxPassthroughBufferSize(): 65536"), std::string::npos);
}

// Each row fails with sense data, so the whole dump is written: status line, CDB, raw sense bytes
// and their decoded fields.
TEST_F(PassThroughTest, DumpShowsTheCdbBySizeAndTheSenseWithinItsBuffer) {
  struct Case {
    unsigned long cdbLength;
    const char* cdbLine;  // null: no CDB line
  };
  // Commands of 6, 10 and 16 bytes are printed in full; a length of 4 gets no CDB line at all.
  const Case cases[] = {
      {4, nullptr},
      {6, "CDB: a0 01 02 03 04 05\n"},
      {10, "CDB: a0 01 02 03 04 05 06 07 08 09\n"},
      {16, "CDB: a0 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cdbLength);
    // Fixed-format sense: byte 0 is the error code, byte 2 the sense key, byte 12 the ASC, and
    // bytes 15 to 17 the key-specific field. The 80 00 02 set here is therefore decoded as
    // 0x800002.
    std::vector<uint8_t> sense(18, 0);
    sense[0] = 0x70;
    sense[2] = 0x05;
    sense[12] = 0x24;
    sense[15] = 0x80;
    sense[17] = 0x02;
    model().outcomes.push_back(SimScsiOutcome{0, 4, 2, sense});
    SCSICommand command;
    command.cdb = Buffer(c.cdbLength);
    // Each byte holds its own index, so a dropped or shifted byte would show in the line. The
    // opcode is 0xA0 at every length, so the dump's choice can only follow the length.
    for (unsigned long i = 0; i < c.cdbLength; ++i) command.cdb.Ptr()[i] = static_cast<unsigned char>(i);
    command.cdb.Ptr()[0] = 0xA0;
    command.direction = EnumDirection(5);
    // Two bytes more than the 18 the drive returns; the dump covers the whole buffer and ends in
    // two zero bytes.
    command.senseData = Buffer(20);
    newErrors();
    EXPECT_EQ(d_->scsiPassThruCommand(command).getReturn(), -10);
    const std::string log = newErrors();
    EXPECT_NE(log.find("Scsi Status : 2, srb status : 4, senseKey : 5"), std::string::npos) << log;
    EXPECT_EQ(log.find("CDB:") == std::string::npos, c.cdbLine == nullptr);
    if (c.cdbLine != nullptr) {
      EXPECT_NE(log.find(c.cdbLine), std::string::npos) << log;
    }
    EXPECT_NE(log.find("Sense Data Size = 20"), std::string::npos);
    // Twenty bytes dumped, not twenty-three.
    EXPECT_NE(log.find("Sense Data: 70 00 05 00 00 00 00 00 00 00 00 00 24 00 00 80 00 02 00 00\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Request Sense: ErrorCode=0x70, SenseKey=0x05, ASC=0x24, ASCQ=0x00, fruCode=0x00, "
                       "SenseKeySpecific=0x800002"),
              std::string::npos);
  }
}

// Clears the attachment's channel and then its device, calling the pass-through directly each
// time. Both refusals give -2, so the log text tells them apart.
TEST_F(PassThroughTest, MissingDeviceOrChannel) {
  QelPhysicalDeviceAttach& attach = attachOf(d_);
  SCSICommand inquiry;
  inquiry.initInquiry(0);
  Ret ret;
  Channel* channel = attach.channel;
  attach.channel = nullptr;
  attach.doScsiPassThru(inquiry, ret);
  EXPECT_EQ(ret.getReturn(), -2);
  EXPECT_NE(newErrors().find("pChannel==NULL"), std::string::npos);
  // Put back before the device is cleared, so the second refusal can only concern the device.
  attach.channel = channel;
  attach.device = nullptr;
  SATACommand ata;
  attach.doSataPassThru(ata, ret);
  EXPECT_EQ(ret.getReturn(), -2);
  EXPECT_NE(newErrors().find("pDevice==NULL"), std::string::npos);
  attach.device = d_;
}

TEST_F(PassThroughTest, AtaReadsShorterThanAskedFail) {
  model().sata = true;
  model().identify.assign(512, 0);
  // A marker in word 80 of the IDENTIFY data. It lies within the first 256 bytes, so the short
  // transfer delivers it too.
  model().identify[160] = 0xFE;
  model().identify[161] = 0x01;
  struct Case {
    size_t identifySize;
    int code;
    unsigned int delivered;
  };
  // A drive that gives all 512 bytes succeeds (the controller's reply is 16
  // bytes longer than the request and still arrives whole); one that gives
  // less fails with the count it delivered.
  for (const Case& c : {Case{512, 0, 0}, Case{256, -5, 256}}) {
    SCOPED_TRACE(c.identifySize);
    model().identify.resize(c.identifySize);
    SATACommand identify;
    // 0xEC is the ATA IDENTIFY DEVICE command, which answers with 512 bytes.
    identify.registers[6] = 0xEC;
    identify.dataDirection = 0;
    identify.protocol = 4;
    identify.lengthSetting = 2;
    identify.readData = Buffer(512);
    Ret ret;
    attachOf(d_).doSataPassThru(identify, ret);
    EXPECT_EQ(ret.getReturn(), c.code);
    EXPECT_EQ(ret.getAPIReturn(), c.code == 0 ? 0 : 5);
    // The count is reported only for the short read: 256 there, but 0 rather than 512 after a full
    // one.
    EXPECT_EQ(ret.getUnsignedReturn(), c.delivered);
    // The bytes that did arrive are copied out even when the call fails.
    EXPECT_EQ(identify.readData.getByte(160), 0xFE);
  }
}

// Runs on the plain fixture, while PassThroughTest passes true to its base. The IDENTIFY command
// that works there is refused here with -1, with 31 as the signed value.
TEST_F(QelDeviceTest, AtaCommandsNeedTheControllersLargeTransfers) {
  model().sata = true;
  QelHardDrive* d = drive(scsi_, DeviceRecord());
  SATACommand identify;
  identify.registers[6] = 0xEC;
  identify.dataDirection = 0;
  identify.readData = Buffer(512);
  Ret ret;
  attachOf(d).doSataPassThru(identify, ret);
  EXPECT_EQ(ret.getReturn(), -1);
  EXPECT_EQ(ret.getSignedReturn(), 31);
  EXPECT_NE(errorLog().find("*** Not Supported: RezSendATACommand, value=31 ***"), std::string::npos);
}

TEST_F(PassThroughTest, WriteCacheSettingFromTheCachingPage) {
  for (bool on : {true, false}) {
    model().writeCacheEnabled = on;
    EXPECT_EQ(d_->GetWriteCacheSetting().getReturn(), 0);
    // The value is inverted: 0 stands for an enabled cache and 1 for a disabled one.
    EXPECT_EQ(d_->getWriteCacheEnable(), on ? 0 : 1);
  }
  // A drive whose cache cannot be controlled is not asked.
  d_->writeCacheEnableSupported = false;
  // The loop above has already sent commands, so the log must be emptied before its emptiness can
  // prove anything.
  sim_.scsi().log.clear();
  EXPECT_EQ(d_->GetWriteCacheSetting().getReturn(), 0);
  EXPECT_TRUE(sim_.scsi().log.empty());
}

// The simulated enclosure has slots 0 to 3. Setting the enclosure id and slot on the attachment by
// hand ties the drive to slot 2, whose light must follow the calls.
TEST_F(PassThroughTest, IdentifyThroughTheSafteSlot) {
  SimEnclosure safte;
  safte.ses2 = false;
  safte.slots = {0, 1, 2, 3};
  sim_.controller(0).spec().firmware.enclosures.list = {safte};
  QelPhysicalDeviceAttach& attach = attachOf(d_);
  attach.enclosureId = 0;
  attach.safteSlotNum = 2;
  EXPECT_EQ(d_->identifyDevice(true).getReturn(), 0);
  EXPECT_TRUE(sim_.controller(0).spec().firmware.enclosures.list[0].slotIdentify[2]);
  EXPECT_EQ(d_->identifyDevice(false).getReturn(), 0);
  EXPECT_FALSE(sim_.controller(0).spec().firmware.enclosures.list[0].slotIdentify[2]);

  // Slot 9 does not exist in this enclosure, so the request must come back as a failure.
  attach.safteSlotNum = 9;
  Ret ret = d_->identifyDevice(true);
  EXPECT_EQ(ret.getReturn(), -5);
}

// An enclosure device that records the element it is asked to switch.
class RecordingEnclosure : public SES2EnclosureDevice {
 public:
  using SES2EnclosureDevice::SES2EnclosureDevice;
  // The default Ret reads as success, so identifyDevice can return 0. Keeping the element's
  // address lets the test check that the very same object was passed.
  Ret blinkElement(bool on, SESElement& element) override {
    calls.push_back({on, &element});
    return Ret();
  }
  std::vector<std::pair<bool, SESElement*>> calls;
};

TEST_F(PassThroughTest, IdentifyPrefersTheSesElementOverTheSafteSlot) {
  // The constructor takes non-const char pointers, so string literals need the casts.
  auto* enclosure = new RecordingEnclosure(adapter_.get(), scsi_, 14, const_cast<char*>(""), const_cast<char*>(""),
                                           const_cast<char*>(""), const_cast<char*>(""), EnumPhysicalDeviceState(1),
                                           const_cast<char*>(""));
  scsi_->addChild(enclosure);
  auto* element = new SESElement();
  enclosure->addChild(element);
  QelPhysicalDeviceAttach& attach = attachOf(d_);
  // Both routes are set, the slot and the element. The one call recorded by the enclosure shows
  // that the element was chosen.
  attach.enclosureId = 0;
  attach.safteSlotNum = 1;
  attach.sesElement = element;
  EXPECT_EQ(d_->identifyDevice(true).getReturn(), 0);
  ASSERT_EQ(enclosure->calls.size(), 1u);
  EXPECT_TRUE(enclosure->calls[0].first);
  EXPECT_EQ(enclosure->calls[0].second, element);
}

// A controller whose firmware blinks drives: the light follows the calls; a
// device the controller does not know is refused with the call's line.
TEST_F(PassThroughTest, IdentifyOutsideAnEnclosureBlinksThroughTheController) {
  constexpr uint32_t kFirmwareBlinkBit = 1u << 18;
  sim_.controller(0).spec().identity.supplementFeatures |= kFirmwareBlinkBit;
  // A second adapter is made after the feature bit is set, since adapter_ was built without it.
  // The attachment is then pointed at the new one.
  std::unique_ptr<QelAdapter> blinking = make(0);
  QelPhysicalDeviceAttach& attach = attachOf(d_);
  attach.adapter = blinking.get();
  SimDrive& simDrive = sim_.controller(0).spec().drives.at(0);
  EXPECT_EQ(d_->identifyDevice(true).getReturn(), 0) << newErrors();
  EXPECT_TRUE(simDrive.operations.identifyLight);
  EXPECT_EQ(d_->identifyDevice(false).getReturn(), 0) << newErrors();
  EXPECT_FALSE(simDrive.operations.identifyLight);

  // The object tree gets a drive at device 9, an address the simulated controller does not hold,
  // so the blink request reaches the controller and is refused.
  QelHardDrive* missing = drive(scsi_, DeviceRecord().at(0, 9), 9);
  attachOf(missing).adapter = blinking.get();
  const Ret ret = missing->identifyDevice(true);
  EXPECT_EQ(ret.getReturn(), -5);
  EXPECT_NE(newErrors().find("RezStorageDevice2(x,x,REZ_SDO_BLINK_DRIVE,x,x) rezStatus="), std::string::npos);
  // The second adapter is destroyed when this test ends, so both attachments go back to the
  // fixture's adapter and keep no dangling pointer.
  attach.adapter = adapter_.get();
  attachOf(missing).adapter = adapter_.get();
}

// With neither a SES element nor a slot set, identify falls back to the controller, which it
// reaches through the attachment's adapter. With that pointer null the call ends in -2.
TEST_F(PassThroughTest, IdentifyOutsideAnEnclosureNeedsTheController) {
  QelPhysicalDeviceAttach& attach = attachOf(d_);
  attach.adapter = nullptr;
  Ret ret = d_->identifyDevice(true);
  EXPECT_EQ(ret.getReturn(), -2);
  EXPECT_NE(newErrors().find("pQelAdapter==NULL"), std::string::npos);
}

}  // namespace
}  // namespace qeltest
