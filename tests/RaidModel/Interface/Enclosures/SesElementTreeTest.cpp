// SES-2 pages through the page setters and initSESData: the element tree, the
// status queries, the slot method and the drive location map.
#include <gtest/gtest.h>

#include <memory>

#include "tests/RaidModel/Interface/Enclosures/EnclosureFixtures.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Channels/SASChannel.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "RaidModel/Interface/Enclosures/Ses/SESArrayDeviceSAS.h"
#include "RaidModel/Interface/Enclosures/Ses/SESDeviceSAS.h"

using namespace STORLIB_NS;
using namespace enclosuretest;

namespace {

// Feeds raw SES-2 page bytes to an enclosure and checks what it makes of them. The page setters
// store or reject each page, and initSESData then combines configuration, status, descriptor and
// additional status pages into child elements with PHYs. On that tree the tests run the status
// queries, the choice of a slot numbering method and the location map, which compares PHY
// addresses of slots and drives under the same channel. The remaining tests cover malformed pages,
// vendor-specific fields and the enclosure key. Tests without a controller must delete the built
// children themselves.
const uint64_t kSlot0PhyA = 0x500000E0000000A1ULL;
const uint64_t kSlot0PhyB = 0x500000E0000000A2ULL;
const uint64_t kSlot1Phy = 0x500000E0000000B1ULL;
const uint64_t kExpander = 0x5000CCAB00001000ULL;

// One status record as it lies in the page, status code first. Each element type starts with an
// overall record that builds no element, which is why the lists below hold one record more per
// type than the configured count.
Bytes st(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) { return Bytes{b0, b1, b2, b3}; }

// A primary subenclosure with three device slots, two power supplies and two
// fans; a secondary one with two sensors, the alarm, a vendor type 0x83 and
// the enclosure element. Two slots report SAS details (EIP, bays 3 and 4),
// the third reports another protocol.
struct JbodPages {
  Bytes supported = page(0x00, 0, {0x00, 0x01, 0x02, 0x07, 0x0A});
  // Each group is a subenclosure number followed by pairs of element type and count. The counts
  // add up to 12 possible elements in 7 types, so the status and descriptor pages need 12 + 7 = 19
  // entries each, in this same order.
  Bytes configuration =
      configurationPage({{0, {{0x01, 3}, {0x02, 2}, {0x03, 2}}}, {1, {{0x04, 2}, {0x06, 1}, {0x83, 1}, {0x0E, 1}}}});
  Bytes status = statusPage({st(0, 0, 0, 0), st(1, 7, 0, 0), st(1, 8, 0, 0), st(5, 0, 0, 0),  // slots
                             st(0, 0, 0, 0), st(1, 0, 0, 0), st(2, 0, 0, 0),                  // power supplies
                             st(0, 0, 0, 0), st(1, 0x83, 0x20, 0), st(1, 0, 0x10, 0),         // fans
                             st(0, 0, 0, 0), st(1, 0, 45, 0), st(1, 0, 10, 0x02),             // sensors
                             st(0, 0, 0, 0), st(1, 0, 0, 0x40),                               // alarm
                             st(0, 0, 0, 0), st(9, 9, 9, 9),                                  // type 0x83
                             st(0, 0, 0, 0), st(1, 0, 0, 0)});                                // enclosure
  Bytes descriptors = descriptorPage({"Slots", "Slot 01", "Slot 02", "Drive Bay Number 07 of enclosure 2", "PSUs",
                                      "PSU A", "PSU B", "Fans", "Fan 1", "Fan 2", "Sensors", "Temp 1", "Temp 2",
                                      "Alarms", "Alarm", "Vendor", "Vendor element", "Enclosure", "Shelf"});
  // Only the device slots have entries here, in slot order. The flag 0x01 in the second one
  // becomes notAllPhys. The last entry carries protocol 0 and a length of 4, which does not count
  // its first two bytes.
  Bytes additional = additionalStatusPage(
      {sasDescriptorEip(0, 0x00, 3, {phyDescriptor(kExpander, kSlot0PhyA, 0), phyDescriptor(kExpander, kSlot0PhyB, 1)}),
       sasDescriptorEip(1, 0x01, 4, {phyDescriptor(kExpander + 1, kSlot1Phy, 5)}),
       Bytes{0x00, 0x04, 0, 0, 0, 0}});
};

// The setters come first because initSESData works from the pages already stored; a page set after
// it would not be in the tree built here.
void load(SES2EnclosureDevice& e, const JbodPages& p) {
  e.setSupportedDiagnosticPages(buffer(p.supported));
  e.setConfigurationPage(buffer(p.configuration));
  e.setStatusPage(buffer(p.status));
  e.setElementDescriptorPage(buffer(p.descriptors));
  e.setDeviceElementStatusPage(buffer(p.additional));
  e.initSESData();
}

// The drive owns its PHY, and the caller must put the drive into a tree that is deleted later, as
// Controller does.
HardDrive* driveWithPhy(const char* address) {
  auto* drive = new HardDrive();
  auto* phy = new SASPhy();
  phy->setSASaddress(address);
  drive->addChild(phy);
  return drive;
}

// A controller with one SAS channel holding the enclosure and three drives:
// the first on slot 0's second PHY, the second on slot 1, the third nowhere.
struct Controller {
  // The member initializers have already created all the objects when this body runs, so it only
  // links them. Enclosure and drives share the channel, which lets the location map reach the
  // drives from the enclosure.
  Controller() {
    adapter.addChild(channel);
    channel->addChild(enclosure);
    channel->addChild(onSlot0);
    channel->addChild(onSlot1);
    channel->addChild(elsewhere);
  }
  // The adapter is a plain member while the rest hangs below it on the heap. Deleting its children
  // releases the tree, so a test must not delete the enclosure or a drive itself.
  ~Controller() { adapter.deleteAllChildren(); }
  Adapter adapter;
  SASChannel* channel = new SASChannel();
  SES2EnclosureDevice* enclosure = new SES2EnclosureDevice();
  HardDrive* onSlot0 = driveWithPhy("500000E0000000A2");
  HardDrive* onSlot1 = driveWithPhy("500000E0000000B1");
  HardDrive* elsewhere = driveWithPhy("500000E0000000C1");
};

}  // namespace

