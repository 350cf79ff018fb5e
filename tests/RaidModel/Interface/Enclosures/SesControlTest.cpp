// Enclosure control pages built for alarm, identify and element control
// bytes, compared byte for byte as the enclosure double receives them.
#include <gtest/gtest.h>

#include "tests/RaidModel/Interface/Enclosures/EnclosureFixtures.h"
#include "RaidModel/Interface/Enclosures/Ses/SESArrayDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SESDevice.h"

using namespace STORLIB_NS;
using namespace enclosuretest;

namespace {

// A four-byte status element with just its first byte set.
Bytes st(uint8_t b0) { return Bytes{b0, 0, 0, 0}; }

// Headers: two array device slots, then the alarm; or as given.
void loadEnclosure(RecordingEnclosure& e, const std::vector<Subenclosure>& subs, const std::vector<Bytes>& status) {
  // Both pages have to be in place before initSESData, which builds the elements from them. The
  // status list needs one overall element per header, followed by that header's own elements.
  e.setConfigurationPage(buffer(configurationPage(subs)));
  e.setStatusPage(buffer(statusPage(status)));
  e.initSESData();
}

// Five status elements: overall and two slots, then overall and one alarm.
void loadArrayAndAlarm(RecordingEnclosure& e) {
  loadEnclosure(e, {{0, {{0x17, 2}, {0x06, 1}}}}, {st(0), st(1), st(1), st(0), st(1)});
}

// The expected page: the 8-byte header (generation code 01 02 03 04) and
// zeros, with `element` at `at`.
Bytes expectedPage(size_t total, size_t at, const Bytes& element) {
  // Bytes 2 and 3 hold the length of what follows them, high byte first: for 28 bytes in total
  // that is 24.
  Bytes page(total, 0);
  page[0] = 0x02;
  page[2] = static_cast<uint8_t>((total - 4) >> 8);
  page[3] = static_cast<uint8_t>((total - 4) & 0xff);
  page[4] = 1;
  page[5] = 2;
  page[6] = 3;
  page[7] = 4;
  for (size_t i = 0; i < element.size(); ++i) page[at + i] = element[i];
  return page;
}

}  // namespace

