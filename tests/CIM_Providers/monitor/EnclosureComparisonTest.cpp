// The comparison of a controller's enclosures with its predecessor's:
// found and vanished enclosures, the fan and power-supply transitions, the
// temperature and the SES-2 speaker.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CIM_Providers/monitor/AdapterEventRows.h"
#include "CIM_Providers/monitor/snapshot/NRMAdapter.h"
#include "MonitorTestSupport.h"
#include "MonitorTreeBuilder.h"

namespace monitortest {
namespace {

using CIM_NS::NRMEvent;

// Compares two pictures of one controller, an earlier and a current one, and checks which
// enclosure events the difference raises. The fixture builds both controllers with a matching
// channel; each test hangs enclosures on them, sets raw status values, runs compareSafte and reads
// the queue with getEvents, which also empties it, so successive comparisons don't mix. Event
// descriptions come from an echo catalogue, so a test can recognise an event by its key. Status
// left by the tree builder includes faults, and tests reset what they don't want reported.
class EnclosureComparisonTest : public ::testing::Test {
 protected:
  EnclosureComparisonTest() {
    std::string catalogue;
    for (const CIM_NS::EventRow& row : CIM_NS::enclosureStateRows()) catalogue += echoEntry(row.key);
    writeFile(root.install("RaidNLS.properties"), catalogue);
    // The catalogue is on disk before the monitor is made, so the echo entries are there whenever
    // the monitor loads it.
    monitor = std::make_unique<TestMonitor>();
    // Both controllers carry ID 0 and the same serial number, so they stand for one controller at
    // two moments.
    before = tree.addController(0, "SER-A");
    now = tree.addController(0, "SER-A");
    oldChannel = tree.addChannel(before, 0, 4);
    newChannel = tree.addChannel(now, 0, 4);
  }

  // The current controller goes in first and the predecessor second; swapping them would turn
  // found enclosures into vanished ones. Each description is cut at its first colon, which leaves
  // the bare key.
  std::vector<std::string> compare() {
    monitor->compareSafte(*monitor->eventCollection, now, before);
    std::vector<std::string> keys;
    for (const NRMEvent& event : monitor->getEvents(0)) keys.push_back(event.description.substr(0, event.description.find(':')));
    return keys;
  }

  // Declared first and therefore destroyed last, so the root outlives the monitor that works on
  // it.
  MonitorRoot root;
  std::unique_ptr<TestMonitor> monitor;
  TreeBuilder tree;
  FamilyAdapter* before = nullptr;
  FamilyAdapter* now = nullptr;
  Channel* oldChannel = nullptr;
  Channel* newChannel = nullptr;
};

TEST_F(EnclosureComparisonTest, FanAndPowerSupplyTransitions) {
  // SAF-TE raw bytes: 0 working, 1 failed, 2 not installed (fans);
  // 0 working, 0x10 failed, 0x20 not present (power supplies).
  struct Transition {
    uint8_t fanBefore, fanNow;
    const char* fanKey;
    uint8_t powerBefore, powerNow;
    const char* powerKey;
  };
  // Leaving state 2 for 1 reports a failure, not an installation, and an unchanged fault reports
  // nothing.
  const std::vector<Transition> rows = {
      {0, 1, "agentEventErrFanFail", 0, 0x10, "agentEventErrPowerFail"},
      {0, 2, "agentEventWrnFanRemoved", 0, 0x20, "agentEventWrnPowerRemoved"},
      {1, 0, "agentEventInfFanOperational", 0x10, 0, "agentEventInfPowerOperational"},
      {1, 2, "agentEventWrnFanRemoved", 0x10, 0x20, "agentEventWrnPowerRemoved"},
      {2, 0, "agentEventInfFanInstalled", 0x20, 0, "agentEventInfPowerInstalled"},
      {2, 1, "agentEventErrFanFail", 0x20, 0x10, "agentEventErrPowerFail"},
      {1, 1, nullptr, 0x20, 0x20, nullptr},
  };
  // The same device ID on both sides makes the two a pair, so only their states are compared.
  Enclosure* oldEnclosure = tree.addSafteEnclosure(before, oldChannel, 7, 1, 1);
  Enclosure* newEnclosure = tree.addSafteEnclosure(now, newChannel, 7, 1, 1);
  // Clears the temperature flag on both sides, leaving fans and power supplies as the only source
  // of events.
  oldEnclosure->getSafteStatus()->tempFlags2 = newEnclosure->getSafteStatus()->tempFlags2 = 0;
  for (const Transition& t : rows) {
    oldEnclosure->getSafteStatus()->fanStatus[0] = t.fanBefore;
    newEnclosure->getSafteStatus()->fanStatus[0] = t.fanNow;
    oldEnclosure->getSafteStatus()->powerSupplyStatus[0] = t.powerBefore;
    newEnclosure->getSafteStatus()->powerSupplyStatus[0] = t.powerNow;
    std::vector<std::string> expected;
    // A null fanKey stands for no event of either kind. Otherwise the fan event is expected ahead
    // of the power-supply event.
    if (t.fanKey != nullptr) expected = {t.fanKey, t.powerKey};
    // The casts make the message show numbers; a uint8_t would be streamed as a character.
    EXPECT_EQ(compare(), expected) << int(t.fanBefore) << "->" << int(t.fanNow);
  }
}

TEST_F(EnclosureComparisonTest, AMovedEnclosureIsFoundThenVanishes) {
  Enclosure* oldEnclosure = tree.addSafteEnclosure(before, oldChannel, 7, 2, 1);
  oldEnclosure->setModel("OLD-M");
  Enclosure* newEnclosure = tree.addSafteEnclosure(now, newChannel, 8, 2, 1);
  // With temperature and power supply 0 reset, the failed fan set by the builder is the one fault
  // left on the new enclosure.
  newEnclosure->getSafteStatus()->tempFlags2 = 0;
  newEnclosure->getSafteStatus()->powerSupplyStatus[0] = 0;
  // Calls the monitor directly because compare() would reduce the records to their keys, and
  // codes, addresses and models are checked here.
  monitor->compareSafte(*monitor->eventCollection, now, before);
  const std::vector<NRMEvent> events = monitor->getEvents(0);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].description, echo("agentEventInfEnclOk", {monitor->getEventID(newChannel)}));
  EXPECT_EQ(events[0].code, 501);
  EXPECT_EQ(events[0].address.deviceID, 8u);
  EXPECT_EQ(events[1].description.substr(0, 21), "agentEventErrFanFail:");  // the single check of the new one
  EXPECT_EQ(events[2].code, 502);
  EXPECT_EQ(events[2].type, 1);
  EXPECT_EQ(events[2].address.deviceID, 7u);
  // The vanished enclosure is described from the old picture, the only one that still holds its
  // model.
  EXPECT_EQ(events[2].model, "OLD-M");
  EXPECT_EQ(events[2].adapterSerial, "SER-A");
}