TEST(SesElementTree, BuildsOneElementPerPossibleElementExceptTheVendorType) {
  Controller c;
  SES2EnclosureDevice& e = *c.enclosure;
  load(e, JbodPages());
  ASSERT_TRUE(e.isSESDataValid());
  EXPECT_EQ(e.getVendor(), std::string("ACME"));
  EXPECT_EQ(e.getModel(), std::string("JB-4000"));
  EXPECT_STREQ(e.getEnclosureLogicalID(), "500605B000C7437F");
  // Both subenclosures' headers, after both descriptors.
  ASSERT_EQ(e.getNumberOfElementTypesSupported(), 7);
  // The first subenclosure contributes headers 0 to 2, so index 3 is the first type of the second
  // one.
  EXPECT_EQ(e.getTypeDescriptorHeaders()[3].elementType, 0x04);
  EXPECT_EQ(e.getTypeDescriptorHeaders()[3].subenclosureIdentifier, 1);

  // Rows follow page order. The vendor type 0x83 sits between "Alarm" and "Shelf" in the pages;
  // its entries must be stepped over, or the enclosure element would receive the vendor's status
  // and text.
  struct Row {
    const char* kind;
    unsigned int type;
    const char* descriptor;
  } rows[] = {{"SESDeviceSAS", 1, "Slot 01"}, {"SESDeviceSAS", 1, "Slot 02"},
              {"SESDevice", 1, "Drive Bay Number 07 of enclosure 2"},
              {"SESElement", 2, "PSU A"},     {"SESElement", 2, "PSU B"},
              {"SESElement", 3, "Fan 1"},     {"SESElement", 3, "Fan 2"},
              {"SESElement", 4, "Temp 1"},    {"SESElement", 4, "Temp 2"},
              {"SESElement", 6, "Alarm"},     {"SESElement", 0x0E, "Shelf"}};
  ASSERT_EQ(e.getChildCount(), sizeof(rows) / sizeof(rows[0]));
  for (unsigned long i = 0; i < e.getChildCount(); ++i) {
    SCOPED_TRACE(i);
    const SESElement* element = e.getSESElement(i);
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element->typeName(), rows[i].kind);
    EXPECT_EQ(element->getType(), rows[i].type);
    EXPECT_STREQ(element->getDescriptor(), rows[i].descriptor);
    // Item numbers run without a gap even where a type was skipped.
    EXPECT_EQ(element->getAddr2().itemID, i);
  }
  // The device list holds the two SAS slots as well as the plain one. With the 8 others (2
  // supplies, 2 fans, 2 sensors, alarm, enclosure) this accounts for all 11 children.
  EXPECT_EQ(e.sesDevices.size(), 3u);
  EXPECT_EQ(e.sesDevicesSAS.size(), 2u);
  EXPECT_EQ(e.otherSESElements.size(), 8u);
  // The page gave protocol 0 for this slot, but a plain SESDevice answers 0xF.
  EXPECT_EQ(e.getSESDevice(2)->getProtocolIdentifier(), 0xFu);
  EXPECT_EQ(e.getSESDevice(0)->getSlotAddress(), 7u);
}

