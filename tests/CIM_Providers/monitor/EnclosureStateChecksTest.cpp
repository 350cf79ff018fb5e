// Enclosure events from one picture: the fans, power supplies and
// temperature of SAF-TE and SES-2 enclosures, live and stored.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CIM_Providers/monitor/AdapterEventRows.h"
#include "CIM_Providers/monitor/snapshot/NRMEnclosure.h"
#include "MonitorTestSupport.h"
#include "MonitorTreeBuilder.h"

namespace monitortest {
namespace {

using CIM_NS::NRMEvent;

// Checks the events raised from the state of enclosures alone, without a predecessor to compare
// with. checkSafte is used in two forms: with an enclosure it examines that one, and with just a
// controller it goes through the controller's enclosures. Tests set status values on a built tree,
// run a check and read the queue, which getEvents empties for the next check. An echo catalogue
// makes each description start with its key.
class EnclosureStateChecksTest : public ::testing::Test {
 protected:
  EnclosureStateChecksTest() {
    std::string catalogue;
    for (const CIM_NS::EventRow& row : CIM_NS::enclosureStateRows()) catalogue += echoEntry(row.key);
    writeFile(root.install("RaidNLS.properties"), catalogue);
    monitor = std::make_unique<TestMonitor>();
    adapter = tree.addController(0, "SER-A");
    channel = tree.addChannel(adapter, 1, 4);
  }

  // Keeps the part of each description before the colon, in queue order, so a single comparison
  // covers both which events came and their sequence.
  std::vector<std::string> keys(const std::vector<NRMEvent>& events) {
    std::vector<std::string> out;
    for (const NRMEvent& event : events) out.push_back(event.description.substr(0, event.description.find(':')));
    return out;
  }

