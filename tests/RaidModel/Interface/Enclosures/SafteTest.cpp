// SAF-TE enclosures: configuration and status page decoding, the items and
// the status questions, and the enclosure's configuration XML.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Enclosures/Safte/Enclosure.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteConfig.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteFan.h"
#include "RaidModel/Interface/Enclosures/Safte/SaftePowerSupply.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteSlot.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteStatus.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteTempSensor.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "tests/RaidModel/Interface/DeviceXml.h"

using namespace STORLIB_NS;
using testsupport::treeOf;

namespace {

// Builds a configuration page with the counts in bytes 0, 1, 2 and 4, presence flags in bytes 3
// and 5, the temperature unit in byte 6 and a vendor byte count of 9 in byte 63. The remaining
// bytes stay zero.
SAFTE_CONFIG configPage(uint8_t fans, uint8_t supplies, uint8_t slots, uint8_t sensors, uint8_t byte6 = 0x80) {
  SAFTE_CONFIG page = {};
  page.bytes[0] = fans;
  page.bytes[1] = supplies;
  page.bytes[2] = slots;
  page.bytes[3] = 1;
  page.bytes[4] = sensors;
  page.bytes[5] = 1;
  page.bytes[6] = byte6;
  page.bytes[63] = 9;
  return page;
}

// The text pointer stays null if the writer produces nothing, and that case becomes an empty
// string. The result is a copy made before the writer goes out of scope.
std::string attributesOf(const RaidObject& node) {
  char* text = nullptr;
  XMLWriter w(&text);
  node.writeTo(&w);
  return text == nullptr ? "" : text;
}

// A plain substring search, so callers pass the leading space and the equals sign with the name.
// Without them "fan3" would also match "fan31".
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(Safte, ConfigurationPageGivesTheCountsAndStatusLength) {
  SafteConfig config;
  SAFTE_CONFIG page = configPage(2, 2, 4, 1);
  config.initFieldsFromData(&page);
  EXPECT_EQ(config.getFanCount(), 2);
  EXPECT_EQ(config.getDeviceSlotCount(), 4);
  EXPECT_EQ(config.getDoorLockPresent(), 1);
  EXPECT_EQ(config.getAudibleAlarmPresent(), 1);
  EXPECT_EQ(config.getVendorUniqueBytes(), 9);
  EXPECT_TRUE(config.isCelsius());
  // 2 fans + 2 supplies + 4 slots + 1 sensor + 5 fixed bytes = 14. The 9 vendor bytes are not part
  // of the length.
  EXPECT_EQ(config.getStatusLength(), 14);
  // 0x7F sets every bit except the top one, so the unit has to come from bit 7 alone.
  page.bytes[6] = 0x7F;
  config.initFieldsFromData(&page);
  EXPECT_FALSE(config.isCelsius());

  // The zero in the middle ends the text, so 'c' must not arrive. The array has no bytes beyond
  // these four, so copying must stop at that zero.
  const unsigned char reserved[] = {'a', 'b', 0, 'c'};
  config.setReserved(reserved);
  EXPECT_EQ(config.getReserved()[1], 'b');
  EXPECT_EQ(config.getReserved()[3], 0);
}

TEST(Safte, StatusPageFieldsFollowTheCounts) {
  SafteConfig config;
  SAFTE_CONFIG page = configPage(2, 2, 4, 1);
  config.initFieldsFromData(&page);
  // Laid out by the counts above: fans at 0-1, supplies at 2-3, slots at 4-7, door lock at 8,
  // speaker at 9, the one sensor at 10, the two flag bytes at 11 and 12. Byte 13 is not checked
  // here.
  const char status[14] = {1, 2, 3, 4, 3, 5, 5, 9, 0x10, 0x11, 35, 0, 4, 0x7f};
  SafteStatus s;
  s.initFieldsFromData(&config, status, sizeof(status));
  EXPECT_EQ(s.fanStatus[1], 2);
  EXPECT_EQ(s.fanStatus[2], 0x80);  // not configured, keeps its cleared value
  EXPECT_EQ(s.powerSupplyStatus[0], 3);
  EXPECT_EQ(s.slotDeviceID[3], 9);
  EXPECT_EQ(s.doorLock, 0x10);
  EXPECT_EQ(s.speaker, 0x11);
  EXPECT_EQ(s.temperature[0], 35);
  EXPECT_EQ(s.tempFlags1, 0);
  EXPECT_EQ(s.tempFlags2, 4);
  // Slots 1 and 2 both report device 5, and the lower slot wins. An id that no slot reports, such
  // as 7 below, gives 0x7FFFFFFF.
  EXPECT_EQ(s.getSlotNumberFromDeviceID(5), 1);
  EXPECT_EQ(s.getSlotNumberFromDeviceID(7), 0x7FFFFFFF);
  EXPECT_EQ(s.getDeviceIDFromSlotNumber(3), 9);
  // 64 slots are held, so 63 is the last index that can be asked for; both sides of the range give
  // the same "none" value.
  EXPECT_EQ(s.getDeviceIDFromSlotNumber(64), 0x7FFFFFFF);
  EXPECT_EQ(s.getDeviceIDFromSlotNumber(-1), 0x7FFFFFFF);
}

// The largest counts a page can state: only the held entries are stored,
// but the offsets of the later fields still count every entry; bytes past
// the received length read as 0.
TEST(Safte, LargestCountsKeepTheOffsetsAndStayInsideThePage) {
  SafteConfig config;
  SAFTE_CONFIG page = configPage(255, 255, 255, 255);
  config.initFieldsFromData(&page);
  // 4 * 255 entries + 5 fixed bytes = 1025.
  ASSERT_EQ(config.getStatusLength(), 1025);
  std::vector<char> status(config.getStatusLength());
  // Each byte tells its own offset modulo 251, so a field read from the wrong place shows a wrong
  // number.
  for (size_t i = 0; i < status.size(); ++i) status[i] = static_cast<char>(i % 251);
  SafteStatus s;
  s.initFieldsFromData(&config, status.data(), status.size());
  EXPECT_EQ(s.fanStatus[31], 31);
  // The supplies start at 255, which holds 4. A reader that skipped just the 32 held fans would
  // find 32 here.
  EXPECT_EQ(s.powerSupplyStatus[0], 255 % 251);
  EXPECT_EQ(s.slotDeviceID[63], (510 + 63) % 251);
  EXPECT_EQ(s.doorLock, 765 % 251);
  EXPECT_EQ(s.temperature[0], 767 % 251);
  EXPECT_EQ(s.tempFlags2, 1023 % 251);
  std::string written = attributesOf(s);
  EXPECT_TRUE(has(written, " fan31=\""));
  // Writing stops at the 32 held fans although the page stated 255.
  EXPECT_FALSE(has(written, " fan32="));
  EXPECT_TRUE(has(written, " slot63=\""));

  // 40 fans: the power supplies start at byte 40.
  SAFTE_CONFIG forty = configPage(40, 1, 0, 0);
  config.initFieldsFromData(&forty);
  // 41 bytes cover the 40 fans and the one supply. With no slots the door lock would be byte 41,
  // the first one not received. The status object is reused, so the 12 left in its door lock by
  // the previous fill has to be overwritten.
  std::vector<char> short40(41, 0);
  short40[40] = 0x22;
  s.initFieldsFromData(&config, short40.data(), short40.size());
  EXPECT_EQ(s.powerSupplyStatus[0], 0x22);
  EXPECT_EQ(s.doorLock, 0);  // past the received bytes

  SafteStatus cut;
  SAFTE_CONFIG small = configPage(2, 2, 4, 1);
  config.initFieldsFromData(&small);
  // Three of the 14 bytes arrive: both fans and supply 0, whose byte 2 holds 2. Supply 1 is
  // configured but not received, so it becomes 0 and does not keep the initial 0x80.
  cut.initFieldsFromData(&config, status.data(), 3);
  EXPECT_EQ(cut.powerSupplyStatus[0], 2);
  EXPECT_EQ(cut.powerSupplyStatus[1], 0);
}

// Before a page is decoded, fans, supplies and the door lock hold 0x80, slots hold 255 and
// temperatures 0.
TEST(Safte, NewStatusWritesEveryHeldEntry) {
  SafteStatus s;
  const std::string written = attributesOf(s);
  EXPECT_TRUE(has(written, " fan0=\"128\""));
  EXPECT_TRUE(has(written, " fan31=\"128\""));
  EXPECT_TRUE(has(written, " powerSupply31=\"128\""));
  EXPECT_TRUE(has(written, " slot63=\"255\""));
  EXPECT_TRUE(has(written, " doorLock=\"128\""));
  EXPECT_TRUE(has(written, " tempSensor31=\"0\""));
}

TEST(Safte, EnclosureQuestionsUseValidDataOnly) {
  Enclosure e;
  EXPECT_EQ(e.getDeviceType(), DEVICE_TYPE_PROCESSOR);
  EXPECT_EQ(e.getFanCount(), 0);
  EXPECT_EQ(e.getFanStatus(0), 0x80);
  EXPECT_FALSE(e.isTempOutOfRange());
  EXPECT_EQ(e.getSlotNumberFromDeviceID(3), 0x7FFFFFFF);

  auto* config = new SafteConfig();
  SAFTE_CONFIG page = configPage(2, 1, 2, 1);
  // The configuration has to be decoded before the status, which takes its offsets from these
  // counts.
  config->initFieldsFromData(&page);
  auto* status = new SafteStatus();
  // Fans 7 and 8, supply 9, slots with devices 3 and 4, door lock, speaker, temperature 30, then
  // the flag bytes 0 and 1 and a last byte: 2 + 1 + 2 + 1 + 5 = 11.
  const char bytes[11] = {7, 8, 9, 3, 4, 0, 0, 30, 0, 1, 0};
  status->initFieldsFromData(config, bytes, sizeof(bytes));
  e.setSafteConfig(config);
  e.setSafteStatus(status);
  EXPECT_EQ(e.getFanCount(), 0);  // not valid yet
  e.setSafteDataValid(true);
  EXPECT_EQ(e.getFanCount(), 2);
  EXPECT_EQ(e.getPowerSupplyCount(), 1);
  EXPECT_EQ(e.getFanStatus(1), 8);
  EXPECT_EQ(e.getPowerSupplyStatus(0), 9);
  // An index past the 32 held fans gets the same 0x80 as an enclosure without valid data.
  EXPECT_EQ(e.getFanStatus(32), 0x80);
  EXPECT_TRUE(e.isTempOutOfRange());
  EXPECT_EQ(e.getSlotNumberFromDeviceID(4), 1);
  // Valid data make no difference to an alarm request: it is answered with -1.
  EXPECT_EQ(e.setAlarmState(static_cast<EnumAlarmState>(1)).getReturn(), -1);
}

TEST(Safte, ItemsAreNumberedAndFiledByKind) {
  Enclosure e;
  // The constructors attach each item to the enclosure, so no addChild call follows. The kinds are
  // mixed on purpose: item ids count across all of them, the getters within one kind.
  auto* fan = new SafteFan(&e, static_cast<SafteFan::STATUS>(1), 0);
  // Status 0x05 has bits 0 and 2 set: inserted and prepared for operation. Bit 1, ready for
  // insertion or removal, is clear.
  auto* slot = new SafteSlot(&e, 5, 0x05, 0);
  auto* sensor = new SafteTempSensor(&e, 0, false, 0);
  auto* supply = new SaftePowerSupply(&e, static_cast<SaftePowerSupply::STATUS>(2), 0);
  auto* other = new EnclosureItem(&e, static_cast<EnclosureItem::ITEM_TYPE>(9), 0);
  // The value passed in carries an offset of 10, so 35 is stored as 25.
  sensor->setTemperature(35);
  EXPECT_EQ(sensor->temperature, 25);
  EXPECT_TRUE(slot->deviceInserted);
  EXPECT_FALSE(slot->readyForInsertionRemoval);
  EXPECT_TRUE(slot->preparedForOperation);
  EXPECT_EQ(e.getSafteFan(0), fan);
  EXPECT_EQ(e.getSafteSlot(0), slot);
  EXPECT_EQ(e.getSafteTempSensor(0), sensor);
  EXPECT_EQ(e.getSaftePowerSupply(0), supply);
  EXPECT_EQ(e.getOtherEnclosureItem(0), other);
  EXPECT_EQ(e.getOtherEnclosureItem(1), nullptr);
  EXPECT_EQ(e.getChildCount(), 5u);
  for (unsigned long i = 0; i < 5; ++i) EXPECT_EQ(e.getEnclosureItem(i)->getAddr2().itemID, i);
  EXPECT_EQ(slot->itemType, EnclosureItem::ITEM_SLOT);
  e.deleteAllChildren();
}

TEST(Safte, EnclosureRoundTripsThroughConfigurationXml) {
  Enclosure source;
  source.getAddr2().deviceID = 6;
  source.setVendor("WOX");
  source.setSafteDataValid(true);
  auto* fan = new SafteFan(&source, static_cast<SafteFan::STATUS>(2), 0);
  // The ampersand in the serial number checks that attribute text is escaped on writing and
  // restored on reading.
  fan->setFruInfo({"PN-1", "SN&1", "Wox", "2020-01-01", "fan"});
  new SafteSlot(&source, 4, 0x03, 0);
  // A temperature given to the constructor is kept as it is: 31 comes back as 31, without the
  // offset that setTemperature takes off.
  new SafteTempSensor(&source, 31, true, 0);
  auto* config = new SafteConfig();
  SAFTE_CONFIG page = configPage(1, 0, 1, 1);
  config->initFieldsFromData(&page);
  // Added as a plain child so that it is written with the tree.
  source.addChild(config);
  source.addChild(new SafteStatus());
  std::string text = treeOf(source);
  EXPECT_TRUE(has(text, "<Fan ")) << text;
  EXPECT_TRUE(has(text, "<SafteStatus ")) << text;

  SimpleXmlParser parser(&text[0], text.size());
  // Moves the parser onto the enclosure's element, which the reading constructor below expects to
  // be current.
  parser.parseNext();
  Enclosure back(nullptr, nullptr, parser);
  EXPECT_EQ(back.getDeviceID(), 6u);
  EXPECT_STREQ(back.getVendor(), "WOX");
  EXPECT_TRUE(back.isSafteDataValid());
  ASSERT_EQ(back.getChildCount(), 4u);  // no status record comes back
  const SafteFan* fanBack = back.getSafteFan(0);
  ASSERT_NE(fanBack, nullptr);
  EXPECT_EQ(fanBack->fanStatus, 2);
  EXPECT_EQ(fanBack->itemType, EnclosureItem::ITEM_FAN);
  ASSERT_NE(fanBack->fruInfo, nullptr);
  EXPECT_EQ(fanBack->fruInfo->serialNum, "SN&1");
  EXPECT_EQ(fanBack->fruInfo->dateOfMfr, "2020-01-01");
  EXPECT_EQ(back.getSafteSlot(0)->scsiID, 4u);
  EXPECT_TRUE(back.getSafteSlot(0)->readyForInsertionRemoval);
  EXPECT_EQ(back.getSafteTempSensor(0)->temperature, 31);
  EXPECT_TRUE(back.getSafteTempSensor(0)->outOfRange);
  // Order is kept: fan, slot and sensor are children 0 to 2, the configuration is child 3.
  const RaidObject* configBack = back.getChild(3);
  ASSERT_TRUE(configBack->isInstanceOf("SafteConfig"));
  EXPECT_EQ(static_cast<const SafteConfig*>(configBack)->getAudibleAlarmPresent(), 1);
  EXPECT_EQ(static_cast<const SafteConfig*>(configBack)->getTempSensorCount(), 1);
  // The configuration read back is just a child; it is not installed as the enclosure's own
  // configuration.
  EXPECT_EQ(back.getSafteConfig(), nullptr);
  back.deleteAllChildren();
  source.deleteAllChildren();
}