TEST(SesElementTree, SasSlotsCarryTheirDetailsAndPhys) {
  Controller c;
  SES2EnclosureDevice& e = *c.enclosure;
  load(e, JbodPages());
  const SESDeviceSAS* slot0 = e.getSESDeviceSAS(0);
  const SESDeviceSAS* slot1 = e.getSESDeviceSAS(1);
  ASSERT_NE(slot1, nullptr);
  EXPECT_EQ(slot0->getProtocolIdentifier(), 6u);
  EXPECT_TRUE(slot0->eip);
  EXPECT_EQ(slot0->bayNumber, 3u);
  EXPECT_EQ(slot0->elementIndex, 0u);
  EXPECT_FALSE(slot0->notAllPhys);
  EXPECT_EQ(slot1->bayNumber, 4u);
  EXPECT_TRUE(slot1->notAllPhys);
  EXPECT_EQ(slot0->numberOfPhys, 2u);
  // The page bytes 50 00 00 E0 00 00 00 A1 are loaded low byte first, so A1 ends up on top. The
  // text form in the PHY below keeps the page order.
  EXPECT_EQ(slot0->sasAddress[0], 0xA1000000E0000050ULL);  // first address byte least significant
  EXPECT_EQ(slot0->sasAddress[1], 0xA2000000E0000050ULL);
  ASSERT_EQ(slot0->sasPhys.size(), 2u);
  const SASPhy* phy = slot0->sasPhys[1];
  EXPECT_STREQ(phy->getSASaddress(), "500000E0000000A2");
  EXPECT_STREQ(phy->getAttachedSASaddress(), "5000CCAB00001000");
  EXPECT_EQ(phy->getPhyID(), 1u);
  EXPECT_EQ(phy->hwMinPhyLinkRate, 9);
  EXPECT_EQ(phy->hwMaxPhyLinkRate, 9);
  // The PHYs take the element's item number and the enclosure's device
  // number, and join the enclosure's PHY list.
  EXPECT_EQ(phy->getAddr2().itemID, slot0->getAddr2().itemID);
  EXPECT_EQ(phy->getAddr2().deviceID, e.getAddr2().deviceID);
  // Two PHYs from slot 0 and one from slot 1.
  EXPECT_EQ(e.getSASPhyCount(), 3u);
  EXPECT_EQ(slot1->sasPhys[0]->getPhyID(), 5u);
}

