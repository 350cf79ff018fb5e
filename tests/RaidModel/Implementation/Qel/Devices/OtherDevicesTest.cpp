// Optical, tape and other devices: identity, attributes and the attachment's
// pass-through and identify.

#include "tests/RaidModel/Implementation/Qel/Devices/QelDeviceFixture.h"

#include "RaidLib/Util/SCSICommand.h"
#include "RaidModel/Implementation/Qel/Devices/QelShownDevice.h"

namespace qeltest {
namespace {

// Builds one device of each class without an attachment. Identify and pass-through must both
// return -2, and the classes differ in the wording they log.
TEST_F(QelDeviceTest, OtherDevicesWithoutAnAttachment) {
  struct Case {
    PhysicalDevice* device;
    const char* name;
    const char* missing;
  };
  auto* cd = new QelCDROMDrive(adapter_.get(), scsi_, 4);
  auto* tape = new QelTapeDrive(adapter_.get(), scsi_, 5);
  auto* other = new QelOtherDevice(adapter_.get(), scsi_, 6, EnumPhysicalDeviceType(10));
  // The casts give the braced list one element type; three different pointer types would not
  // deduce.
  for (PhysicalDevice* d : {static_cast<PhysicalDevice*>(cd), static_cast<PhysicalDevice*>(tape),
                            static_cast<PhysicalDevice*>(other)}) {
    scsi_->addChild(d);
  }
  const Case cases[] = {{cd, "QelCDROMDrive", "pAttach==NULL"},
                        {tape, "QelTapeDrive", "TapeDrive object had no attachment"},
                        {other, "QelOtherDevice", "OtherDevice object had no attachment"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(c.device->typeName(), c.name);
    EXPECT_TRUE(c.device->isInstanceOf(c.name) && c.device->isInstanceOf("PhysicalDevice"));
    // Taken before both refused calls, so the expected line may come from either of them, but not
    // from an earlier device.
    const size_t before = errorLog().size();
    EXPECT_EQ(c.device->identifyDevice(true).getReturn(), -2);
    SCSICommand command;
    EXPECT_EQ(c.device->scsiPassThruCommand(command).getReturn(), -2);
    EXPECT_NE(errorLog().find(std::string("*** Bad Parameter: ") + c.missing + ", paramValue=0 ***", before),
              std::string::npos);
    const std::string attributes = attributesOf(*c.device);
    EXPECT_NE(attributes.find("scsiID=0\nscsiLUN=0\nscsiDeviceType=0\n"), std::string::npos) << attributes;
  }
}

TEST_F(QelDeviceTest, OtherDevicesPassCommandsThroughTheirAttachment) {
  auto* tape = new QelTapeDrive(adapter_.get(), scsi_, 0);
  scsi_->addChild(tape);
  DeviceRecord record;
  record.u32(PDA_STANDARD_INFO, 1);
  // The new object is not kept here: constructing it links it to the tape, whose type and commands
  // then go through it. The 1 in PDA_STANDARD_INFO becomes device type 1.
  new QelPhysicalDeviceAttach(scsi_, tape, &record.info, nullptr);
  EXPECT_EQ(tape->getDeviceType(), 1);
  SCSICommand inquiry;
  inquiry.initInquiry(0);
  EXPECT_EQ(tape->scsiPassThruCommand(inquiry).getReturn(), 0);
  // Standard INQUIRY data holds the product name from byte 16, after the eight-byte vendor name at
  // byte 8.
  EXPECT_EQ(memcmp(inquiry.readData.CPtr() + 16, "SIM-DRIVE-1", 11), 0);
  // Outside any enclosure slot the controller itself blinks it.
  EXPECT_EQ(tape->identifyDevice(true).getReturn(), 0);
  EXPECT_EQ(tape->identifyDevice(false).getReturn(), 0);

  // A type code the object model does not name becomes type 10.
  auto* other = new QelOtherDevice(adapter_.get(), scsi_, 7, EnumPhysicalDeviceType(11));
  scsi_->addChild(other);
  // Reuses the tape's record with a new type and address. Both the constructor argument above and
  // this record say 11, yet the device must report 10.
  record.u32(PDA_STANDARD_INFO, 11).at(0, 7);
  new QelPhysicalDeviceAttach(scsi_, other, &record.info, nullptr);
  EXPECT_EQ(other->getDeviceType(), 10);
}

}  // namespace
}  // namespace qeltest
