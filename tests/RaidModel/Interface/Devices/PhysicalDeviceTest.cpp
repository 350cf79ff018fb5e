/*
 * Checks the device classes through their public calls: names and starting values, the XML
 * attributes they write, reading those back, the WWN text, copying, comparing and the location
 * text. Devices are either built in memory or read by a parser running over literal XML or over
 * text another device has just written, which holds writer and reader to the same attribute names.
 * The value 0x7fffffff, 2147483647 in the XML, marks a port or slot that is not set. PHY children
 * live on the heap and are given back with deleteAllChildren() before a test ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/RaidModel/Interface/DeviceXml.h"
#include "RaidModel/Interface/Devices/CDROMDrive.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Devices/OtherDevice.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"
#include "RaidModel/Interface/Channels/SASChannel.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "RaidModel/Interface/Devices/TapeDrive.h"

using namespace STORLIB_NS;
using testsupport::kAdapter;
using testsupport::attributesOf;
using testsupport::XmlDoc;

namespace {


// getlocation() hands back a new[] array that the caller must free, hence the char[] form of
// unique_ptr. The text is copied into the returned string before the array goes.
std::string location(PhysicalDevice& device, Adapter* adapter) {
  std::unique_ptr<char[]> text(device.getlocation(adapter, &device));
  return text.get();
}

}  // namespace

TEST(PhysicalDevice, NamesKindsAndInitialValues) {
  PhysicalDevice plain;
  CDROMDrive cd;
  TapeDrive tape;
  OtherDevice other;
  HardDrive disk;
  struct Case {
    const PhysicalDevice& device;
    const char* typeName;
    const char* element;
    int deviceType;
    int state;
    unsigned long deviceID;
  };
  // The plain base starts with an unset ID and the derived kinds with ID 0. OtherDevice is the one
  // row whose XML element differs from its type name.
  const Case cases[] = {
      {plain, "PhysicalDevice", "PhysicalDevice", 0, 0, STORID_UNSET},
      {cd, "CDROMDrive", "CDROMDrive", 5, 3, 0},
      {tape, "TapeDrive", "TapeDrive", 1, 3, 0},
      {other, "OtherDevice", "UnknownDevice", 10, 3, 0},
      {disk, "HardDrive", "HardDrive", 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.device.typeName(), c.typeName);
    EXPECT_STREQ(c.device.serializedName(), c.element);
    EXPECT_TRUE(c.device.isInstanceOf(c.typeName));
    EXPECT_TRUE(c.device.isInstanceOf("PhysicalDevice"));
    // Type names are matched with their case.
    EXPECT_FALSE(c.device.isInstanceOf("physicaldevice"));
    EXPECT_EQ(c.device.getDeviceType(), c.deviceType) << c.typeName;
    EXPECT_EQ(c.device.getState(), c.state) << c.typeName;
    EXPECT_EQ(c.device.getDeviceID(), c.deviceID) << c.typeName;
    EXPECT_STREQ(c.device.getWwn(), "0000000000000000");
    EXPECT_EQ(c.device.getSataPort(), 0x7fffffff);
  }
  EXPECT_FALSE(tape.isInstanceOf("CDROMDrive"));
}

// Compares the whole attribute string, so a changed order, a new attribute or another number
// format fails here.
TEST(PhysicalDevice, TapeDriveWritesTheDeviceAttributes) {
  SASChannel channel(kAdapter, 1, SPEED_UNSET);
  TapeDrive tape(kAdapter, &channel, 4, "VEND", "MODEL", "SN1", "FW1", "FRU");
  EXPECT_EQ(attributesOf(tape),
            " typeName=\"TapeDrive\" attachmentType=\"none\" deviceID=\"4\" deviceType=\"1\" vendor=\"VEND\""
            " model=\"MODEL\" serialNumber=\"SN1\" firmwareLevel=\"FW1\" fruNumber=\"FRU\" state=\"3\""
            " maxSpeed=\"2147483647\" negotiatedSpeed=\"2147483647\" wwn0=\"0\" wwn1=\"0\""
            " wwn=\"0000000000000000\" I_T_nexusLossTime=\"0\" I_T_nexusLossTimeChangeable=\"false\""
            " interfaceType=\"4\" sataPort=\"2147483647\" sataMultiplierPort=\"2147483647\""
            " unsupportedDeviceReason=\"0\"");
  // With the second argument true, the short form is written: type name, device ID, device type
  // and state.
  EXPECT_EQ(attributesOf(tape, true), " typeName=\"TapeDrive\" deviceID=\"4\" deviceType=\"1\" state=\"3\"");
}

// The text holds the low 32 bits of each word, lowest byte first, as two hex digits a byte. For
// 0x1B2 the bytes are B2 01 00 00, giving "B2010000"; for 0x1122334455667788 the upper half is
// dropped and 88776655 remains.
TEST(PhysicalDevice, WwnTextFollowsTheLowWordsLeastSignificantByteFirst) {
  struct Case {
    uint64_t wwn0, wwn1;
    const char* text;
  };
  const Case cases[] = {
      {0xA1, 0xB2, "A1000000B2000000"},
      {0x1B2, 0, "B201000000000000"},
      {0x1122334455667788ULL, 0xDEADBEEF, "88776655EFBEADDE"},
  };
  for (const Case& c : cases) {
    PhysicalDevice device;
    device.setWwn0(c.wwn0);
    device.setWwn1(c.wwn1);
    EXPECT_STREQ(device.getWwn(), c.text);
    PhysicalDevice assigned;
    assigned = device;
    EXPECT_STREQ(assigned.getWwn(), c.text);
  }
}

// Types 1 and 5 belong to TapeDrive and CDROMDrive, so an OtherDevice holding them falls back to
// "UnknownDevice", as do 3, 10 and -1.
TEST(PhysicalDevice, OtherDeviceElementFollowsTheDeviceType) {
  const std::pair<int, const char*> cases[] = {
      {0, "RemovableDrive"}, {1, "UnknownDevice"}, {2, "Printer"},        {3, "UnknownDevice"},
      {4, "WormDrive"},      {5, "UnknownDevice"}, {6, "Scanner"},        {7, "OpticalDrive"},
      {8, "MediaChanger"},   {9, "CommDevice"},    {10, "UnknownDevice"}, {-1, "UnknownDevice"},
  };
  for (const auto& c : cases) {
    OtherDevice device(nullptr, nullptr, 1, static_cast<EnumPhysicalDeviceType>(c.first), "", "", "", "", "");
    EXPECT_STREQ(device.serializedName(), c.second) << c.first;
  }
}

TEST(PhysicalDevice, ReadsADeviceElementWithItsPhys) {
  SASChannel channel(kAdapter, 1, SPEED_UNSET);
  // The nested Other element carries its own vendor to show that a child's attributes do not
  // overwrite the device's.
  XmlDoc doc(
      "<CDROMDrive deviceID=\"6\" deviceType=\"5\" vendor=\"ABC\" model=\"A&amp;B\" wwn0=\"161\""
      " wwn=\"0123456789ABCDEFXYZ\" interfaceType=\"4\" I_T_nexusLossTime=\"65537\"><Other vendor=\"no\"/>"
      "<SASPhy phyID=\"0\" SASaddress=\"5000\"/></CDROMDrive>");
  CDROMDrive cd(kAdapter, &channel, doc.parser);
  EXPECT_STREQ(cd.getVendor(), "ABC");
  EXPECT_STREQ(cd.getModel(), "A&B");
  // A device read from XML does not keep the constructor default: a default CDROMDrive starts in
  // state 3, but a missing attribute gives 0.
  EXPECT_EQ(cd.getState(), 0);  // no "state" attribute
  EXPECT_EQ(cd.getDeviceID(), 6u);
  EXPECT_EQ(cd.getWwn0(), 161u);
  // The 19 characters are cut to 16. Rebuilt from wwn0, 161 or 0xA1, the text would begin with
  // "A1" instead.
  EXPECT_STREQ(cd.getWwn(), "0123456789ABCDEF");  // read as written, not rebuilt
  // 65537 is 0x10001 and just its low 16 bits are kept, which leaves 1.
  EXPECT_EQ(cd.getITNexusLossTime(), 1);
  EXPECT_EQ(cd.getChannel(), &channel);
  ASSERT_NE(cd.getSASPhy(0), nullptr);
  EXPECT_EQ(cd.getSASPhy(1), nullptr);
  EXPECT_EQ(cd.getChild(0), cd.getSASPhy(0));
  EXPECT_STREQ(cd.getSASPhy(0)->getSASaddress(), "5000");
  // The PHY element names no device, so the ID 6 was passed down from the drive.
  EXPECT_EQ(cd.getSASPhy(0)->getAddr2().deviceID, 6u);
  cd.deleteAllChildren();
  EXPECT_EQ(cd.getSASPhy(0), nullptr);
}

TEST(PhysicalDevice, ReadBackLosesProgrammedSpeedAndMultiplierPort) {
  // Over-long texts are cut, not refused: 40 characters of vendor become 32, and 300 of serial
  // number become 256.
  TapeDrive tape(nullptr, nullptr, 2, std::string(40, 'v').c_str(), "m", std::string(300, 's').c_str(), "f", "r");
  tape.setProgrammedMaxSpeed(static_cast<EnumSpeed>(3));
  tape.setSataMultiplierPort(4);
  tape.setSataPort(1);
  tape.setMaxSpeed(static_cast<EnumSpeed>(6));
  EXPECT_EQ(std::string(tape.getVendor()), std::string(32, 'v'));
  EXPECT_EQ(std::string(tape.getSerialNumber()), std::string(256, 's'));

  XmlDoc doc("<TapeDrive" + attributesOf(tape) + "/>");
  TapeDrive back(nullptr, nullptr, doc.parser);
  EXPECT_EQ(back.getProgrammedMaxSpeed(), 0);  // not written, read as absent
  EXPECT_EQ(back.getSataMultiplierPort(), 0x7fffffff);
  EXPECT_EQ(back.getSataPort(), 1);
  EXPECT_EQ(back.getMaxSpeed(), 6);
  // Equality ignores the programmed speed and the multiplier port, which differ here: 3 against 0,
  // and 4 against 0x7fffffff.
  EXPECT_TRUE(back == tape);
}

// The kind comes from the deviceType attribute, not from the element name. The reader must also
// stop at its own end tag, so that whoever drives the parser still finds the following TapeDrive
// element.
TEST(PhysicalDevice, OtherDeviceReadsTheElementItWasStartedOn) {
  XmlDoc doc("<PhysicalDevice deviceType=\"8\" vendor=\"x\"><SASPhy/></PhysicalDevice><TapeDrive/>");
  OtherDevice device(nullptr, nullptr, doc.parser);
  EXPECT_EQ(device.getDeviceType(), DEVICE_TYPE_MEDIA_CHANGER);
  EXPECT_STREQ(device.serializedName(), "MediaChanger");
  EXPECT_EQ(device.getSASPhyCount(), 1u);
  EXPECT_STREQ(doc.parser.elementName, "PhysicalDevice");
  device.deleteAllChildren();
}

// The three ways to copy a drive carry different sets of fields, and the values set on the source
// are chosen to tell them apart.
TEST(PhysicalDevice, CopyAssignmentAndEquality) {
  CDROMDrive source(kAdapter, nullptr, 2, "v", "m", "s", "f", "r");
  source.setStateProperty(static_cast<EnumPhysicalDeviceState>(7));
  source.setMaxSpeed(static_cast<EnumSpeed>(5));
  source.setWwn0(0x11);
  source.setSataPort(3);
  source.addChild(new SASPhy());

  // The derived copy constructor takes the state but leaves speed, WWN and PHYs at their starting
  // values. The two still compare equal, so the WWN is not part of equality either.
  CDROMDrive copy(source);
  EXPECT_EQ(copy.getState(), 7);
  EXPECT_EQ(copy.getMaxSpeed(), SPEED_UNSET);
  EXPECT_EQ(copy.getWwn0(), 0u);
  EXPECT_EQ(copy.getSASPhyCount(), 0u);
  EXPECT_TRUE(copy == source);  // speeds and links do not count

  PhysicalDevice base(source);  // the base copy takes every field but the PHYs
  EXPECT_EQ(base.getMaxSpeed(), 5);
  EXPECT_EQ(base.getSataPort(), 3);
  EXPECT_EQ(base.getSASPhyCount(), 0u);

  CDROMDrive target;
  target.setSataPort(9);
  // Unlike the copy constructor, assignment brings the WWN along: 0x11 gives a text that starts
  // with "11".
  target = source;
  EXPECT_EQ(target.getSataPort(), 9);  // link values stay
  EXPECT_EQ(target.getMaxSpeed(), SPEED_UNSET);
  EXPECT_STREQ(target.getWwn(), "1100000000000000");
  EXPECT_EQ(target.getDeviceID(), 2u);
  EXPECT_TRUE(target == source);
  target.setVendor("w");
  EXPECT_TRUE(target != source);
  source.deleteAllChildren();
}

// An enclosure and slot pair gives the first text. Once the slot is unset, the multiplier and port
// are used if they are set, otherwise the text is "Unknown".
TEST(PhysicalDevice, LocationTexts) {
  HardDrive drive;
  drive.setEnclosureID(2);
  drive.setSlotID(5);
  EXPECT_EQ(location(drive, nullptr), "Enclosure  2   Slot  5");
  drive.setSlotID(0x7fffffff);
  EXPECT_EQ(location(drive, nullptr), "Unknown");
  drive.setSataMultiplierPort(1);
  drive.setSataPort(3);
  EXPECT_EQ(location(drive, nullptr), "Multiplier  1  Port  3");
}

// The default operations must refuse without touching the fields, so state and loss time are read
// again afterwards. To change the stored state itself, the tests use setStateProperty().
TEST(PhysicalDevice, OperationsAreNotSupportedByDefault) {
  TapeDrive tape;
  EXPECT_EQ(tape.setState(DEVICE_STATE_1).getReturn(), RETURN_NOT_SUPPORTED);
  EXPECT_EQ(tape.setITNexusLossTime(3).getReturn(), RETURN_NOT_SUPPORTED);
  EXPECT_EQ(tape.upgradeFirmware("/x", true).getReturn(), RETURN_NOT_SUPPORTED);
  EXPECT_EQ(tape.identifyDevice(true).getReturn(), RETURN_NOT_SUPPORTED);
  EXPECT_EQ(tape.getState(), 3);
  EXPECT_EQ(tape.getITNexusLossTime(), 0);
}