TEST(SesElementTree, StatusQueriesReadTheElements) {
  Controller c;
  SES2EnclosureDevice& e = *c.enclosure;
  load(e, JbodPages());
  EXPECT_EQ(e.getPowerSupplyCount(), 2);
  EXPECT_EQ(e.getFanCount(), 2);
  EXPECT_EQ(e.getTempSensorCount(), 2);
  EXPECT_EQ(e.getPowerSupplyStatus(1), SES_STATUS_CRITICAL);
  // Indexes count from 0, so 2 is past the last supply and answers unknown.
  EXPECT_EQ(e.getPowerSupplyStatus(2), SES_STATUS_UNKNOWN);
  // The speed is an 11-bit number in tens of rpm: the low three bits of 0x83 give 3, and 0x320 is
  // 800, hence 8000. The second fan has 0x10, which is 16 and gives 160.
  EXPECT_EQ(e.getFanSpeed(0), 8000u);  // bit 7 of byte 1 does not count
  EXPECT_EQ(e.getFanSpeed(1), 160u);
  // The raw byte is offset by 20 so that it can express frost: 45 gives 25 and 10 gives -10. Zero
  // and negative results are real temperatures, so a missing sensor answers 0x7fffffff instead.
  EXPECT_EQ(e.getCelciusTemperature(0), 25);
  EXPECT_EQ(e.getCelciusTemperature(1), -10);
  EXPECT_EQ(e.getCelciusTemperature(2), 0x7fffffff);
  EXPECT_EQ(e.getSpeakerStatus(), 3u);  // muted
  EXPECT_TRUE(e.isTempOutOfRange());    // sensor 2 warns
}

TEST(SesElementTree, EmptyEnclosureAnswersNeutralValues) {
  SES2EnclosureDevice e;
  EXPECT_EQ(e.getFanCount(), 0);
  EXPECT_EQ(e.getFanStatus(0), SES_STATUS_UNKNOWN);
  EXPECT_EQ(e.getTempSensorStatus(0), SES_STATUS_UNKNOWN);
  EXPECT_EQ(e.getCelciusTemperature(0), 0x7fffffff);
  EXPECT_EQ(e.getSpeakerStatus(), 0u);
  EXPECT_FALSE(e.isTempOutOfRange());
  EXPECT_EQ(e.getDeviceIndexForDrive(nullptr), 0x7fffffffu);
  // Without a status page nothing is built.
  e.setConfigurationPage(buffer(JbodPages().configuration));
  e.initSESData();
  EXPECT_EQ(e.getChildCount(), 0u);
  EXPECT_FALSE(e.isSESDataValid());
}

TEST(SesElementTree, BayMethodMapsMatchingDrivesToTheirSlots) {
  Controller c;
  SES2EnclosureDevice& e = *c.enclosure;
  load(e, JbodPages());
  // Both SAS slots report a bay, which is enough for this method; the plain third slot does not
  // prevent it. Bays win here although usable descriptors such as "Slot 01" are present too.
  e.determineSlotIDMethod();
  EXPECT_TRUE(e.slotIDFromDeviceBay);
  EXPECT_FALSE(e.slotIDFromArrayDeviceBay || e.slotIDFromDeviceDescriptor || e.slotIDFromSlotAddress);
  e.setEnclosureID(2);
  e.setHardDriveLocationMap(2);
  // The drive's address ends in A2 and matches the second PHY of slot 0, so every PHY of a slot
  // has to be compared, not just the first. The slot number is then that slot's bay, 3.
  EXPECT_EQ(c.onSlot0->getSlotID(), 3u);
  EXPECT_EQ(c.onSlot0->getEnclosureID(), 2u);
  EXPECT_EQ(c.onSlot1->getSlotID(), 4u);
  // A drive whose address appears in no slot keeps the unknown value for both numbers.
  EXPECT_EQ(c.elsewhere->getSlotID(), 0x7fffffffu);
  EXPECT_EQ(c.elsewhere->getEnclosureID(), 0x7fffffffu);
  EXPECT_EQ(e.getDeviceIndexForDrive(c.onSlot1), 1u);
  EXPECT_EQ(e.getDeviceIndexForDrive(c.elsewhere), 0x7fffffffu);
  // This enclosure has device slots but no array slots, so the array lookup finds nothing even for
  // a mapped drive.
  EXPECT_EQ(e.getArrayDeviceIndexForDrive(c.onSlot0), 0x7fffffffu);
}