  MonitorRoot root;
  std::unique_ptr<TestMonitor> monitor;
  TreeBuilder tree;
  FamilyAdapter* adapter = nullptr;
  Channel* channel = nullptr;
};

TEST_F(EnclosureStateChecksTest, SafteEnclosureLiveAndStored) {
  // Fan 1 failed, fan 3 not installed, power supply 0 failed, too hot.
  Enclosure* live = tree.addSafteEnclosure(adapter, channel, 15, 4, 2);
  // Adds a missing fan to the faults the builder has already set, so one enclosure yields four
  // different events.
  live->getSafteStatus()->fanStatus[3] = 2;
  live->setFruNumber("FRU-E");
  live->setModel("ENC-M");
  // Built on the same controller and channel as the live enclosure, so both must give the same
  // location text.
  CIM_NS::NRMEnclosure stored(adapter, channel);
  stored.build(live);
  const std::string location = monitor->getEventID(channel) + ", enclosure 15";
  // The cast gives both list entries one type, without which the braced list could not be deduced.
  // Running the same expectations twice shows that a stored enclosure reports just like a live
  // one.
  for (Enclosure* enclosure : {live, static_cast<Enclosure*>(&stored)}) {
    monitor->checkSafte(*monitor->eventCollection, adapter, enclosure);
    const std::vector<NRMEvent> events = monitor->getEvents(0);
    // An assertion that ends the test, because the lines below index into four events.
    ASSERT_EQ(keys(events), (std::vector<std::string>{"agentEventErrFanFail", "agentEventWrnFanRemoved",
                                                      "agentEventErrPowerFail", "agentEventErrTempFail"}));
    // The text counts fans from one while the record counts from zero: fanStatus[1] appears as "2"
    // here and as fanIndex 1 below.
    EXPECT_EQ(events[0].description, echo("agentEventErrFanFail", {location, "2"}));
    EXPECT_EQ(events[0].code, 504);
    EXPECT_EQ(events[0].type, 1);
    EXPECT_EQ(events[0].objectType, CIM_NS::OBJECT_TYPE_FAN);
    EXPECT_EQ(events[0].fanIndex, 1);
    EXPECT_EQ(events[0].address.channelID, 1u);
    EXPECT_EQ(events[0].address.deviceID, 15u);
    EXPECT_EQ(events[0].fruNumber, "FRU-E");
    EXPECT_EQ(events[0].adapterSerial, "SER-A");
    EXPECT_EQ(events[0].source, "");
    EXPECT_EQ(events[2].powerSupplyIndex, 0);
    EXPECT_EQ(events[2].objectType, CIM_NS::OBJECT_TYPE_POWER_SUPPLY);
    EXPECT_EQ(events[3].objectType, CIM_NS::OBJECT_TYPE_ENCLOSURE);
    EXPECT_EQ(events[3].model, "ENC-M");
    // The temperature event concerns the whole enclosure: it carries the model, but no FRU number,
    // and its fan index stays at the unset value 0x7fffffff.
    EXPECT_EQ(events[3].fruNumber, "");
    EXPECT_EQ(events[3].fanIndex, 0x7fffffff);
  }
  stored.deleteAllChildren();
}

TEST_F(EnclosureStateChecksTest, SesEnclosureAndTheDriverOrder) {
  SES2EnclosureDevice* ses = tree.addSesEnclosure(adapter, channel, 7);
  const std::vector<std::pair<unsigned long, bool>> coolingCodes = {{1, false}, {2, true}, {3, false},
                                                                    {4, true},  {5, true}, {6, false}};
  // A fan's index is its position in the table, so the fan with code 4 is number 3, which is
  // checked below. Codes 2 and 4 report a failure, 5 a removed fan, and the others nothing.
  for (const auto& [code, raises] : coolingCodes) tree.addElement(ses, 3, code, "Fan");
  tree.addElement(ses, 2, 5, "PSU");
  tree.addElement(ses, 4, 2, "Temp");
  // Added after the SES enclosure, yet its event is expected first.
  Enclosure* safte = tree.addSafteEnclosure(adapter, channel, 6, 1, 1);
  safte->getSafteStatus()->fanStatus[0] = 0;
  safte->getSafteStatus()->powerSupplyStatus[0] = 0;
  safte->getSafteStatus()->tempFlags2 = 1;
  Enclosure* invalid = tree.addSafteEnclosure(adapter, channel, 8, 1, 1);
  // The builder's faults would raise events for enclosure 8, but data marked invalid keeps it out
  // of the list.
  invalid->setSafteDataValid(false);
  monitor->checkSafte(*monitor->eventCollection, adapter);
  const std::vector<NRMEvent> events = monitor->getEvents(0);
  EXPECT_EQ(keys(events), (std::vector<std::string>{"agentEventErrTempFail", "agentEventErrFanFail",
                                                    "agentEventErrFanFail", "agentEventWrnFanRemoved",
                                                    "agentEventWrnPowerRemoved", "agentEventErrTempFail"}));
  EXPECT_EQ(events[0].address.deviceID, 6u);
  EXPECT_EQ(events[2].fanIndex, 3);

  // SES data not valid: still checked on the controller family's controllers.
  ses->sesDataValid = false;
  // Cooling enclosure 6 removes its single event, so of the six before, the five from the SES
  // enclosure must remain.
  safte->getSafteStatus()->tempFlags2 = 0;
  monitor->checkSafte(*monitor->eventCollection, adapter);
  EXPECT_EQ(monitor->getEvents(0).size(), 5u);

  // On another controller it is passed over.
  auto* plain = new Adapter();
  plain->getAddr2().adapterID = 1;
  tree.system.addChild(plain);
  SES2EnclosureDevice* other = tree.addSesEnclosure(plain, tree.addChannel(plain, 0, 4), 3);
  tree.addElement(other, 3, 2, "Fan");
  other->sesDataValid = false;
  monitor->checkSafte(*monitor->eventCollection, plain);
  EXPECT_EQ(monitor->getNumberOfEvents(), 0);
  // Only this flag changes between the two checks, so it alone accounts for going from no event to
  // one.
  other->sesDataValid = true;
  monitor->checkSafte(*monitor->eventCollection, plain);
  EXPECT_EQ(monitor->getNumberOfEvents(), 1);
}

TEST_F(EnclosureStateChecksTest, AnEnclosureWithoutAChannel) {
  Enclosure* enclosure = tree.addSafteEnclosure(adapter, channel, 9, 1, 1);
  // With no channel the location loses its leading part and begins with the comma, and the channel
  // ID in the address stays unset.
  enclosure->setChannel(nullptr);
  enclosure->getSafteStatus()->tempFlags2 = 0;
  enclosure->getSafteStatus()->fanStatus[0] = 1;
  enclosure->getSafteStatus()->powerSupplyStatus[0] = 0;
  monitor->checkSafte(*monitor->eventCollection, adapter, enclosure);
  const std::vector<NRMEvent> events = monitor->getEvents(0);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].description, echo("agentEventErrFanFail", {", enclosure 9", "1"}));
  EXPECT_EQ(events[0].address.channelID, 0x7fffffffu);
  // A null controller raises nothing, whether or not an enclosure is given. The earlier event has
  // been read out, so the count covers just these two calls.
  monitor->checkSafte(*monitor->eventCollection, nullptr, enclosure);
  monitor->checkSafte(*monitor->eventCollection, static_cast<Adapter*>(nullptr));
  EXPECT_EQ(monitor->getNumberOfEvents(), 0);
}

}  // namespace
}  // namespace monitortest
