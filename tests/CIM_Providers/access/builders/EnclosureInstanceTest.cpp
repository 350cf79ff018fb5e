// Enclosure instances and the instances of their SES elements: numbering,
// the drives seated in slots, descriptors, SAS details and PHY arrays.
#include "CIM_Providers/access/builders/StorageObjectBuilders.h"
#include "RaidModel/Implementation/Qel/Channels/QelSASPhy.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SESArrayDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SESDeviceSAS.h"
#include "RaidModel/Interface/Enclosures/Ses/SESElement.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "tests/CIM_Providers/access/builders/BuilderFixture.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;

// Runs updateEnclosureInformation on SES-2 enclosures and checks both the instance it fills and
// the element instances it leaves in the reading side's cache. The fixture finds the simulated
// enclosure of controller 0, or hangs a copy with chosen elements under channel 1. A test arranges
// the tree first, then flushes the cache, builds, and reads the elements back. The flush has to
// come before the build, because elements() returns whatever the cache holds at that moment.
// Properties are compared as dump text, with value() cutting out the last field.
class EnclosureInstanceTest : public RichControllerTest {
 protected:
  SES2EnclosureDevice* sesEnclosure() {
    FilterCollection enclosures(controller(0));
    // The filter on the class name is what makes the unchecked cast of the first element valid.
    enclosures.apply("SES2EnclosureDevice", false);
    return static_cast<SES2EnclosureDevice*>(enclosures.elementAt(0));
  }
  // The enclosure's own instance; its element instances go to the cache.
  rezCIMInstanceWrapper buildEnclosure() {
    readingSide().flushCache();
    rezCIMInstanceWrapper instance;
    updateEnclosureInformation(sesEnclosure(), instance);
    return instance;
  }
  std::vector<CIMInstance> elements() { return instancesOf(readingSide(), QEL_OBJ_SES_ELEMENT); }

  // A second SES-2 enclosure on channel 1 as device 9, with the pages of the
  // rich one and the given elements in place of its own.
  SES2EnclosureDevice* addEnclosure(const std::vector<SESElement*>& elements) {
    // Both sesEnclosure() lookups run before the copy joins the tree, so they find the enclosure
    // that was already there.
    auto* enclosure = new SES2EnclosureDevice(*sesEnclosure());
    enclosure->supportedDiagnosticPages = sesEnclosure()->supportedDiagnosticPages;
    // Controller 0, channel 1 and device 9 give the tag "0_1_9", which is also the prefix of the
    // element identities.
    enclosure->getAddr2().setChannelID(1);
    enclosure->getAddr2().setDeviceID(9);
    controller(0)->getChannel(1)->addChild(enclosure);
    // The order of the vector becomes the element numbering: the first element ends in _0, the
    // next in _1.
    for (SESElement* element : elements) enclosure->addChild(element);
    return enclosure;
  }
};

// Returns "-" for a property the instance lacks, so absence can be expected like a value.
// Otherwise it takes the text after the last bar: Tag|18|1|1|"0_1_9" gives "0_1_9" with its
// quotes.
std::string value(CIMInstance instance, const char* name) {
  CIMProperty* property = instance.getPropertyByName(name);
  if (property == nullptr) return "-";
  const std::string line = dumpProperty(*property);
  return line.substr(line.rfind('|') + 1);
}

TEST_F(EnclosureInstanceTest, TheRichEnclosureAndItsSlotsMatchTheirReviewedDump) {
  // The enclosure has to be built before elements() is called, since that build is what fills the
  // cache.
  std::string dump = dumpInstance(buildEnclosure());
  for (const CIMInstance& element : elements()) dump += "--\n" + dumpInstance(element);
  EXPECT_EQ(golden("enclosure-ses.txt", dump), dump);
}

