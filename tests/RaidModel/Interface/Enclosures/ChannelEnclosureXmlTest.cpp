// Enclosures written with their channel and read back by the channel reader.
#include <gtest/gtest.h>

#include <string>

#include "tests/RaidModel/Interface/Enclosures/EnclosureFixtures.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Enclosures/Safte/Enclosure.h"
#include "RaidModel/Interface/Channels/SASChannel.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "RaidModel/Interface/Channels/SCSIChannel.h"
#include "RaidModel/Interface/Enclosures/Ses/SESDeviceSAS.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteFan.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "tests/RaidModel/Interface/DeviceXml.h"

using namespace STORLIB_NS;
using testsupport::treeOf;
using namespace enclosuretest;

namespace {

}  // namespace

// Writes a channel with both enclosure kinds, reads it, and writes the result again. Comparing the
// two texts catches a lost or altered attribute that no single check names.
TEST(ChannelEnclosureXml, BothEnclosureKindsComeBackBelowTheirChannel) {
  SASChannel source(nullptr, 1, static_cast<EnumSpeed>(0));
  auto* ses = new SES2EnclosureDevice();
  ses->getAddr2().deviceID = 20;
  source.addChild(ses);
  auto* slot = new SESDeviceSAS(0x0101, "Slot 01", false, true, false, 0, 0, 7, 1);
  ses->addChild(slot);
  auto* phy = new SASPhy();
  phy->setSASaddress("500000E0000000A1");
  slot->addChild(phy);
  auto* safte = new Enclosure();
  safte->getAddr2().deviceID = 21;
  source.addChild(safte);
  // No addChild() is needed: the fan's constructor attaches it to the enclosure passed in.
  new SafteFan(safte, static_cast<SafteFan::STATUS>(1), 0);

  const std::string written = treeOf(source);
  // The parser takes a writable buffer, so it gets a copy and the written text stays intact for
  // the later comparisons.
  std::string text = written;
  SimpleXmlParser parser(&text[0], text.size());
  // Moves the parser onto the channel's element, where the reading constructor expects it to
  // stand.
  parser.parseNext();
  SASChannel back(nullptr, parser);
  ASSERT_EQ(back.getPhysicalDeviceCount(), 2u);
  SES2EnclosureDevice* sesBack = back.getSES2EnclosureDevice(0);
  ASSERT_NE(sesBack, nullptr);
  EXPECT_EQ(sesBack->getDeviceID(), 20u);
  EXPECT_EQ(sesBack->getAddr2().channelID, 1u);
  ASSERT_NE(sesBack->getSESDeviceSAS(0), nullptr);
  EXPECT_EQ(sesBack->getSESDeviceSAS(0)->bayNumber, 7u);
  // The PHY was added below the slot, yet the enclosure finds it, and it carries the enclosure's
  // ID 20.
  EXPECT_EQ(sesBack->getSASPhy(0)->getAddr2().deviceID, 20u);
  Enclosure* safteBack = back.getEnclosure(0);
  ASSERT_NE(safteBack, nullptr);
  EXPECT_EQ(safteBack->getDeviceID(), 21u);
  ASSERT_NE(safteBack->getSafteFan(0), nullptr);
  EXPECT_EQ(safteBack->getSafteFan(0)->getAddr2().deviceID, 21u);
  // Written again, the channel gives the same text.
  EXPECT_EQ(treeOf(back), written);

  // A SCSI channel takes the SAF-TE enclosure but no SES-2 device.
  std::string scsiText = written;
  const std::string from = "typeName=\"SASChannel\"";
  // Just the type name is swapped, so both readers see the same children. If the name were not in
  // the text, replace() would throw.
  scsiText.replace(scsiText.find(from), from.size(), "typeName=\"SCSIChannel\"");
  SimpleXmlParser scsiParser(&scsiText[0], scsiText.size());
  scsiParser.parseNext();
  SCSIChannel scsi(nullptr, scsiParser);
  EXPECT_EQ(scsi.getPhysicalDeviceCount(), 1u);
  EXPECT_NE(scsi.getEnclosure(0), nullptr);
  EXPECT_EQ(scsi.getSES2EnclosureDevice(0), nullptr);

  // Three separate trees exist by now, so each channel has to release its own children.
  scsi.deleteAllChildren();
  back.deleteAllChildren();
  source.deleteAllChildren();
}
