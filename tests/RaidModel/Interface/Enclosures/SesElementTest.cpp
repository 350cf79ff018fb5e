// SES elements: alarm state, slot address, kind answers, item numbering and
// the configuration XML of the elements and their enclosure.
#include <gtest/gtest.h>

#include <string>

#include "tests/RaidModel/Interface/Enclosures/EnclosureFixtures.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "RaidModel/Interface/Enclosures/Ses/SESArrayDeviceSAS.h"
#include "RaidModel/Interface/Enclosures/Ses/SESDeviceSAS.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "tests/RaidModel/Interface/DeviceXml.h"

using namespace STORLIB_NS;
using testsupport::treeOf;
using namespace enclosuretest;

namespace {

// Checks single SES elements first, then the enclosure that owns them. The element tests hand a
// raw status word to a constructor and read back the decoded alarm state, slot address, kind and
// type; the helper packs byte 0 lowest, so word(1, 7, 0, 0) is 0x0701. The enclosure tests add
// elements by hand or through initSESData and then look at numbering, copying and a trip through
// XML. Elements and PHYs are allocated with new and handed to a parent, which frees them through
// deleteChild or deleteAllChildren.
unsigned long word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  return static_cast<unsigned long>(b0) | (static_cast<unsigned long>(b1) << 8) |
         (static_cast<unsigned long>(b2) << 16) | (static_cast<unsigned long>(b3) << 24);
}

}  // namespace

TEST(SesElement, AlarmStatusIsTheDecodedAlarmState) {
  // Bits in byte 3 outrank the code in byte 0: 0x40 gives state 3 even with code 4, and 0x02 gives
  // 4 with code 1. Otherwise code 1 alone gives 1, codes 5 and 0x0F give 0, and codes 0 and 6 give
  // 2. The word 0x21 also gives 2, so the upper bits of byte 0 matter too.
  struct Case {
    unsigned long status;
    unsigned long state;
  } cases[] = {{word(0x01, 0, 0, 0), 1}, {word(0x01, 0, 0, 0x40), 3}, {word(0x01, 0, 0, 0x02), 4},
               {word(0x21, 0, 0, 0), 2}, {word(0x05, 0, 0, 0), 0},    {word(0x06, 0, 0, 0), 2},
               {word(0x00, 0, 0, 0), 2}, {word(0x0F, 0, 0, 0), 0},    {word(0x04, 0, 0, 0x48), 3}};
  for (const Case& c : cases) {
    SESElement alarm(c.status, "", 6);
    EXPECT_EQ(alarm.getStatus(), c.state) << std::hex << c.status;
  }
  // The decoding depends on element type 6; a type 2 element hands its status word back unchanged.
  EXPECT_EQ(SESElement(word(0x02, 0, 0, 0), "", 2).getStatus(), 2u);
}

TEST(SesElement, SlotAddressAndKinds) {
  SESDevice slot(word(0x01, 0x07, 0, 0), "Slot 7");
  EXPECT_EQ(slot.getSlotAddress(), 7u);
  // Byte 1 of this status is zero, yet the answer is the unknown value 0x7fffffff and not slot 0.
  EXPECT_EQ(SESDevice(6, "").getSlotAddress(), 0x7fffffffu);
  SESDeviceSAS fromXml;
  EXPECT_EQ(fromXml.getSlotAddress(), 0x7fffffffu);
  EXPECT_EQ(fromXml.getProtocolIdentifier(), 0xFu);

  SESArrayDeviceSAS arraySlot(0, "", false, true, false, 1, 0, 2, 0);
  EXPECT_TRUE(fromXml.isInstanceOf("SESDevice"));
  EXPECT_TRUE(fromXml.isInstanceOf("SESElement"));
  EXPECT_FALSE(fromXml.isInstanceOf("RaidObject"));
  // Array slots are a kind of their own beside device slots, so code that looks for "SESDevice"
  // does not find them.
  EXPECT_FALSE(arraySlot.isInstanceOf("SESDevice"));
  EXPECT_TRUE(arraySlot.isInstanceOf("SESArrayDevice"));
  EXPECT_FALSE(arraySlot.isInstanceOf("Serializable"));
  EXPECT_EQ(arraySlot.getType(), 0x17u);
  EXPECT_EQ(arraySlot.protocolIdentifier, 6u);
}