// Array device slots described by text: the method reads the first 24
// characters, the location map every digit of the descriptor.
TEST(SesElementTree, DescriptorMethodUsesTheSlotWordsAndDigits) {
  Controller c;
  SES2EnclosureDevice& e = *c.enclosure;
  e.setConfigurationPage(buffer(configurationPage({{0, {{0x17, 2}}}})));
  e.setStatusPage(buffer(statusPage({st(0, 0, 0, 0), st(1, 0, 0, 0), st(1, 0, 0, 0)})));
  e.setElementDescriptorPage(buffer(descriptorPage({"", "Slot 01", "Drive Bay Number 07 of enclosure 2"})));
  // The addresses are crossed on purpose for the checks below: the first array slot holds the
  // address of onSlot1 and the second that of onSlot0.
  e.setDeviceElementStatusPage(buffer(additionalStatusPage(
      {sasDescriptor(false, {phyDescriptor(0, kSlot1Phy, 0)}), sasDescriptor(false, {phyDescriptor(0, kSlot0PhyB, 0)})})));
  e.initSESData();
  ASSERT_EQ(e.sesArrayDevicesSAS.size(), 2u);
  EXPECT_EQ(e.getSESArrayDeviceSAS(0)->bayNumber, 0x7fffffffu);  // no EIP
  EXPECT_EQ(e.getSESArrayDeviceSAS(0)->elementIndex, 0x7fffffffu);
  e.determineSlotIDMethod();
  EXPECT_TRUE(e.slotIDFromArrayDeviceDescriptor);
  // The first 24 characters of the second text are "Drive Bay Number 07 of e", which yields 7 and
  // leaves out the enclosure number at the end.
  EXPECT_EQ(e.slotIDs, (std::vector<unsigned long>{1, 7}));
  e.setHardDriveLocationMap(5);
  EXPECT_EQ(c.onSlot1->getSlotID(), 1u);
  // The map joins the digits 0, 7 and 2 of the whole text to 72, so this number differs from the 7
  // in slotIDs.
  EXPECT_EQ(c.onSlot0->getSlotID(), 72u);
  EXPECT_EQ(c.onSlot0->getEnclosureID(), 5u);
  EXPECT_EQ(e.getArrayDeviceIndexForDrive(c.onSlot0), 1u);
}

TEST(SesElementTree, PositionCountsOnlySasElementsWhenNoOtherMethodApplies) {
  Controller c;
  SES2EnclosureDevice& e = *c.enclosure;
  e.setConfigurationPage(buffer(configurationPage({{0, {{0x17, 1}, {0x01, 1}, {0x02, 1}}}})));
  e.setStatusPage(buffer(statusPage({st(0, 0, 0, 0), st(1, 0, 0, 0), st(0, 0, 0, 0), st(1, 9, 0, 0),
                                     st(0, 0, 0, 0), st(1, 0, 0, 0)})));
  e.setDeviceElementStatusPage(buffer(additionalStatusPage(
      {sasDescriptor(false, {phyDescriptor(0, kSlot0PhyA, 0)}), sasDescriptor(false, {phyDescriptor(0, kSlot1Phy, 0)})})));
  e.initSESData();
  // No call to determineSlotIDMethod comes before this, so the map makes the choice itself.
  e.setHardDriveLocationMap(1);
  EXPECT_TRUE(e.slotIDFromSlotAddress);
  // The array slot counts as position 0 and the device slot as position 1. The drive gets that
  // position and not the 9 in the slot's status.
  EXPECT_EQ(c.onSlot1->getSlotID(), 1u);
  // The choice is made once.
  e.addChild(new SESDevice(0x0101, "Slot 5"));
  e.determineSlotIDMethod();
  EXPECT_TRUE(e.slotIDFromSlotAddress);
}

