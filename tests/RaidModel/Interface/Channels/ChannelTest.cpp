/*
 * Checks the channel classes against literal XML text and hand-built device lists. A test either
 * builds a channel from plain values or hands an XmlDoc's parser to the constructor, which reads
 * up to the channel's end tag and creates the devices found on the way. The results are then read
 * back through the per-kind getters, or through attributesOf for the written form. Tests that
 * leave devices in a channel call deleteAllChildren before the channel goes out of scope, and two
 * of them compare globalRaidObjectCounter before and after to show that no object is left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/RaidModel/Interface/DeviceXml.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Enclosures/Safte/Enclosure.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"
#include "RaidModel/Interface/Channels/SASChannel.h"
#include "RaidModel/Interface/Channels/SATAChannel.h"
#include "RaidModel/Interface/Channels/SCSIChannel.h"
#include "RaidModel/Interface/Devices/TapeDrive.h"

using namespace STORLIB_NS;
using testsupport::kAdapter;
using testsupport::attributesOf;
using testsupport::XmlDoc;

namespace {

// Just an address that differs from kAdapter. No Adapter lives there, so the pointer may be stored
// and compared but must not be dereferenced.
Adapter* const kOtherAdapter = reinterpret_cast<Adapter*>(0x2000);

// Lists the devices in the channel's own order, so one comparison checks count, order and class
// together. It relies on getPhysicalDevice being non-null for each index below the count.
std::vector<std::string> typeNames(const Channel& c) {
  std::vector<std::string> names;
  for (unsigned long i = 0; i < c.getPhysicalDeviceCount(); ++i) names.push_back(c.getPhysicalDevice(i)->typeName());
  return names;
}

}  // namespace

TEST(Channel, NamesAndKindTests) {
  Channel plain;
  SCSIChannel scsi;
  SATAChannel sata;
  SASChannel sas;
  struct Case {
    // A reference, so the four channels must be declared before the table and outlive it.
    const Channel& channel;
    const char* typeName;
    std::vector<const char*> accepted;
    std::vector<const char*> refused;
  };
  // The refused names pin two rules: matching is case-sensitive ("SATAchannel" fails), and a base
  // object does not answer to a derived name. Bus classes accept two spellings, such as
  // "SASChannel" and "SasChannel".
  const Case cases[] = {
      {plain, "Channel", {"Channel", "RaidObject", "Serializable"}, {"channel", "SCSIChannel", "ScsiChannel"}},
      {scsi, "SCSIChannel", {"SCSIChannel", "ScsiChannel", "Channel"}, {"scsichannel", "SATAChannel", "SCSI"}},
      {sata, "SATAChannel", {"SATAChannel", "SataChannel", "Channel"}, {"SASChannel", "SATAchannel"}},
      {sas,
       "SASChannel",
       {"SASChannel", "SasChannel", "Channel"},
       {"SATAChannel", "SASchannel", "SES2EnclosureDevice"}},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.channel.typeName(), c.typeName);
    // The element name is the same for the four classes, so in XML only the typeName attribute
    // tells a SASChannel from a plain Channel.
    EXPECT_STREQ(c.channel.serializedName(), "Channel");
    for (const char* name : c.accepted) EXPECT_TRUE(c.channel.isInstanceOf(name)) << c.typeName << " " << name;
    for (const char* name : c.refused) EXPECT_FALSE(c.channel.isInstanceOf(name)) << c.typeName << " " << name;
  }
}

TEST(Channel, WritesBusAttributesAfterTheNodeAttributes) {
  // With no speed given, both speed attributes are still written, holding 2147483647, the largest
  // signed 32-bit value.
  const std::string unset = " transferSpeed=\"2147483647\" channelSpeed=\"2147483647\"";
  struct Case {
    const Channel* channel;
    std::string full;
    std::string user;
  };
  Channel plain;
  SASChannel sas;
  // The single speed argument fills both attributes: 160 here is expected as transferSpeed and as
  // channelSpeed.
  SCSIChannel scsi(kAdapter, 1, 7, static_cast<EnumSpeed>(160));
  SATAChannel sata(kAdapter, 3, static_cast<EnumSpeed>(300), 8);
  const Case cases[] = {
      // An empty Channel has no number; the empty bus classes have number 0.
      {&plain, " typeName=\"Channel\" attachmentType=\"none\"" + unset + " channelType=\"0\"", " typeName=\"Channel\""},
      {&sas,
       " typeName=\"SASChannel\" attachmentType=\"none\" channelID=\"0\"" + unset + " channelType=\"4\" type=\"sas\"",
       " typeName=\"SASChannel\" channelID=\"0\""},
      {&scsi,
       " typeName=\"SCSIChannel\" attachmentType=\"none\" channelID=\"1\" transferSpeed=\"160\" channelSpeed=\"160\""
       " channelType=\"0\" type=\"scsi\" initiatorID=\"7\"",
       " typeName=\"SCSIChannel\" channelID=\"1\""},
      {&sata,
       " typeName=\"SATAChannel\" attachmentType=\"none\" channelID=\"3\" transferSpeed=\"300\" channelSpeed=\"300\""
       " channelType=\"1\" type=\"sata\" ports=\"8\"",
       " typeName=\"SATAChannel\" channelID=\"3\""},
  };
  for (const Case& c : cases) {
    // Whole strings are compared, so the order of the attributes and their leading blanks are
    // fixed as well as their values. Adding an attribute to a channel class means changing this
    // table.
    EXPECT_EQ(attributesOf(*c.channel), c.full);
    // Passing true selects the short form, which keeps typeName and, for the bus classes,
    // channelID.
    EXPECT_EQ(attributesOf(*c.channel, true), c.user);
  }
}

TEST(Channel, ReadsAnEmptyChannelElement) {
  XmlDoc doc(
      "<Channel typeName=\"SASChannel\" channelID=\"2\" transferSpeed=\"400\" channelSpeed=\"400\" channelType=\"4\" "
      "type=\"sas\"/>");
  SASChannel channel(kAdapter, doc.parser);
  EXPECT_EQ(channel.getAdapter(), kAdapter);
  EXPECT_EQ(channel.getChannelID(), 2u);
  EXPECT_EQ(channel.getTransferSpeed(), 400);
  EXPECT_EQ(channel.getChannelType(), CHANNEL_TYPE_SAS);
  EXPECT_EQ(channel.getChildCount(), 0u);
  // The raw attributes are kept beside the parsed values: typeName, channelID, two speeds,
  // channelType and type make six.
  EXPECT_EQ(channel.attributeList.NumEntries(), 6u);
  // A self-closing element must still leave the parser on an end event, or the code reading the
  // parent would lose its place. The flags are a bit mask, hence the test with &.
  EXPECT_TRUE(doc.parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_END);
}

TEST(Channel, ReadsBusValuesOnlyWhenPresent) {
  XmlDoc scsiDoc("<Channel typeName=\"SCSIChannel\" initiatorID=\"6\"></Channel>");
  SCSIChannel scsi(kAdapter, scsiDoc.parser);
  EXPECT_EQ(scsi.getInitiatorID(), 6u);
  // Attributes missing from the XML leave the values of an empty channel: an unset speed and,
  // below, channel number 0.
  EXPECT_EQ(scsi.getTransferSpeed(), SPEED_UNSET);
  EXPECT_EQ(scsi.getChannelID(), 0u);

  XmlDoc sataDoc("<Channel typeName=\"SATAChannel\" channelID=\"1\" ports=\"4\" channelType=\"9\"/>");
  SATAChannel sata(kAdapter, sataDoc.parser);
  EXPECT_EQ(sata.getPortCount(), 4u);
  EXPECT_EQ(sata.getChannelType(), 9);  // as written, not the class's bus type
}

TEST(Channel, CreatesDevicesByElementName) {
  // Taken before the inner block, so that the channel, its devices and the document are all gone
  // when the count is compared again.
  const uint64_t live = globalRaidObjectCounter;
  {
    // Four of the elements become devices. The HardDrive inside the unknown Wrapper is still
    // found, Printer is skipped as an unknown name, and a SATAChannel makes nothing of
    // SESEnclosureDevice, although a SASChannel does. The HardDrive with deviceID 7 stands after
    // the closing tag and must stay unread.
    XmlDoc doc(
        "<Channel typeName=\"SATAChannel\" channelID=\"5\">\n"
        "  <TapeDrive deviceID=\"1\" vendor=\"T\"/>\n"
        "  <Wrapper><HardDrive deviceID=\"2\" size=\"100\"></HardDrive></Wrapper>\n"
        "  <SESEnclosureDevice deviceID=\"9\"/>\n"
        "  <CDROMDrive deviceID=\"3\"></CDROMDrive>\n"
        "  <PhysicalDevice deviceID=\"4\" deviceType=\"2\"/>\n"
        "  <Printer deviceID=\"6\"/>\n"
        "</Channel><HardDrive deviceID=\"7\"/>");
    SATAChannel channel(kAdapter, doc.parser);
    EXPECT_EQ(typeNames(channel), (std::vector<std::string>{"TapeDrive", "HardDrive", "CDROMDrive", "OtherDevice"}));
    ASSERT_NE(channel.getHardDrive(0), nullptr);
    EXPECT_EQ(channel.getHardDrive(0)->getSize(), 100u);
    EXPECT_EQ(channel.getHardDrive(0)->getAdapter(), kAdapter);
    EXPECT_EQ(channel.getHardDrive(0)->getChannel(), &channel);
    // Index 2 counts only devices that are not hard drives: TapeDrive is 0, CDROMDrive is 1 and
    // the generic PhysicalDevice is 2. Its kind comes from deviceType="2", not from the element
    // name.
    EXPECT_EQ(channel.getOtherPhysicalDevice(2)->getDeviceType(), DEVICE_TYPE_PRINTER);
    EXPECT_EQ(channel.getOtherPhysicalDevice(3), nullptr);
    for (unsigned long i = 0; i < channel.getPhysicalDeviceCount(); ++i)
      EXPECT_EQ(channel.getPhysicalDevice(i)->getAddr2().channelID, 5u);
    EXPECT_STREQ(doc.parser.elementName, "Channel");  // left on the channel's end
    channel.deleteAllChildren();
  }
  EXPECT_EQ(globalRaidObjectCounter, live);
}

TEST(Channel, CreatesEnclosuresThatReadTheirWholeElement) {
  // Unlike the Wrapper case above, drives nested in an enclosure are consumed with it. Drives 1
  // and 2 therefore never reach the channel, which ends up with three devices: 8, 9 and 3.
  XmlDoc doc(
      "<Channel typeName=\"SASChannel\" channelID=\"0\">"
      "<SESEnclosureDevice deviceID=\"8\"><SESElement typeName=\"SESElement\" elementType=\"2\">"
      "<HardDrive deviceID=\"1\"/></SESElement></SESEnclosureDevice>"
      "<Enclosure deviceID=\"9\"><HardDrive deviceID=\"2\"/></Enclosure>"
      "<HardDrive deviceID=\"3\"/></Channel>");
  SASChannel channel(kAdapter, doc.parser);
  ASSERT_EQ(channel.getPhysicalDeviceCount(), 3u);
  ASSERT_EQ(channel.getHardDriveCount(), 1u);
  EXPECT_EQ(channel.getHardDrive(0)->getDeviceID(), 3u);
  ASSERT_NE(channel.getSES2EnclosureDevice(0), nullptr);
  EXPECT_EQ(channel.getSES2EnclosureDevice(0)->getDeviceID(), 8u);
  EXPECT_EQ(channel.getSES2EnclosureDevice(0)->getChildCount(), 1u);
  ASSERT_NE(channel.getEnclosure(0), nullptr);
  EXPECT_EQ(channel.getEnclosure(0)->getDeviceID(), 9u);
  // The Enclosure reads past its nested drive without keeping it, whereas the SES device above
  // keeps its SESElement as a child.
  EXPECT_EQ(channel.getEnclosure(0)->getChildCount(), 0u);
  channel.deleteAllChildren();
}

TEST(Channel, FilesDevicesByKindAndForgetsDeletedOnes) {
  SASChannel channel(kAdapter, 2, static_cast<EnumSpeed>(600));
  auto* tape = new TapeDrive(kAdapter, &channel, 4, "v", "m", "s", "f", "r");
  // Built without adapter or channel, so the channel number 2 checked below can only come from
  // addChild.
  auto* drive = new HardDrive();
  channel.addChild(tape);
  channel.addChild(drive);
  // A device sits in the common list and in one list for its kind, each with its own index: the
  // drive is physical device 1 but hard drive 0. An index past the end gives null.
  EXPECT_EQ(channel.getPhysicalDevice(0), tape);
  EXPECT_EQ(channel.getOtherPhysicalDevice(0), tape);
  EXPECT_EQ(channel.getHardDrive(0), drive);
  EXPECT_EQ(channel.getHardDrive(1), nullptr);
  EXPECT_EQ(channel.getPhysicalDevice(2), nullptr);
  EXPECT_EQ(channel.getEnclosure(0), nullptr);
  EXPECT_EQ(channel.getSES2EnclosureDevice(0), nullptr);
  EXPECT_EQ(drive->getAddr2().channelID, 2u);

  // Deleting must remove the tape from both lists, or a getter would return a dangling pointer.
  // The drive then moves from physical index 1 to 0.
  channel.deleteChild(tape);
  EXPECT_EQ(channel.getPhysicalDevice(0), drive);
  EXPECT_EQ(channel.getOtherPhysicalDevice(0), nullptr);
  channel.deleteAllChildren();
  EXPECT_EQ(channel.getPhysicalDevice(0), nullptr);
  EXPECT_EQ(channel.getHardDrive(0), nullptr);
}

TEST(Channel, EqualityByClass) {
  const EnumSpeed slow = static_cast<EnumSpeed>(1), fast = static_cast<EnumSpeed>(2);
  SCSIChannel scsiA(kAdapter, 1, 7, slow), scsiB(kAdapter, 1, 7, fast), scsiC(kAdapter, 1, 6, slow);
  SASChannel sasA(kAdapter, 1, slow), sasB(kAdapter, 1, fast), sasC(kOtherAdapter, 1, slow);
  SATAChannel sataA(kAdapter, 1, slow, 4), sataB(kAdapter, 1, fast, 4), sataC(kAdapter, 1, slow, 8);
  // The cast selects the Channel comparison, which ignores speed. The same two objects compared as
  // SASChannel differ, because that class does look at it.
  EXPECT_TRUE(static_cast<const Channel&>(sasA) == sasB);
  // SCSI channels compare the initiator ID but not the speed; SATA channels likewise compare the
  // port count and not the speed.
  EXPECT_TRUE(scsiA == scsiB);
  EXPECT_FALSE(scsiA == scsiC);
  EXPECT_FALSE(sasA == sasB);
  EXPECT_TRUE(sasA != sasC);
  EXPECT_TRUE(sataA == sataB);
  EXPECT_TRUE(sataA != sataC);
}

TEST(Channel, CopiesAndAssignmentTakeOnlyTheChannelValues) {
  SATAChannel source(kAdapter, 3, static_cast<EnumSpeed>(300), 8);
  // The address, the child and the attribute entry are set so that the checks below can show that
  // none of them travels with a copy.
  source.getAddr2().adapterID = 1;
  source.addChild(new HardDrive());
  source.attributeList.Append("channelID", "3");

  SATAChannel copy(source);
  // This constructor takes the values from source but the adapter from its first argument.
  SATAChannel moved(kOtherAdapter, source);
  for (const SATAChannel* c : {&copy, &moved}) {
    EXPECT_EQ(c->getChannelID(), 3u);
    EXPECT_EQ(c->getTransferSpeed(), 300);
    EXPECT_EQ(c->getPortCount(), 8u);
    EXPECT_EQ(c->getChannelType(), CHANNEL_TYPE_SATA);
    EXPECT_EQ(c->getChildCount(), 0u);
    EXPECT_EQ(c->getHardDrive(0), nullptr);
    EXPECT_EQ(c->attributeList.NumEntries(), 0u);
    EXPECT_EQ(c->getAddr2().adapterID, STORID_UNSET);
  }
  EXPECT_EQ(copy.getAdapter(), kAdapter);
  EXPECT_EQ(moved.getAdapter(), kOtherAdapter);

  SATAChannel target;
  target.addChild(new HardDrive());
  target = source;
  EXPECT_EQ(target.getChannelID(), 3u);
  EXPECT_EQ(target.getPortCount(), 8u);
  // Assignment does replace the adapter pointer, although the adapterID in the address stays
  // unset.
  EXPECT_EQ(target.getAdapter(), kAdapter);
  EXPECT_EQ(target.getHardDriveCount(), 1u);  // its own devices stay
  EXPECT_EQ(target.getAddr2().adapterID, STORID_UNSET);
  target.deleteAllChildren();
  source.deleteAllChildren();
}

TEST(Channel, OperationsAreNotSupportedByDefault) {
  SCSIChannel channel;
  EXPECT_EQ(channel.identifyDevice(true).getReturn(), RETURN_NOT_SUPPORTED);
  EXPECT_EQ(channel.setTransferSpeed(static_cast<EnumSpeed>(1)).getReturn(), RETURN_NOT_SUPPORTED);
  EXPECT_EQ(channel.setInitiatorID(3).getReturn(), RETURN_NOT_SUPPORTED);
  // A refused setter must leave the stored value as it was.
  EXPECT_EQ(channel.getTransferSpeed(), SPEED_UNSET);
  EXPECT_EQ(channel.getInitiatorID(), 0u);
}

TEST(Channel, MalformedDeviceLeavesNothingBehind) {
  const uint64_t live = globalRaidObjectCounter;
  // The unquoted value in a=x stops the parser when the tape drive is complete and the hard drive
  // is still being read.
  XmlDoc doc("<Channel typeName=\"SASChannel\"><TapeDrive deviceID=\"1\"/><HardDrive deviceID=\"2\"><SASPhy a=x/>");
  // The throw leaves no channel on which to call deleteAllChildren, so the reading code itself has
  // to release both devices. The counter below shows whether it did.
  EXPECT_THROW(SASChannel(kAdapter, doc.parser), SimpleXmlException);
  EXPECT_EQ(globalRaidObjectCounter, live);
}