TEST(SesElement, PhysTakeTheElementNumberAndOnlySasElementsListThem) {
  // The item number must be set before addChild, because the PHY takes it over at that moment. The
  // plain element passes its number on in the same way but keeps no PHY list.
  SESDeviceSAS sas(0, "", false, false, false, 0x7fffffff, 0, 0x7fffffff, 1);
  sas.getAddr2().itemID = 4;
  auto* phy = new SASPhy();
  sas.addChild(phy);
  EXPECT_EQ(phy->getAddr2().itemID, 4u);
  ASSERT_EQ(sas.sasPhys.size(), 1u);
  SESElement plain(0, "", 2);
  plain.getAddr2().itemID = 3;
  auto* other = new SASPhy();
  plain.addChild(other);
  EXPECT_EQ(other->getAddr2().itemID, 3u);
  // Deleting the child must also take it out of sasPhys, or the list would keep a dangling
  // pointer.
  sas.deleteChild(phy);
  EXPECT_TRUE(sas.sasPhys.empty());
  plain.deleteAllChildren();
}

TEST(SesEnclosure, NumbersChildrenAndFilesThemByKind) {
  SES2EnclosureDevice e;
  auto* psu = new SESElement(1, "PSU", 2);
  auto* slot = new SESDeviceSAS(1, "Slot", false, true, false, 0, 0, 1, 0);
  auto* arraySlot = new SESArrayDevice(1, "Array");
  e.addChild(psu);
  e.addChild(slot);
  // The second argument places the child at position 0 but does not change its number: it is the
  // third element added, so its itemID is 2. getChild follows the position, while getSESElement(2)
  // still finds it as the third one.
  e.addChild(arraySlot, 0);
  e.addChild(nullptr);
  EXPECT_EQ(psu->getAddr2().itemID, 0u);
  EXPECT_EQ(slot->getAddr2().itemID, 1u);
  EXPECT_EQ(arraySlot->getAddr2().itemID, 2u);
  EXPECT_EQ(e.getChild(0), arraySlot);
  EXPECT_EQ(e.getSESElement(2), static_cast<SESElement*>(arraySlot));
  // A SAS slot is filed twice, as a device and as a SAS device, whereas the plain array slot
  // appears in neither the SAS array list nor the list of other elements.
  EXPECT_EQ(e.getSESDevice(0), slot);
  EXPECT_EQ(e.getSESDeviceSAS(0), slot);
  EXPECT_EQ(e.getSESArrayDevice(0), arraySlot);
  EXPECT_EQ(e.getSESArrayDeviceSAS(0), nullptr);
  EXPECT_EQ(e.getOtherSESElement(0), psu);
  EXPECT_EQ(e.getOtherSESElement(1), nullptr);
  // The two constructors differ here: the default one reports direct access, the one taking values
  // reports enclosure services.
  EXPECT_EQ(e.getDeviceType(), DEVICE_TYPE_DIRECT_ACCESS);
  SES2EnclosureDevice valued(nullptr, nullptr, 3, const_cast<char*>(""), const_cast<char*>(""),
                             const_cast<char*>(""), const_cast<char*>(""), static_cast<EnumPhysicalDeviceState>(0),
                             const_cast<char*>(""));
  EXPECT_EQ(valued.getDeviceType(), DEVICE_TYPE_ENCLOSURE_SERVICES);
  EXPECT_EQ(valued.getEnclosureID(), 0x7fffffffu);
  e.deleteAllChildren();
}

TEST(SesEnclosure, CopyKeepsPagesButNotDecodedLists) {
  SES2EnclosureDevice source;
  source.setSupportedDiagnosticPages(buffer({0x00, 0, 0, 2, 0x01, 0x02}));
  source.setConfigurationPage(buffer(configurationPage({{0, {{0x02, 1}}}})));
  source.setStatusPage(buffer(statusPage({{0, 0, 0, 0}, {1, 0, 0, 0}})));
  source.initSESData();
  source.setEnclosureID(4);
  // The copy takes the raw pages, the identifiers and the valid flag, but starts with no page
  // list, type headers or children. A true isSESDataValid therefore does not prove that elements
  // exist.
  SES2EnclosureDevice copy(source);
  EXPECT_EQ(copy.getConfigurationPage(), source.getConfigurationPage());
  EXPECT_EQ(copy.getStatusPage(), source.getStatusPage());
  EXPECT_FALSE(copy.supportsDiagnosticPage(1));
  EXPECT_EQ(copy.getNumberOfElementTypesSupported(), 0);
  EXPECT_EQ(copy.getChildCount(), 0u);
  EXPECT_TRUE(copy.isSESDataValid());
  EXPECT_EQ(copy.getEnclosureID(), 4u);
  EXPECT_STREQ(copy.getEnclosureLogicalID(), source.getEnclosureLogicalID());
  // The copy needs an element object of its own, since each enclosure deletes its children.
  // Numbering in the copy starts again at 0.
  copy.addChild(new SESElement(*source.getSESElement(0)));
  EXPECT_EQ(copy.getSESElement(0)->getAddr2().itemID, 0u);
  copy.deleteAllChildren();
  source.deleteAllChildren();
}