TEST(SesElementTree, PlainDeviceSlotsMapNoDrive) {
  Controller c;
  SES2EnclosureDevice& e = *c.enclosure;
  e.setConfigurationPage(buffer(configurationPage({{0, {{0x01, 2}}}})));
  e.setStatusPage(buffer(statusPage({st(0, 0, 0, 0), st(1, 4, 0, 0), st(1, 5, 0, 0)})));
  e.initSESData();
  ASSERT_EQ(e.sesDevices.size(), 2u);
  EXPECT_EQ(e.getSESDevice(0)->getProtocolIdentifier(), 0xFu);
  e.setHardDriveLocationMap(1);
  EXPECT_TRUE(e.slotIDFromSlotAddress);
  // The numbers come from byte 1 of each status record. With no additional status page the slots
  // have no PHY addresses, so no drive can be matched to them.
  EXPECT_EQ(e.slotIDs, (std::vector<unsigned long>{4, 5}));
  EXPECT_EQ(c.onSlot0->getSlotID(), 0x7fffffffu);
}

TEST(SesPages, SupportedPagesList) {
  // The list has as many entries as the length field claims, and entries beyond the received bytes
  // read as 0. With length 0 the extra byte 0x07 is ignored, and the page still counts as valid
  // with an empty list.
  struct Case {
    Bytes page;
    std::vector<unsigned char> list;
    bool valid;
  } cases[] = {
      {{0x00, 0, 0, 3, 0x00, 0x01, 0x02}, {0x00, 0x01, 0x02}, true},
      {{0x00, 0, 0, 4, 0x01, 0x02}, {0x01, 0x02, 0x00, 0x00}, true},  // claims more than it holds
      {{0x00, 0, 0, 0, 0x07}, {}, true},
      {{0x00, 0, 0, 1}, {}, false},  // shorter than 5 bytes
      {{0x01, 0, 0, 1, 0x02}, {}, false},
  };
  for (const Case& c : cases) {
    SES2EnclosureDevice e;
    e.setSupportedDiagnosticPages(buffer(c.page));
    EXPECT_EQ(e.supportedDiagnosticPages, c.list);
    EXPECT_EQ(e.supportedPagesValid, c.valid);
  }
  SES2EnclosureDevice e;
  e.setSupportedDiagnosticPages(buffer({0x00, 0, 0, 3, 0x00, 0x01, 0x02}));
  EXPECT_TRUE(e.supportsDiagnosticPage(2));
  EXPECT_FALSE(e.supportsDiagnosticPage(7));
}

TEST(SesPages, SettersKeepOnlyPagesOfTheirCode) {
  SES2EnclosureDevice e;
  e.setStatusPage(buffer({0x07, 0, 0, 0}));
  // An empty buffer has no page code to look at and must be refused without reading one.
  e.setStatusPage(buffer({}));
  e.setElementDescriptorPage(buffer({0x02, 0, 0, 0}));
  e.setDeviceElementStatusPage(buffer({0x0E, 0, 0, 0}));
  e.setDeviceDownloadMicrocodeStatus(buffer({0x0A}));
  e.setConfigurationPage(buffer({0x02, 0, 0, 0}));
  EXPECT_FALSE(e.statusPageValid || e.elementDescriptorPageValid || e.deviceElementStatusPageValid || e.page0EValid ||
               e.configurationPageValid);
  e.setDeviceDownloadMicrocodeStatus(buffer({0x0E, 0, 0, 0}));
  EXPECT_TRUE(e.page0EValid);
  EXPECT_EQ(fromBuffer(e.getPage0E()), (Bytes{0x0E, 0, 0, 0}));
}

