/*
 * Tests HardDrive on its own, without a working controller: starting values, the full and user
 * attribute sets, reading from XML, copying, comparing and progress. Nodes are built on a
 * placeholder controller address, which is stored but must not be called through. Copy
 * construction, assignment and comparison each cover a different set of fields, and the tests pin
 * down which. ProgressDrive replaces a single virtual method to steer the base class's collecting
 * overload.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/RaidModel/Interface/DeviceXml.h"
#include "RaidLib/Util/Progress.h"
#include "RaidLib/Util/ProgressCollection.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Channels/SASChannel.h"
#include "RaidModel/Interface/Channels/SASPhy.h"

using namespace STORLIB_NS;
using testsupport::kAdapter;
using testsupport::attributesOf;
using testsupport::XmlDoc;

namespace {


// The size of 2000 and the device number 3 are the values that the copy and attribute tests look
// for.
HardDrive sampleDrive(Channel* channel) {
  return HardDrive(kAdapter, channel, 3, 2000, DEVICE_STATE_1, "V", "M", "S", "F", true,
                   static_cast<EnumHardDriveCacheMode>(1), true, false, true, "R", true);
}

// Answers every progress request with the given code.
class ProgressDrive : public HardDrive {
 public:
  // Overriding one getProgress overload hides the inherited ones, so the using line below is
  // needed to call the version that takes a ProgressCollection.
  explicit ProgressDrive(int code) : code_(code) {}
  using HardDrive::getProgress;
  // The collecting overload in HardDrive calls this one, so the code given here decides whether a
  // record is added.
  Ret getProgress(Progress&) override { return Ret(code_); }

 private:
  int code_;
};

}  // namespace

TEST(HardDrive, InitialValues) {
  HardDrive drive;
  EXPECT_EQ(drive.getSize(), 0u);
  EXPECT_EQ(drive.getWriteCacheEnable(), 4);
  EXPECT_EQ(drive.getSpareType(), SPARE_TYPE_NONE);
  EXPECT_EQ(drive.getEnclosureID(), STORID_UNSET);
  EXPECT_EQ(drive.getSlotID(), STORID_UNSET);
  // The device number starts at 0, while the enclosure and slot numbers start as unset.
  EXPECT_EQ(drive.getDeviceID(), 0u);
  EXPECT_EQ(drive.getImageBuffer()->Size(), 0u);
  EXPECT_EQ(drive.getChunk(0), nullptr);
  EXPECT_EQ(drive.getAssignedLogicalDrive(0), nullptr);
  EXPECT_EQ(drive.getFreeSpace().getExtents().size(), 1u);
}

TEST(HardDrive, WritesFullAndUserAttributeSets) {
  SASChannel channel(kAdapter, 1, SPEED_UNSET);
  HardDrive drive = sampleDrive(&channel);
  drive.setConnectorIDVec(2);
  // A negative connector number is stored like any other and shows up as "2,-1" in the text.
  drive.setConnectorIDVec(-1);
  char* text = nullptr;
  XMLWriter writer(&text);
  // The qualified call skips HardDrive's own writeTo and yields just the base class's attributes.
  // The expectation below can then spell out what HardDrive adds and where it adds it.
  drive.PhysicalDevice::writeTo(&writer);
  const std::string device = text;
  EXPECT_EQ(attributesOf(drive),
            device +
                " size=\"2000\" pfaError=\"true\" pfaSupported=\"true\" pfaEnabled=\"false\" writeCacheEnable=\"1\""
                " writeCacheEnableSupported=\"true\" selfTestSupported=\"false\" OSPartition=\"true\" spareType=\"0\""
                " jbod=\"false\" rawDevice=\"false\" connectorIDVec=\"2,-1\" enclosureID=\"2147483647\""
                " slotID=\"2147483647\" multiLUNDevice=\"false\" numberOfLuns=\"0\" temperatureIsSupported=\"false\""
                " recentTemperature=\"0\"");
  // Enclosure and slot are missing here because both are unset; the full set writes them as
  // 2147483647 all the same.
  EXPECT_EQ(attributesOf(drive, true),
            " typeName=\"HardDrive\" deviceID=\"3\" deviceType=\"0\" state=\"1\" size=\"2000\" writeCacheEnable=\"1\""
            " writeCacheEnableSupported=\"true\" spareType=\"0\" jbod=\"false\" rawDevice=\"false\"");
  // Once set, both numbers also enter the user configuration.
  drive.setEnclosureID(1);
  drive.setSlotID(4);
  EXPECT_NE(attributesOf(drive, true).find(" enclosureID=\"1\" slotID=\"4\""), std::string::npos);
}

TEST(HardDrive, ReadBackOfTheFullSet) {
  SASChannel channel(kAdapter, 1, SPEED_UNSET);
  HardDrive drive = sampleDrive(&channel);
  XmlDoc doc("<HardDrive" + attributesOf(drive) + "/>");
  HardDrive back(kAdapter, &channel, doc.parser);
  // Equality covers only some of the fields, so the attribute texts are compared as well at the
  // end.
  EXPECT_TRUE(back == drive);
  EXPECT_EQ(back.getEnclosureID(), STORID_UNSET);  // 2147483647 reads back as unset
  EXPECT_TRUE(back.getPfaSupported());
  EXPECT_EQ(attributesOf(back), attributesOf(drive));
}

TEST(HardDrive, ReadsTheAttributesTheControllerFamilyWrites) {
  XmlDoc doc(
      "<HardDrive deviceID=\"4\" size=\"1e3\" isCandidateSpare=\"True\" taskInProgress=\"true\" nonSpinning=\"1\""
      " VandrellCapable=\"t\" maxUsableBlocks=\"77\" blockSize=\"512\" spareType=\"-3\" slotID=\"9\">"
      "<SASPhy phyID=\"1\"/></HardDrive>");
  HardDrive drive(kAdapter, nullptr, doc.parser);
  // The size is accepted in exponent form: "1e3" gives 1000.
  EXPECT_EQ(drive.getSize(), 1000u);
  EXPECT_FALSE(drive.isCandidateSpare);  // only the exact text "true"
  EXPECT_TRUE(drive.taskInProgress);
  // These flags are read more loosely than isCandidateSpare: "1" and "t" both count as true.
  EXPECT_TRUE(drive.nonSpinning);
  EXPECT_TRUE(drive.VandrellCapable);
  EXPECT_EQ(drive.getMaxUsableBlocks(), 77u);
  EXPECT_EQ(drive.blockSize, 512u);
  EXPECT_EQ(drive.getSpareType(), -3);
  EXPECT_EQ(drive.getSlotID(), 9u);
  EXPECT_EQ(drive.getWriteCacheEnable(), 4);  // absent: the constructor's value
  ASSERT_EQ(drive.getSASPhyCount(), 1u);
  // The PHY element names no device, so the number 4 comes from the drive that read it.
  EXPECT_EQ(drive.getSASPhy(0)->getAddr2().deviceID, 4u);
  drive.deleteAllChildren();
}

TEST(HardDrive, CopiesTakeTheDriveValuesButNoLinks) {
  SASChannel channel(kAdapter, 1, SPEED_UNSET);
  HardDrive source = sampleDrive(&channel);
  source.setMaxSpeed(static_cast<EnumSpeed>(3));
  source.setEnclosureID(2);
  source.taskInProgress = true;
  source.maxUsableBlocks = 5;
  source.numberOfLuns = 2;
  // Set directly as numbers, without any logical drive behind them, to see which kind of copy
  // carries the list over.
  source.assignedTo = {1, 3};
  source.setConnectorIDVec(4);
  source.addChild(new SASPhy());

  SASChannel otherChannel(kAdapter, 2, SPEED_UNSET);
  const HardDrive copy(source);
  // This constructor takes the drive values from source but the controller and channel from its
  // own arguments.
  const HardDrive moved(nullptr, &otherChannel, source);
  // Both ways of copying must agree: size, enclosure, LUN count and assignment numbers are taken
  // over, while running state, maximum speed, PHYs and connector numbers start afresh.
  for (const HardDrive* d : {&copy, &moved}) {
    EXPECT_EQ(d->getSize(), 2000u);
    EXPECT_EQ(d->getEnclosureID(), 2u);
    EXPECT_EQ(d->numberOfLuns, 2u);
    EXPECT_EQ(d->getAssignedTo(), (std::vector<int32_t>{1, 3}));
    EXPECT_FALSE(d->taskInProgress);
    EXPECT_EQ(d->getMaxUsableBlocks(), 0u);
    EXPECT_EQ(d->getMaxSpeed(), SPEED_UNSET);
    EXPECT_EQ(d->getSASPhyCount(), 0u);
    EXPECT_TRUE(d->connectorIDVec.empty());
    EXPECT_EQ(d->getDeviceID(), 3u);
  }
  EXPECT_EQ(copy.getChannel(), &channel);
  EXPECT_EQ(moved.getChannel(), &otherChannel);
  EXPECT_EQ(moved.getAdapter(), nullptr);

  HardDrive target;
  target.numberOfLuns = 9;
  target = source;
  EXPECT_EQ(target.getEnclosureID(), 2u);
  EXPECT_EQ(target.numberOfLuns, 9u);  // not among the assigned values
  // Assignment is narrower than copy construction: the numbers 1 and 3 do not arrive.
  EXPECT_TRUE(target.getAssignedTo().empty());
  // The drives compare equal although their LUN counts are 9 and 2, so equality ignores that field
  // as well as the assignment list. Size does count, as the next step shows.
  EXPECT_TRUE(target == source);
  target.size = 1;
  EXPECT_TRUE(target != source);
  // The PHY belongs to source alone, as no copy took it, so it is released once.
  source.deleteAllChildren();
}

TEST(HardDrive, ProgressIsCollectedOnlyOnSuccess) {
  ProgressCollection progress;
  ProgressDrive failing(RETURN_NOT_SUPPORTED);
  // The code from the single-record overload is passed on unchanged, and the collection stays
  // empty.
  EXPECT_EQ(failing.getProgress(progress).getReturn(), RETURN_NOT_SUPPORTED);
  EXPECT_EQ(progress.records.size(), 0u);
  ProgressDrive working(0);
  EXPECT_EQ(working.getProgress(progress).getReturn(), 0);
  EXPECT_EQ(progress.records.size(), 1u);

  HardDrive plain;
  // A plain drive has no controller-specific code behind it, so each of these operations reports
  // that it is not supported.
  EXPECT_EQ(plain.getProgress(progress).getReturn(), RETURN_NOT_SUPPORTED);
  EXPECT_EQ(plain.spin(true).getReturn(), RETURN_NOT_SUPPORTED);
  EXPECT_EQ(plain.createJBOD().getReturn(), RETURN_NOT_SUPPORTED);
  EXPECT_EQ(plain.getPfaWarn(), 0);
  // The refused createJBOD call must leave the flag as it was.
  EXPECT_FALSE(plain.jbod);
}