TEST(SesControl, AlarmStatesSelectTheFirstAlarm) {
  struct Case {
    int state;
    // 0x80 in the first byte selects the element. State 2 adds 0x20 to it, states 3 and 4 set a
    // bit in the last byte, and other values send the bare selection.
    Bytes element;
  } cases[] = {{1, {0x80, 0, 0, 0}}, {2, {0xA0, 0, 0, 0}}, {3, {0x80, 0, 0, 0x40}}, {4, {0x80, 0, 0, 0x02}},
               {5, {0x80, 0, 0, 0}}, {0, {0x80, 0, 0, 0}},    {7, {0x80, 0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    RecordingEnclosure e;
    loadArrayAndAlarm(e);
    EXPECT_EQ(e.setAlarmState(static_cast<EnumAlarmState>(c.state)).getReturn(), 0);
    ASSERT_EQ(e.sentPages.size(), 1u);
    EXPECT_EQ(e.sentCodes[0], 0x02);
    // The alarm is at 24: 8 header bytes, 12 for the slots with their overall element, 4 for the
    // alarm's overall element.
    EXPECT_EQ(e.sentPages[0], expectedPage(28, 24, c.element));
    e.deleteAllChildren();
  }
}

TEST(SesControl, BlinkSetsRequestIdentOfSlotsAndEnclosure) {
  RecordingEnclosure e;
  // Offsets in the 36-byte page: slots at 12 and 16, power supply at 24, enclosure element at 32;
  // each group is preceded by its overall element.
  loadEnclosure(e, {{0, {{0x17, 2}, {0x02, 1}, {0x0E, 1}}}}, {st(0), st(1), st(1), st(0), st(1), st(0), st(1)});
  SESElement* second = e.getSESArrayDevice(1);
  SESElement* power = e.getOtherSESElement(0);
  SESElement* shelf = e.getOtherSESElement(1);
  ASSERT_NE(shelf, nullptr);
  e.blinkElement(true, *second);
  e.blinkElement(false, *second);
  e.blinkElement(true, *shelf);
  e.blinkElement(true, *power);
  ASSERT_EQ(e.sentPages.size(), 4u);
  EXPECT_EQ(e.sentPages[0], expectedPage(36, 16, {0x80, 0, 0x02, 0}));
  EXPECT_EQ(e.sentPages[1], expectedPage(36, 16, {0x80, 0, 0, 0}));
  // The enclosure element takes the identify request in byte 1 as 0x80, a slot in byte 2 as 0x02.
  EXPECT_EQ(e.sentPages[2], expectedPage(36, 32, {0x80, 0x80, 0, 0}));
  // For a power supply the page is still sent, but empty. The single byte at offset 0 repeats the
  // page code, so no element is expected.
  EXPECT_EQ(e.sentPages[3], expectedPage(36, 0, {0x02}));  // selects nothing
  // A copy of the element is recognised by its address.
  SESArrayDevice copy(0, "");
  copy.getAddr2() = second->getAddr2();
  EXPECT_EQ(e.blinkElement(true, copy).getReturn(), 0);
  EXPECT_EQ(e.sentPages.back(), e.sentPages[0]);
  e.deleteAllChildren();
}

TEST(SesControl, ElementControlBytesAreWrittenExactly) {
  RecordingEnclosure e;
  loadEnclosure(e, {{0, {{0x01, 3}, {0x0E, 1}}}}, {st(0), st(1), st(1), st(1), st(0), st(1)});
  // Index 2 lies at 8 + 4 + 2 * 4 = 20. The element passes its request on to the enclosure above
  // it.
  SESElement* third = e.getSESDevice(2);
  EXPECT_EQ(third->setControlBytes(0x80, 0, 0x20, 0).getReturn(), 0);
  // Called on the enclosure itself, the bytes go to its 0x0E element at 28.
  EXPECT_EQ(e.setControlBytes(0x80, 0x11, 0x22, 0x33).getReturn(), 0);
  ASSERT_EQ(e.sentPages.size(), 2u);
  EXPECT_EQ(e.sentPages[0], expectedPage(32, 20, {0x80, 0, 0x20, 0}));
  EXPECT_EQ(e.sentPages[1], expectedPage(32, 28, {0x80, 0x11, 0x22, 0x33}));
  e.deleteAllChildren();
}

// The same type listed by two subenclosures: positions run through the
// headers of that type in page order.
TEST(SesControl, SecondSubenclosureElementsGetTheirOwnControlElement) {
  RecordingEnclosure e;
  loadEnclosure(e, {{0, {{0x01, 2}}}, {1, {{0x01, 1}}}}, {st(0), st(1), st(1), st(0), st(1)});
  ASSERT_EQ(e.sesDevices.size(), 3u);
  e.blinkElement(true, *e.getSESDevice(0));
  e.blinkElement(true, *e.getSESDevice(2));
  ASSERT_EQ(e.sentPages.size(), 2u);
  EXPECT_EQ(e.sentPages[0], expectedPage(28, 8 + 4, {0x80, 0, 0x02, 0}));
  // Device 2 is the first one of the second header. Counted on within the first header it would
  // land at 8 + 4 + 2 * 4 = 20, the second header's overall element.
  EXPECT_EQ(e.sentPages[1], expectedPage(28, 20 + 4, {0x80, 0, 0x02, 0}));
  e.deleteAllChildren();
}

TEST(SesControl, RequestsForMissingTypesOrPositionsSendNothing) {
  RecordingEnclosure noHeaders;
  SESDevice loose(0x01, "Slot 1");
  // -12 answers a type or position that the headers do not list; -1 below means there is no
  // enclosure element or no enclosure to send through.
  EXPECT_EQ(noHeaders.setAlarmState(static_cast<EnumAlarmState>(2)).getReturn(), -12);
  EXPECT_EQ(noHeaders.blinkElement(true, loose).getReturn(), -12);
  EXPECT_EQ(noHeaders.setControlBytes(1, 2, 3, 4).getReturn(), -1);  // no enclosure element
  EXPECT_TRUE(noHeaders.sentPages.empty());

  RecordingEnclosure e;
  loadEnclosure(e, {{0, {{0x01, 1}}}}, {st(0), st(1)});
  // The header lists one slot, so this second child has no control element.
  e.addChild(new SESDevice(0x01, "extra"));  // more slots than the page lists
  EXPECT_EQ(e.setAlarmState(static_cast<EnumAlarmState>(1)).getReturn(), -12);
  EXPECT_EQ(e.getSESDevice(1)->setControlBytes(0x80, 0, 0, 0).getReturn(), -12);
  EXPECT_EQ(e.setElementControlBytes(&loose, 0x80, 0, 0, 0).getReturn(), -12);  // not a child
  EXPECT_TRUE(e.sentPages.empty());
  EXPECT_EQ(loose.setControlBytes(0x80, 0, 0, 0).getReturn(), -1);  // no enclosure above
  e.deleteAllChildren();
}

TEST(SesControl, DefaultTransportIsNotSupportedAndNoConfigurationGivesZeroGeneration) {
  SES2EnclosureDevice plain;
  plain.setConfigurationPage(buffer(configurationPage({{0, {{0x06, 1}}}})));
  plain.setStatusPage(buffer(statusPage({st(0), st(1)})));
  plain.initSESData();
  // The alarm exists and its page can be built, so the -1 comes from the base class's sending
  // step.
  EXPECT_EQ(plain.setAlarmState(static_cast<EnumAlarmState>(4)).getReturn(), -1);
  EXPECT_EQ(plain.blinkElement(true, *plain.getSESElement(0)).getReturn(), -1);

  // Without a stored configuration page the generation code is 0; the
  // transport's result comes back unchanged.
  RecordingEnclosure e;
  // Just a header and no child elements: the alarm's position is worked out from the headers
  // alone.
  e.typeDescriptorHeaders.push_back({0x06, 1, 0, 0});
  e.sendResult = -4;
  EXPECT_EQ(e.setAlarmState(static_cast<EnumAlarmState>(2)).getReturn(), -4);
  ASSERT_EQ(e.sentPages.size(), 1u);
  // 8 header bytes, an empty overall element and the alarm make 16 bytes, hence the length 0x0C.
  EXPECT_EQ(e.sentPages[0], (Bytes{0x02, 0, 0, 0x0C, 0, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0, 0, 0}));
  plain.deleteAllChildren();
}