TEST(SesPages, VendorTrimAndTheMakersWwnAndSerialRules) {
  SES2EnclosureDevice blank;
  // A vendor field of blanks trims down to an empty string.
  blank.setConfigurationPage(buffer(configurationPage({{0, {}}}, "        ", "X")));
  EXPECT_STREQ(blank.getVendor(), "");

  SES2EnclosureDevice e;
  const Bytes wwn = {0x50, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
  e.setConfigurationPage(buffer(configurationPage({{0, {}}}, "WOX", "WXJ212", Bytes(8, 0x11), wwn)));
  EXPECT_STREQ(e.getWwn(), "5001020304050607");
  // Each half takes four bytes, lowest first: 50 01 02 03 becomes 0x03020150.
  EXPECT_EQ(e.getWwn0(), 0x03020150u);
  EXPECT_EQ(e.getWwn1(), 0x07060504u);
  Bytes strings(115, 0);
  strings[0] = 0x04;
  const std::string serial = "SN12345678XYZ";
  // The serial field starts at byte 105 and the page ends at 115, so only ten of the thirteen
  // characters fit: "SN12345678".
  for (size_t i = 0; i < serial.size() && 105 + i < strings.size(); ++i) strings[105 + i] = serial[i];
  e.setStatusPage2(buffer(strings));
  EXPECT_STREQ(e.getSerialNumber(), "SN12345678");
  EXPECT_TRUE(e.statusPage2Valid);

  // The same product, WWN bytes and string page under another vendor name leave serial and WWN
  // unset, so the vendor decides whether these fields are read.
  SES2EnclosureDevice other;
  other.setConfigurationPage(buffer(configurationPage({{0, {}}}, "ACME", "WXJ212", Bytes(8, 0x11), wwn)));
  other.setStatusPage2(buffer(strings));
  EXPECT_STREQ(other.getSerialNumber(), "");
  EXPECT_STREQ(other.getWwn(), "0000000000000000");
}

// A descriptor whose length carries the reader past the page length leaves
// every later element without a descriptor; 0x83 still uses its status.
TEST(SesPages, DescriptorReaderStopsPastThePageLength) {
  SES2EnclosureDevice e;
  e.setConfigurationPage(buffer(configurationPage({{0, {{0x83, 1}, {0x02, 3}}}})));
  e.setStatusPage(buffer(statusPage({st(0, 0, 0, 0), st(7, 7, 7, 7), st(0, 0, 0, 0), st(1, 0, 0, 0),
                                     st(2, 0, 0, 0), st(3, 0, 0, 0)})));
  Bytes descriptors = descriptorPage({"", "vendor", "", "", "PSU B"});
  // Bytes 2 and 3 are the page length, high byte first. The buffer itself stays complete, so the
  // later text is present but must not be used.
  descriptors[2] = 0;
  descriptors[3] = 20;  // the page length ends inside the "PSU B" descriptor's header
  e.setElementDescriptorPage(buffer(descriptors));
  e.initSESData();
  ASSERT_EQ(e.getChildCount(), 3u);
  // Status 1 shows that both records of type 0x83 were consumed; otherwise the supplies would pick
  // up records that belong to it.
  EXPECT_EQ(e.getSESElement(0)->getStatus(), 1u);
  EXPECT_STREQ(e.getSESElement(1)->getDescriptor(), "");
  EXPECT_STREQ(e.getSESElement(2)->getDescriptor(), "");
  EXPECT_EQ(e.getSESElement(2)->getStatus(), 3u);
  e.deleteAllChildren();
}

// Counts and lengths that point past the received bytes read as absent.
TEST(SesPages, TruncatedPagesNeverReadPastTheirEnd) {
  JbodPages p;
  // The cuts end at different depths of the pages, and the last one is taken from the additional
  // status page. The configuration page stays whole, so the element count is still known: 12
  // possible elements less the vendor type give 11, however little status arrived.
  for (size_t cut : {size_t(5), size_t(9), size_t(30), p.additional.size() - 10}) {
    SES2EnclosureDevice e;
    e.setConfigurationPage(buffer(p.configuration));
    e.setStatusPage(buffer(Bytes(p.status.begin(), p.status.begin() + std::min(cut, p.status.size()))));
    e.setElementDescriptorPage(buffer(Bytes(p.descriptors.begin(), p.descriptors.begin() + std::min(cut, p.descriptors.size()))));
    e.setDeviceElementStatusPage(buffer(Bytes(p.additional.begin(), p.additional.begin() + cut)));
    e.initSESData();
    EXPECT_TRUE(e.isSESDataValid());
    EXPECT_EQ(e.getChildCount(), 11u);
    e.deleteAllChildren();
  }
}

TEST(SesIdentity, ValidWwnNeedsADigitOtherThanZero) {
  SES2EnclosureDevice e;
  EXPECT_FALSE(e.isValidWWN(""));
  EXPECT_FALSE(e.isValidWWN("0000000000000000"));
  EXPECT_TRUE(e.isValidWWN("0000000000000001"));
  // Length is not checked: a four-digit string passes as long as one digit is not zero.
  EXPECT_TRUE(e.isValidWWN("5000"));
}

// Two SES devices below one controller: the maker's enclosures are keyed by
// a shared logical identifier, else by a shared valid WWN; others always by
// their logical identifier.
TEST(SesIdentity, EnclosureKeyCases) {
  // An identifier must be shared and non-empty to count: the two empty IDs in the fifth case are
  // equal, yet the WWN becomes the key. Likewise the shared all-zero WWN in the fourth case is
  // rejected and the enclosure's own ID is used. When both are shared or neither is, the logical
  // identifier is the key.
  struct Case {
    const char* vendor;
    const char* ownID;
    const char* otherID;
    const char* ownWwn;
    const char* otherWwn;
    const char* key;
  } cases[] = {
      {"ACME", "500605B000C7437F", "500605B000C7437F", "5000000000000001", "5000000000000001", "500605B000C7437F"},
      {"WOX", "500605B000C7437F", "500605B000C7437F", "5000000000000001", "5000000000000002", "500605B000C7437F"},
      {"WOX", "500605B000C70001", "500605B000C70002", "5000000000000001", "5000000000000001", "5000000000000001"},
      {"WOX", "500605B000C70001", "500605B000C70002", "0000000000000000", "0000000000000000", "500605B000C70001"},
      {"WOX", "", "", "5000000000000009", "5000000000000009", "5000000000000009"},
      {"WOX", "500605B000C70001", "500605B000C70002", "5000000000000001", "5000000000000002", "500605B000C70001"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.key);
    Adapter adapter;
    auto* channel = new SASChannel();
    adapter.addChild(channel);
    auto* own = new SES2EnclosureDevice();
    auto* other = new SES2EnclosureDevice();
    // Both enclosures must be in the tree before the key is made, since it depends on what the
    // other one reports.
    channel->addChild(own);
    channel->addChild(other);
    own->setVendor(k.vendor);
    // The identifiers are written straight into the fields, so each case controls them without
    // building pages; makeEnclosureKey must run after that.
    std::snprintf(own->enclosureLogicalID, sizeof(own->enclosureLogicalID), "%s", k.ownID);
    std::snprintf(other->enclosureLogicalID, sizeof(other->enclosureLogicalID), "%s", k.otherID);
    std::snprintf(own->wwn, sizeof(own->wwn), "%s", k.ownWwn);
    std::snprintf(other->wwn, sizeof(other->wwn), "%s", k.otherWwn);
    own->makeEnclosureKey();
    EXPECT_STREQ(own->getEnclosureKey(), k.key);
    adapter.deleteAllChildren();
  }
}

// One of two SAS device slots lacks EIP, so the bay method fails and the
// device descriptors decide.
TEST(SesElementTree, DeviceDescriptorMethodWhenABayIsMissing) {
  Controller c;
  SES2EnclosureDevice& e = *c.enclosure;
  e.setConfigurationPage(buffer(configurationPage({{0, {{0x01, 2}}}})));
  e.setStatusPage(buffer(statusPage({st(0, 0, 0, 0), st(1, 0, 0, 0), st(1, 0, 0, 0)})));
  e.setElementDescriptorPage(buffer(descriptorPage({"", "Slot 01", "Slot 02"})));
  e.setDeviceElementStatusPage(buffer(additionalStatusPage(
      {sasDescriptorEip(0, 0, 9, {phyDescriptor(0, kSlot0PhyB, 0)}), sasDescriptor(false, {phyDescriptor(0, kSlot1Phy, 0)})})));
  e.initSESData();
  e.setHardDriveLocationMap(3);
  EXPECT_TRUE(e.slotIDFromDeviceDescriptor);
  // The first slot does report bay 9, but one missing bay rules the method out for the whole
  // enclosure, so the drive gets 1 from "Slot 01".
  EXPECT_EQ(c.onSlot0->getSlotID(), 1u);
  EXPECT_EQ(c.onSlot1->getSlotID(), 2u);
  EXPECT_EQ(c.onSlot1->getEnclosureID(), 3u);
}