TEST_F(EnclosureInstanceTest, TwelveSlotsAPowerSupplyTwoFansAndASensorGiveSixteenNumberedElements) {
  std::vector<SESElement*> parts;
  for (int slot = 0; slot < 12; ++slot) parts.push_back(new SESArrayDevice(1, "Slot " + std::to_string(slot)));
  // The line break and the bytes 0x81 and 0xff are expected to vanish, leaving "PSUA", while the
  // 0x7f in the sensor's text below is expected to stay.
  parts.push_back(new SESElement(1, "PSU\r\nA\x81\xff", SES_ELEMENT_POWER_SUPPLY));
  parts.push_back(new SESElement(1, "Fan 1", SES_ELEMENT_COOLING));
  // The first argument is read back as ElementStatus; this fan is the only part given 2, and it
  // lands at index 14 after twelve slots, the supply and the first fan.
  parts.push_back(new SESElement(2, "Fan 2", SES_ELEMENT_COOLING));
  parts.push_back(new SESElement(1, "Temp\x7f", SES_ELEMENT_TEMPERATURE_SENSOR));
  SES2EnclosureDevice* enclosure = addEnclosure(parts);
  // Drive 0:1 sits in slot 5; its device number is cut to 16 bits.
  auto* drive = deviceAt<HardDrive>(0, 1);
  // The drive's attachment holds the link to the slot, and through it slot 5 alone gets an
  // AttachedDiskDeviceID.
  static_cast<QelPhysicalDeviceAttach*>(drive->pAttachment)->sesElement = parts[5];
  // The low 16 bits of 0x10007 are 7, the EnclosureID expected on slot 5; 0x10001 likewise gives
  // the last 1 of "0_0_1".
  drive->setEnclosureID(0x10007);
  drive->getAddr2().setDeviceID(0x10001);

  readingSide().flushCache();
  rezCIMInstanceWrapper own;
  updateEnclosureInformation(enclosure, own);
  EXPECT_EQ(row(own, "Tag"), "Tag|18|1|1|\"0_1_9\"");
  const std::vector<CIMInstance> stored = elements();
  // Stops the test on a wrong count, because the checks after the loop index up to 15.
  ASSERT_EQ(stored.size(), 16u);
  for (size_t i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(value(stored[i], "InstanceID"), "\"0_1_9_" + std::to_string(i) + "\"");
    // Only the twelve array slots carry a Number; the supply, fans and sensor have none, though
    // their InstanceID goes on counting.
    EXPECT_EQ(value(stored[i], "Number"), i < 12 ? std::to_string(i) : "-") << i;
    EXPECT_EQ(value(stored[i], "AttachedDiskDeviceID"), i == 5 ? "\"0_0_1\"" : "-") << i;
  }
  EXPECT_EQ(value(stored[5], "EnclosureID"), "7");
  EXPECT_EQ(value(stored[12], "ElementDesc"), "\"PSUA\"");
  EXPECT_EQ(value(stored[12], "ElementType"), "2");
  EXPECT_EQ(value(stored[15], "ElementDesc"), "\"Temp\x7f\"");
  EXPECT_EQ(value(stored[14], "ElementStatus"), "2");
  EXPECT_EQ(value(stored[0], "ProtocolIdentifier"), "-");
}

TEST_F(EnclosureInstanceTest, ADeviceSlotWithSasDetailsListsThemInItsOwnOrderWithOnePhyEntryEach) {
  // Of these arguments, 4 is read back as elementIndex and 7 as BayNumber.
  auto* slot = new SESDeviceSAS(1, "Bay", true, false, true, 4, 1, 7, 2);
  SES2EnclosureDevice* enclosure = addEnclosure({slot});
  // The identifiers are added in descending order, so a builder that sorted them would give 1,3
  // instead of the expected 3,1.
  for (unsigned long id : {3ul, 1ul}) {
    _REZ_SAS_PHY_ENTITY entity{};
    auto* phy = new QelSASPhy(&entity);
    slot->addChild(phy);
    phy->getAddr2().setSASPhyID(id);
    phy->setSASaddress(id == 3 ? "5000C50000B00003" : "5000C50000B00001");
    // An offset of 10 gives 13 and 11, so attached identifiers cannot be mistaken for the PHY's
    // own.
    phy->attachedPhyID = id + 10;
  }
  readingSide().flushCache();
  rezCIMInstanceWrapper own;
  updateEnclosureInformation(enclosure, own);
  const std::vector<CIMInstance> stored = elements();
  ASSERT_EQ(stored.size(), 1u);
  std::string names;
  // Joining the names lets one substring search prove that these properties are adjacent and in
  // this order, whatever stands before or after them.
  for (const CIMProperty& property : stored[0].getPropertyList()) names += property.getName() + " ";
  EXPECT_NE(names.find("ElementType ProtocolIdentifier NotAllPhys Invalid elementIndex Eip descriptorType BayNumber "
                       "PhyId SASaddress AttachedPhyId"),
            std::string::npos)
      << names;
  // The three PHY arrays run in parallel: position 0 belongs to PHY 3 in each of them, position 1
  // to PHY 1.
  EXPECT_EQ(value(stored[0], "PhyId"), "3,1");
  EXPECT_EQ(value(stored[0], "AttachedPhyId"), "13,11");
  EXPECT_EQ(value(stored[0], "SASaddress"), "\"5000C50000B00003\",\"5000C50000B00001\"");
  EXPECT_EQ(value(stored[0], "elementIndex"), "4");
  EXPECT_EQ(value(stored[0], "BayNumber"), "7");
}

TEST_F(EnclosureInstanceTest, WithoutTheStatusPageOnlyTheEnclosureItselfIsBuilt) {
  SES2EnclosureDevice* enclosure = addEnclosure({new SESArrayDevice(1, "Slot 0")});
  // Must follow addEnclosure, which copies the rich enclosure's page list. Page 2, the SES status
  // page, is left out, so the slot yields no element.
  enclosure->supportedDiagnosticPages = {0, 1};
  readingSide().flushCache();
  rezCIMInstanceWrapper own;
  updateEnclosureInformation(enclosure, own);
  EXPECT_EQ(row(own, "SESVersionDescriptor"), "SESVersionDescriptor|20|0|0|992");
  EXPECT_TRUE(elements().empty());
}

}  // namespace
}  // namespace accesstest