// Written and read back: SAS elements keep their SAS attributes and PHYs; a
// plain device slot comes back as a plain element of type 1; the enclosure
// number and logical identifier are not read back.
TEST(SesEnclosure, RoundTripsThroughConfigurationXml) {
  SES2EnclosureDevice source;
  source.getAddr2().deviceID = 12;
  source.setConfigurationPage(buffer(configurationPage({{0, {}}})));
  source.setEnclosureID(3);
  // The angle brackets in the descriptor make the writer escape them and the reader restore them.
  // The last four numbers are element index 5, descriptor type 2, bay 12 and one PHY.
  auto* arraySlot = new SESArrayDeviceSAS(word(1, 0, 0, 0), "Bay <1>", true, true, true, 5, 2, 12, 1);
  source.addChild(arraySlot);
  auto* phy = new SASPhy();
  phy->setSASaddress("500000E0000000A1");
  arraySlot->addChild(phy);
  source.addChild(new SESDevice(word(1, 3, 0, 0), "Slot 3"));
  source.addChild(new SESElement(word(1, 0, 0, 0x40), "Alarm", 6));
  std::string text = treeOf(source);
  EXPECT_NE(text.find(" sesVersionDescriptor=\"992\""), std::string::npos);
  EXPECT_NE(text.find(" enclosureId=\"3\""), std::string::npos);
  EXPECT_NE(text.find(" status=\"3\" descriptor=\"Alarm\""), std::string::npos);  // the alarm state
  EXPECT_NE(text.find(" elementType=\"23\" protocolIdentifier=\"6\" notAllPhys=\"true\" eip=\"true\" invalid=\"true\""
                      " elementIndex=\"5\" descriptorType=\"2\" bayNumber=\"12\""),
            std::string::npos)
      << text;

  // The parser works on the characters inside text and is advanced once before the enclosure
  // constructor takes over.
  SimpleXmlParser parser(&text[0], text.size());
  parser.parseNext();
  SES2EnclosureDevice back(nullptr, nullptr, parser);
  EXPECT_EQ(back.getDeviceID(), 12u);
  EXPECT_EQ(back.getEnclosureID(), 0x7fffffffu);
  EXPECT_STREQ(back.getEnclosureLogicalID(), "");
  EXPECT_FALSE(back.isSESDataValid());
  ASSERT_EQ(back.getChildCount(), 3u);
  const SESArrayDeviceSAS* sas = back.getSESArrayDeviceSAS(0);
  ASSERT_NE(sas, nullptr);
  EXPECT_STREQ(sas->getDescriptor(), "Bay <1>");
  EXPECT_EQ(sas->getStatus(), 1u);
  EXPECT_TRUE(sas->notAllPhys && sas->eip && sas->invalid);
  EXPECT_EQ(sas->elementIndex, 5u);
  EXPECT_EQ(sas->descriptorType, 2u);
  EXPECT_EQ(sas->bayNumber, 12u);
  EXPECT_EQ(sas->protocolIdentifier, 6u);
  ASSERT_EQ(sas->sasPhys.size(), 1u);
  EXPECT_STREQ(sas->sasPhys[0]->getSASaddress(), "500000E0000000A1");
  // The PHY is nested in the array slot's XML, yet it must reach the enclosure's own PHY list as
  // well.
  EXPECT_EQ(back.getSASPhyCount(), 1u);
  const SESElement* plain = back.getSESElement(1);
  EXPECT_STREQ(plain->typeName(), "SESElement");
  EXPECT_EQ(plain->getType(), 1u);
  // For a type other than the alarm the whole status word survives, here 0x0301, so the slot
  // number in byte 1 is not lost.
  EXPECT_EQ(plain->getStatus(), word(1, 3, 0, 0));
  EXPECT_EQ(back.getSESElement(2)->getType(), 6u);
  back.deleteAllChildren();
  source.deleteAllChildren();
}