TEST_F(EnclosureComparisonTest, TemperatureAgainstTheStoredSnapshot) {
  Enclosure* live = tree.addSafteEnclosure(now, newChannel, 7, 1, 1);
  live->getSafteStatus()->fanStatus[1] = 0;
  live->getSafteStatus()->powerSupplyStatus[0] = 0;
  Enclosure* previous = tree.addSafteEnclosure(before, oldChannel, 7, 1, 1);
  previous->getSafteStatus()->powerSupplyStatus[0] = 0;
  // Stored hot, still hot: nothing; stored hot, now cool: TEMP_OK.
  CIM_NS::NRMAdapter stored;
  // Takes the snapshot while the predecessor is hot. The later change to the live enclosure
  // doesn't touch it, so it remains the hot side of the comparison.
  stored.build(before);
  // This compares against the predecessor's own tree and the next call against the snapshot; hot
  // to hot is silent with both.
  EXPECT_TRUE(compare().empty());
  monitor->compareSafte(*monitor->eventCollection, now, &stored);
  EXPECT_TRUE(monitor->getEvents(0).empty());
  live->getSafteStatus()->tempFlags2 = 0;
  monitor->compareSafte(*monitor->eventCollection, now, &stored);
  const std::vector<NRMEvent> events = monitor->getEvents(0);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].code, 507);
  stored.deleteAllChildren();
}

TEST_F(EnclosureComparisonTest, SpeakerAndSesItems) {
  SES2EnclosureDevice* oldEnclosure = tree.addSesEnclosure(before, oldChannel, 5);
  SES2EnclosureDevice* newEnclosure = tree.addSesEnclosure(now, newChannel, 5);
  SESElement* oldAlarm = tree.addElement(oldEnclosure, 6, 1, "Alarm");
  SESElement* newAlarm = tree.addElement(newEnclosure, 6, 1, "Alarm");
  tree.addElement(oldEnclosure, 3, 1, "Fan 1");
  tree.addElement(newEnclosure, 3, 1, "Fan 1");
  // Having no partner in the old enclosure, this fan raises agentEventErrFanFail in every row
  // below, ahead of any speaker event.
  tree.addElement(newEnclosure, 3, 2, "Fan 2");  // new and failed: compared with working
  // Status words: code in byte 0, muted 0x40 and tone bits in byte 3.
  const uint32_t silent = 1, sounding = 0x01000001, muted = 0x40000001, unknown = 0x21;
  struct Speaker {
    uint32_t before, now;
    std::vector<std::string> keys;
  };
  const std::vector<Speaker> rows = {
      {silent, sounding, {"agentEventErrFanFail", "agentEventInfEnclSpeakerON"}},
      {sounding, muted, {"agentEventErrFanFail", "agentEventInfEnclSpeakerOFF"}},
      {silent, unknown, {"agentEventErrFanFail", "agentEventInfEnclSpeakerOFF"}},
      {sounding, 5, {"agentEventErrFanFail", "agentEventInfEnclSpeakerNotAvailable"}},
      {silent, silent, {"agentEventErrFanFail"}},
  };
  // All rows reuse the same pair of enclosures, and only the alarm words change between
  // comparisons.
  for (const Speaker& row : rows) {
    oldAlarm->status = row.before;
    newAlarm->status = row.now;
    EXPECT_EQ(compare(), row.keys) << row.before << "->" << row.now;
  }
  // Without a current controller nothing is compared. The queue was emptied by the last compare(),
  // so the zero belongs to this call.
  monitor->compareSafte(*monitor->eventCollection, nullptr, before);
  EXPECT_EQ(monitor->getNumberOfEvents(), 0);
}

}  // namespace
}  // namespace monitortest
