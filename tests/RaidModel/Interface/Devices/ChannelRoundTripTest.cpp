// A channel with its devices written as configuration XML and read back.

#include <gtest/gtest.h>

#include <string>

#include "tests/RaidModel/Interface/DeviceXml.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/CDROMDrive.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Devices/OtherDevice.h"
#include "RaidModel/Interface/Channels/SASChannel.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "RaidModel/Interface/Devices/TapeDrive.h"

using namespace STORLIB_NS;
using testsupport::treeOf;
using testsupport::XmlDoc;

namespace {

// The id is the only thing that varies, so two PHYs in the tree can be told apart by number while
// all else is equal.
SASPhy* newPhy(unsigned long id) {
  return new SASPhy(id, "500605B00000000A", 1, 2, 3, "5000C5000000000B", 4, 5, static_cast<EnumSASDeviceType>(1),
                    static_cast<EnumSASNegotiatedLinkRate>(9), static_cast<EnumSASProgrammedLinkRate>(8),
                    static_cast<EnumSASProgrammedLinkRate>(10), static_cast<EnumSASHardwareLinkRate>(8),
                    static_cast<EnumSASHardwareLinkRate>(10), 6, false, 7, static_cast<EnumSASRoutingType>(1), 0, 1, 2,
                    3, 4);
}

// Removes the first occurrence only and returns the text unchanged if the part is missing.
std::string without(std::string text, const std::string& part) {
  const size_t at = text.find(part);
  return at == std::string::npos ? text : text.erase(at, part.size());
}

// Drops the line holding `marker` from a written tree.
std::string withoutLine(const std::string& text, const std::string& marker) {
  const size_t at = text.find(marker);
  if (at == std::string::npos) return text;
  // If the marker is on the first line, rfind returns npos and adding 1 wraps it to 0, the start
  // of the text.
  const size_t begin = text.rfind('\n', at) + 1;
  return text.substr(0, begin) + text.substr(text.find('\n', at) + 1);
}

}  // namespace

TEST(ChannelRoundTrip, DevicesComeBackButOtherDevices) {
  Adapter adapter;
  // Both controllers get the same adapter number and library type, so a difference between the two
  // texts can only come from the channel subtree.
  adapter.getAddr2().adapterID = 0;
  adapter.getAddr2().storlibType = STORLIB_QEL;
  auto* channel = new SASChannel(&adapter, 2, static_cast<EnumSpeed>(600));
  adapter.addChild(channel);

  // The ampersand, angle brackets and quotes in these strings make the round trip depend on
  // escaping in the writer and unescaping in the reader.
  auto* drive = new HardDrive(&adapter, channel, 1, 100000, DEVICE_STATE_1, "VEND&CO", "MODEL <1>", "SN\"1\"", "FW",
                              true, static_cast<EnumHardDriveCacheMode>(2), true, true, false, "FRU", true);
  drive->setWwn0(0x5000C500);
  drive->setWwn1(0x12345678);
  drive->setMaxSpeed(static_cast<EnumSpeed>(12));
  drive->setEnclosureID(1);
  drive->setSlotID(7);
  drive->setConnectorIDVec(3);
  drive->addChild(newPhy(0));
  // The chunk names its drive but no logical drive, since this tree has none.
  drive->addChild(
      new Chunk(drive, nullptr, 2048, 4096, static_cast<EnumChunkType>(0), 1, static_cast<EnumChunkState>(0), 0, 2));
  channel->addChild(drive);
  auto* tape = new TapeDrive(&adapter, channel, 4, "T", "M", "S", "F", "R");
  tape->setSataPort(2);
  tape->addChild(newPhy(1));
  channel->addChild(tape);
  channel->addChild(new CDROMDrive(&adapter, channel, 5, "C", "D", "R", "O", "M"));
  channel->addChild(new OtherDevice(&adapter, channel, 6, DEVICE_TYPE_SCANNER, "S", "C", "A", "N", "R"));

  const std::string written = treeOf(*channel);
  // XmlDoc takes its own copy of the string. The parser works in place on that copy, so written
  // stays intact for the comparison below.
  XmlDoc doc(written);
  Adapter other;
  other.getAddr2().adapterID = 0;
  other.getAddr2().storlibType = STORLIB_QEL;
  // Building the channel from the parser also builds the devices below it, with their PHYs and
  // chunks.
  auto* back = new SASChannel(&other, doc.parser);
  other.addChild(back);

  // The scanner is written under its own element name, which the channel's
  // reader does not take, and a drive's connector list is written only;
  // everything else is restored as written.
  EXPECT_NE(written.find("<Scanner typeName=\"OtherDevice\""), std::string::npos);
  // The two known losses are taken out of the first text; any further difference fails the test.
  EXPECT_EQ(treeOf(*back), without(withoutLine(written, "<Scanner"), " connectorIDVec=\"3\""));
  ASSERT_EQ(back->getHardDriveCount(), 1u);
  const HardDrive* read = back->getHardDrive(0);
  EXPECT_STREQ(read->getVendor(), "VEND&CO");
  EXPECT_STREQ(read->getSerialNumber(), "SN\"1\"");
  // The chunk must point at the drive just read and not at the one it was written from.
  EXPECT_EQ(read->getChunk(0)->getProviderHardDrive(), read);
  EXPECT_TRUE(read->connectorIDVec.empty());
  // Drive, tape and CD-ROM drive; the scanner is the fourth device that does not return.
  EXPECT_EQ(back->getPhysicalDeviceCount(), 3u);
  // Each tree was built with new and is released through the controller it was added to.
  adapter.deleteAllChildren();
  other.deleteAllChildren();
}
