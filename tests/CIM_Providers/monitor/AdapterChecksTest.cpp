// The controller events: the single-state checks, the SAS drive map and the
// comparison of a controller with its predecessor, each as a table of
// controllers and the events they raise in order.
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CIM_Providers/monitor/AdapterEventRows.h"
#include "CIM_Providers/monitor/snapshot/NRMAdapter.h"
#include "CIM_Providers/monitor/snapshot/NRMConfigBuilder.h"
#include "CIM_Providers/monitor/snapshot/NRMSystem.h"
#include "MonitorTestSupport.h"
#include "MonitorTreeBuilder.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"

namespace monitortest {
namespace {

using CIM_NS::NRMEvent;
using Mutation = std::function<void(Adapter&)>;

// An echo catalogue of every key the controller events name.
std::string echoCatalogue() {
  // Built from the same rows the monitor raises its events from, so a new row needs no change
  // here. What the entries echo shows in the expected texts: the key, a colon, then the arguments
  // joined by "|".
  std::string text;
  for (const CIM_NS::EventRow& row : CIM_NS::adapterEventRows()) {
    // Rows with a null or empty key have no text to echo; such an event ends up with an empty
    // description, as the "alarm to 0" row of the comparison table expects.
    if (row.key != nullptr && row.key[0] != '\0') text += echoEntry(row.key);
    if (row.actionKey != nullptr) text += echoEntry(row.actionKey);
  }
  // Plain words rather than echoes, so where one of them is used the text holds "low", "medium" or
  // "high" and no second key.
  return text + "flushAndFetchRateLow = low\nflushAndFetchRateMedium = medium\nflushAndFetchRateHigh = high\n";
}

// Gives each test a temporary install root with the echo catalogue, a monitor working on it and a
// tree holding one controller with the serial SER-A. Tests change the controller, hand it to a
// check of the monitor and read back the queued events, whose echoed text reveals both the key and
// the arguments that were used.
class AdapterChecksTest : public ::testing::Test {
 protected:
  AdapterChecksTest() {
    // The catalogue goes in before the monitor is made, so its texts are there whenever the
    // monitor comes to read them.
    writeFile(root.install("RaidNLS.properties"), echoCatalogue());
    monitor = std::make_unique<TestMonitor>();
    current = tree.addController(0, "SER-A");
    // The feature flags live in an object of their own, which has to be attached before a test
    // calls setFeature. Controllers made later in the tests get one in the same way.
    current->features = new STORLIB_NS::AdapterFeatures();
  }

  static std::vector<std::string> keysOf(const std::vector<NRMEvent>& events) {
    std::vector<std::string> keys;
    // Cuts at the first colon, so "agentEventInfDriveMap:1|2|3|" gives "agentEventInfDriveMap".
    // Without a colon find returns npos and the whole text is kept, which turns an empty
    // description into an empty key instead of dropping the event.
    for (const NRMEvent& event : events) keys.push_back(event.description.substr(0, event.description.find(':')));
    return keys;
  }
  // The description keys of the queued events, in order.
  std::vector<std::string> raisedKeys() { return keysOf(monitor->getEvents(0)); }

  // Declared first and therefore destroyed last: the directory outlives the monitor that works in
  // it.
  MonitorRoot root;
  std::unique_ptr<TestMonitor> monitor;
  TreeBuilder tree;
  // Points to the controller made by the tree builder in the constructor; tests change it in
  // place.
  FamilyAdapter* current = nullptr;
};

// Each row sets up one controller and lists every key it raises, in order, so both a missing and
// an extra event fail the row.
TEST_F(AdapterChecksTest, SingleStateChecksInOrder) {
  struct Case {
    const char* name;
    Mutation set;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {"failed, with everything else wrong",
       [](Adapter& a) {
         // Status 1 ends the checks: battery state 8 and the version mismatch set below raise
         // events in the last row, but here just the two events about the controller's state are
         // expected.
         a.setAdapterStatus(STORLIB_NS::EnumControllerStatus(1));
         a.batStatus = 8;
         a.versionMatchStatus = 1;
       },
       {"agentEventInfControllerStateChange", "agentEventErrController"}},  // no snapshot file
      {"driver update", [](Adapter& a) { a.setAdapterStatus(STORLIB_NS::EnumControllerStatus(8)); },
       {"agentEventErrUpdateDriver"}},
      {"dead and hot battery",
       [](Adapter& a) {
         // The battery's state and its temperature are separate checks, and the state is reported
         // first.
         a.batStatus = 6;
         a.batTempWarning = true;
       },
       {"agentEventErrBBCNewBattery", "agentEventWrnBatteryOvertemp"}},
      {"battery not counted", [](Adapter& a) {
         // State 3 switches off the temperature check as well: the same warning flag raises an
         // event in the row above and none here.
         a.batStatus = 3;
         a.batTempWarning = true;
       }, {}},
      {"backup unit instead of a battery",
       [](Adapter& a) {
         // With a backup unit present its own status is judged in place of the battery's, so
         // battery state 8, which is reported as low in the last row, goes unmentioned.
         a.blbuPresent = true;
         a.blbuStatus = 3;
         a.batStatus = 8;
       },
       {"agentEventErrBBCBLBU"}},
      {"every condition",
       [](Adapter& a) {
         a.batStatus = 8;
         a.batTempWarning = true;
         a.versionMatchStatus = 1;
         a.setFeature(STORLIB_NS::featHeatSensor, 1);
         // Temperature and threshold are both 60, and the event is still expected: reaching the
         // threshold counts, not just passing it.
         a.heatSensorTemperature = a.heatSensorThresholdHi = 60;
       },
       {"agentEventWrnBatteryLow", "agentEventWrnBatteryOvertemp", "agentEventWrnMismatchedVersions",
        "agentEventWrnControllerOvertemp", "agentEventWrnBadStripes"}},
  };
  for (const Case& c : cases) {
    // A new tree for each row keeps one row's settings out of the next; the monitor is shared by
    // them all.
    TreeBuilder fresh;
    FamilyAdapter* adapter = fresh.addController(0, "SER-A");
    adapter->features = new STORLIB_NS::AdapterFeatures();
    // Bad stripes are counted on a logical drive, which a mutation cannot add because it is given
    // the controller but not the tree. The row is picked by its name, so renaming it here or in
    // the table alone loses the drive and with it the expected agentEventWrnBadStripes.
    if (std::string(c.name) == "every condition") fresh.addLogicalDrive(adapter, 1, 2, "B")->badBlockCount = 2;
    c.set(*adapter);
    monitor->checkAdapter(*monitor->eventCollection, adapter);
    // Fetching the events has to take them off the shared monitor's queue, as each row expects its
    // own keys and none from the rows before.
    EXPECT_EQ(raisedKeys(), c.keys) << c.name;
  }
}

// Pins down that the argument list is carried from one event to the next. The version mismatch
// adds three texts after the controller's id, all empty here, and the overheating event that
// follows still has them in its description and its recommended action. Emptying the list between
// the checks would change the text of these events.
TEST_F(AdapterChecksTest, TheVersionTextsStayInTheListOfLaterEvents) {
  current->versionMatchStatus = 1;
  // Temperature and threshold keep their defaults, which are enough for the event once the sensor
  // feature is on.
  current->setFeature(STORLIB_NS::featHeatSensor, 1);
  monitor->checkAdapter(*monitor->eventCollection, current);
  const std::vector<NRMEvent> events = monitor->getEvents(0);
  // The mismatch comes first and the overheating event second; the latter is the one examined.
  ASSERT_EQ(events.size(), 2u);
  const std::string id = monitor->getEventID(current);
  EXPECT_EQ(events[1].description, echo("agentEventWrnControllerOvertemp", {id, "", "", ""}));
  EXPECT_EQ(events[1].code, 213);
  EXPECT_EQ(events[1].eventName, "EVENT_GORVANTER_CONTROLLER_OVERTEMP");
  EXPECT_EQ(events[1].recommendedAction, echo("raWrnControllerOvertemp", {id, "", "", ""}));
}

TEST_F(AdapterChecksTest, WithASnapshotFileAFailedControllerReportsOnlyTheFailure) {
  // The file must exist before the monitor below is made. The fixture's monitor was made without
  // it, so this test needs one of its own.
  writeFile(root.install("NRMREZConfig.xml"), "<System/>\n");
  TestMonitor withSnapshot;
  ASSERT_FALSE(withSnapshot.noStoredConfig());
  current->setAdapterStatus(STORLIB_NS::EnumControllerStatus(1));
  withSnapshot.checkAdapter(*withSnapshot.eventCollection, current);
  const std::vector<NRMEvent> events = withSnapshot.getEvents(0);
  // Without the file the same status gives two events, a state change and the error; with it the
  // error stands alone.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].code, 202);
  EXPECT_EQ(events[0].type, 1);
}

TEST_F(AdapterChecksTest, DriveMapListsTheDrivesOfSasChannelsOnly) {
  // The fourth and third arguments that follow are the ones that matter: this channel has type 1
  // and its drive must not appear, while channel 2 below has type 4 and is listed.
  Channel* sata = tree.addChannel(current, 0, 1);
  tree.addDrive(current, sata, 1, "S1");
  Channel* sas = tree.addChannel(current, 2, 4);
  HardDrive* first = tree.addDrive(current, sas, 3, "D3");
  first->setFruNumber("FRU3");
  // A drive with an unset device number that also loses its link to the channel. It must still be
  // listed, with placeholders for both numbers.
  HardDrive* spurious = tree.addDrive(current, sas, 0xFFFFFFFFu, "DX");
  spurious->setChannel(nullptr);
  // An enclosure on the same channel adds no line: two events are expected, for the two drives.
  tree.addSafteEnclosure(current, sas, 6, 1, 1);
  monitor->logSASDriveMap(*monitor->eventCollection, current);
  const std::vector<NRMEvent> events = monitor->getEvents(0);
  ASSERT_EQ(events.size(), 2u);
  // A search with rfind from position 0 is a test for a prefix. The controller is numbered from
  // one in the text, so adapter 0 on channel 2 with device 3 reads "1|2|3|", followed by the
  // drive's own id.
  EXPECT_EQ(events[0].description.rfind("agentEventInfDriveMap:1|2|3|" + monitor->getEventID(first) + "|", 0), 0u)
      << events[0].description;
  EXPECT_EQ(events[0].code, 423);
  EXPECT_EQ(events[0].objectType, CIM_NS::OBJECT_TYPE_ADAPTER);
  EXPECT_EQ(events[0].address.channelID, 2u);
  EXPECT_EQ(events[0].address.deviceID, 3u);
  EXPECT_EQ(events[0].fruNumber, "FRU3");
  EXPECT_EQ(events[0].component, "Controller 1");
  // The device number 0xFFFFFFFF is printed as a signed number, giving -1, and the missing channel
  // is printed as 2147483647, while the event's address holds STORID_UNSET for it.
  EXPECT_NE(events[1].description.find("agentEventInfDriveMap:1|2147483647|-1|"), std::string::npos);
  EXPECT_EQ(events[1].address.channelID, STORLIB_NS::STORID_UNSET);
}

// A value-change event's text: its key and the old and new values it names
// (the controller is the third argument).
struct ValueChange {
  const char* key;
  std::string from;
  std::string to;
};

// One comparison: "before" is applied to the predecessor and "after" to the newer controller, both
// otherwise at their defaults. The keys must match in full and in order, while "changes" checks
// the complete text of selected events and may stay empty.
struct ComparisonCase {
  const char* name;
  Mutation before;
  Mutation after;
  std::vector<std::string> keys;
  // What compareAdapter returns. In the table it is 11 when status 1 goes back to 0, 13 when the
  // newer status is not 0, even if it is unchanged, and 12 otherwise.
  int result;
  std::vector<ValueChange> changes = {};
};

TEST_F(AdapterChecksTest, ComparisonTable) {
  auto status = [](int s) { return [s](Adapter& a) { a.setAdapterStatus(STORLIB_NS::EnumControllerStatus(s)); }; };
  auto none = [](Adapter&) {};
  auto feature = [](STORLIB_NS::FeatureEnum f) { return [f](Adapter& a) { a.setFeature(f, 1); }; };
  // Applies the first mutation and then the second; both are captured by value, so the combined
  // one stays usable after its parts are gone.
  auto both = [](Mutation a, Mutation b) { return [a, b](Adapter& x) { a(x); b(x); }; };
  // Going to or coming from status 1 leaves the remaining values uncompared: "0 to 1" also changes
  // the alarm and "1 to 0" also switches NCQ on, yet neither shows up. From 2 to 3 the comparison
  // does go on, and the alarm change is reported after the state change.
  const std::vector<ComparisonCase> cases = {
      {"unchanged", none, none, {}, 12},
      {"0 to 1", none, both(status(1), [](Adapter& a) { a.alarmState = 2; }),
       {"agentEventInfControllerStateChange", "agentEventErrController"}, 13},
      {"1 to 0", status(1), [](Adapter& a) { a.sataNCQEnabled = true; },
       {"agentEventInfControllerStateChange", "agentEventInfControllerReplace"}, 11},
      {"0 to 2", none, status(2), {"agentEventInfControllerStateChange"}, 13},
      {"3 to 1", status(3), status(1), {"agentEventInfControllerStateChange"}, 13},
      {"1 unchanged", status(1), status(1), {}, 13},
      {"alarm 2 to 1", [](Adapter& a) { a.alarmState = 2; }, [](Adapter& a) { a.alarmState = 1; },
       {"agentEventInfAlarmStateEnabled"}, 12},
      {"alarm to 0", [](Adapter& a) { a.alarmState = 1; }, none, {""}, 12},
      {"status and alarm", both(status(2), [](Adapter& a) { a.alarmState = 4; }),
       both(status(3), [](Adapter& a) { a.alarmState = 5; }),
       {"agentEventInfControllerStateChange", "agentEventInfAlarmStateSoundStop"}, 13},
      {"modes", none, [](Adapter& a) {
         a.performanceMode = 3;
         // Mode 2 is reported without any feature flag, whereas mode 4 in the next two rows needs
         // featSimpleVolumeMode.
         a.functionalMode = 2;
       }, {"agentEventInfPerformanceModeOltp", "agentEventInfFunctionalModeHBA"}, 12},
      {"simple volume without its feature", none, [](Adapter& a) { a.functionalMode = 4; }, {}, 12},
      {"simple volume", none, both(feature(STORLIB_NS::featSimpleVolumeMode), [](Adapter& a) { a.functionalMode = 4; }),
       {"agentEventInfFunctionalModeSimpleVolume"}, 12},
      {"switches on",
       [](Adapter& a) {
         // Old values for the three numbers, so that the texts can be checked for both sides: 3 to
         // 9, 4 to 6 and 5 to 2. A lower limit is reported just like a higher one.
         a.dataScrubRate = 3;
         a.pmSpinupLimitInternal = 4;
         a.pmSpinupLimitExternal = 5;
       },
       [](Adapter& a) {
         a.sataNCQEnabled = a.ddrCachePreservationEnabled = a.StatisticDataCollectionEnabled = true;
         a.pmStayAwakeMainEnabled = a.dataScrubbingActive = true;
         // Failover is on by default, so clearing it is the change here; the next row clears it in
         // the predecessor and gets the opposite event.
         a.automaticFailOver = false;
         a.dataScrubRate = 9;
         a.pmSpinupLimitInternal = 6;
         a.pmSpinupLimitExternal = 2;
       },
       {"agentEventInfNCQEnabled", "agentEventInfDDRPreservedCacheEnabled",
        "agentEventInfStatisticsDataCollectionEnabled", "agentEventInfPMStayAwakeMainEnabled",
        "agentEventInfPMSpinupLimitInternalValueChanged", "agentEventInfPMSpinupLimitExternalValueChanged",
        "agentEventInfDataScrubEnabled", "agentEventInfDataScrubRateChanged", "agentEventInfFailoverSettingDisabled"},
       12,
       {{"agentEventInfPMSpinupLimitInternalValueChanged", "4", "6"},
        {"agentEventInfPMSpinupLimitExternalValueChanged", "5", "2"},
        {"agentEventInfDataScrubRateChanged", "3", "9"}}},
      {"switches off",
       [](Adapter& a) {
         a.sataNCQEnabled = a.ddrCachePreservationEnabled = a.StatisticDataCollectionEnabled = true;
         // Scrubbing is on before and off after. The rate changes to 4 at the same time but is not
         // reported, unlike in the row above, where scrubbing is active on the newer controller.
         a.pmStayAwakeMainEnabled = a.dataScrubbingActive = true;
         a.automaticFailOver = false;
       },
       [](Adapter& a) { a.dataScrubRate = 4; },
       {"agentEventInfNCQDisabled", "agentEventinfDDRPreservdeCacheDisabled",
        "agentEventInfStatisticsDataCollectionDisabled", "agentEventInfPMStayAwakeMainDisabled",
        "agentEventInfDataScrubDisabled", "agentEventInfFailoverSettingEnabled"},
       12},
      {"stay-awake days", [](Adapter& a) { a.pmStayAwakeMainEnabled = true; },
       [](Adapter& a) {
         // On in both controllers, so the switch itself raises nothing and the changed number of
         // days is what gets reported.
         a.pmStayAwakeMainEnabled = true;
         a.pmStayAwakeDays = 3;
       },
       {"agentEventInfPMStayAwakeValuesChange"}, 12},
      {"priority with the old flag", feature(STORLIB_NS::featDefaultLDTaskPriority),
       [](Adapter& a) { a.defaultLDTaskPriority = 2; }, {"agentEventInfGlobalPriorityHigh"}, 12},
      {"priority without the old flag", none,
       both(feature(STORLIB_NS::featDefaultLDTaskPriority), [](Adapter& a) { a.defaultLDTaskPriority = 2; }), {}, 12},
      {"backup unit", [](Adapter& a) {
         a.blbuPresent = true;
         a.blbuStatus = 2;
       }, [](Adapter& a) {
         a.blbuPresent = true;
         a.blbuStatus = 1;
       }, {"agentEventInfBBCBLBU"}, 12},
      {"backup unit gone", [](Adapter& a) { a.blbuPresent = true; }, none, {"agentEventUinstBBCBLBU"}, 12},
      {"battery 8 to 5 and cooler", [](Adapter& a) {
         // State and temperature warning both clear, each with its own event. Of the next two
         // rows, 5 to 7 is silent while 7 to 6 asks for a new battery.
         a.batStatus = 8;
         a.batTempWarning = true;
       }, [](Adapter& a) { a.batStatus = 5; }, {"agentEventInfBatteryNormal", "agentEventInfBatteryTempNormal"}, 12},
      {"battery 5 to 7", [](Adapter& a) { a.batStatus = 5; }, [](Adapter& a) { a.batStatus = 7; }, {}, 12},
      {"battery 7 to 6", [](Adapter& a) { a.batStatus = 7; }, [](Adapter& a) { a.batStatus = 6; },
       {"agentEventErrBBCNewBattery"}, 12},
      {"flash unit 2 to 6", [](Adapter& a) { a.superCapBUStatus = 2; },
       both(feature(STORLIB_NS::featSuperCapManager), [](Adapter& a) {
         // The states are worded in the text: 2 is READY, and the change to 6 reads NORMAL. Fuel
         // status 1 adds no event of its own, whereas 7 in the next row does.
         a.superCapBUStatus = 6;
         a.superCapBUFuelStatus = 1;
       }),
       {"agentEventInfTOLVARStatusChange"},
       12, {{"agentEventInfTOLVARStatusChange", "READY", "NORMAL"}}},
      {"flash unit storage and fuel", none,
       both(feature(STORLIB_NS::featSuperCapManager), [](Adapter& a) {
         a.superCapBUStorageStatus = 2;
         a.superCapBUFuelStatus = 7;
       }),
       {"agentEventInfTOLVARStorStsChange", "agentEventInfTOLVARFuelStsChange"}, 12},
      {"flash unit lost", [](Adapter& a) { a.superCapBUStatus = 2; }, feature(STORLIB_NS::featSuperCapManager),
       {"agentEventErrTOLVARlost"}, 12},
      {"SSD cache", [](Adapter& a) { a.dirtyPageThresholdValue = 70; },
       [](Adapter& a) {
         // Setting these features on the newer controller alone is enough for the cache values to
         // be compared.
         a.setFeature(STORLIB_NS::featVandrellSupport, 1);
         a.setFeature(STORLIB_NS::featVandrellWriteCacheSupport, 1);
         a.setFeature(STORLIB_NS::featQV3Supported, 1);
         a.dirtyPageThresholdValue = 1024;
         a.vandrellFlushAndFetchRate = 30;
         a.vandrellDirty = true;
       },
       {"agentEventInfVandrellDirtyPageThreshold", "agentEventFlushAndFetchRateSet",
        "agentEventInfVandrellDirtyStatusIsDirty"},
       12, {{"agentEventInfVandrellDirtyPageThreshold", "70", "1024"}}},
      {"reported values",
       [](Adapter& a) {
         a.heatSensorTemperature = 35;
         a.globalMaxSASPhyLinkRate = 8;
       },
       [](Adapter& a) {
         a.rescanIndicator = 0xFFFF;
         // A temperature below zero must keep its sign in the text: 35 to -2.
         a.heatSensorTemperature = -2;
         a.setFeature(STORLIB_NS::featGlobalPhysicalDevicesWriteCachePolicy, 1);
         a.setFeature(STORLIB_NS::featGlobalMaxSASPhyLinkRate, 1);
         a.globalPhysicalDevicesWriteCachePolicy = 2;
         a.globalMaxSASPhyLinkRate = 9;
       },
       {"agentEventInfRescanStarted", "agentEventInfTemperature",
        "agentEventInfControllerPhysicalDevicesWriteCachePolicyChanged", "agentEventInfGlobalMaxSASPhyLinkRate"},
       12, {{"agentEventInfTemperature", "35", "-2"}, {"agentEventInfGlobalMaxSASPhyLinkRate", "8", "9"}}},
  };
  for (const ComparisonCase& c : cases) {
    TreeBuilder fresh;
    FamilyAdapter* previous = fresh.addController(0, "SER-A");
    FamilyAdapter* now = fresh.addController(1, "SER-A");
    // Both controllers sit in one tree and so were added under different numbers. Giving the newer
    // one number 0 makes the pair look like one controller at two moments.
    now->getAddr2().adapterID = 0;
    for (Adapter* a : {static_cast<Adapter*>(previous), static_cast<Adapter*>(now)})
      a->features = new STORLIB_NS::AdapterFeatures();
    c.before(*previous);
    c.after(*now);
    // The newer controller comes first and its predecessor second; swapping them would reverse
    // every change.
    EXPECT_EQ(monitor->compareAdapter(*monitor->eventCollection, now, previous), c.result) << c.name;
    // Fetched once and kept, because the keys and the full texts below must come from the same
    // events.
    const std::vector<NRMEvent> events = monitor->getEvents(0);
    const std::vector<std::string> keys = keysOf(events);
    EXPECT_EQ(keys, c.keys) << c.name;
    // Each value change names the old value, the new one and the controller.
    for (const ValueChange& change : c.changes) {
      const auto event = std::find(keys.begin(), keys.end(), change.key);
      // An assertion rather than an expectation, since the next step uses the position found as an
      // index. The keys and events run in parallel, so a position in one fits the other.
      ASSERT_NE(event, keys.end()) << c.name << ": " << change.key;
      EXPECT_EQ(events[static_cast<size_t>(event - keys.begin())].description,
                echo(change.key, {change.from, change.to, monitor->getEventID(now)}))
          << c.name;
    }
  }
}

TEST_F(AdapterChecksTest, ComparisonArgumentsFieldsAndCodes) {
  FamilyAdapter* previous = tree.addController(1, "SER-A");
  previous->getAddr2().adapterID = 0;
  previous->features = new STORLIB_NS::AdapterFeatures();
  previous->heatSensorTemperature = 40;
  previous->alarmState = 1;
  previous->rescanIndicator = 4;
  current->rescanIndicator = 5;
  current->heatSensorTemperature = -3;
  current->setFeature(STORLIB_NS::featGlobalPhysicalDevicesWriteCachePolicy, 1);
  // Policy 0 before and 2 now are worded "Disable" and "Drive Specific" in the event's text.
  current->globalPhysicalDevicesWriteCachePolicy = 2;
  previous->globalPhysicalDevicesWriteCachePolicy = 0;
  monitor->uniqueEventCode = 1;
  // With one side missing there is nothing to compare: no predecessor gives 10 and no current
  // controller gives 13. Neither call queues an event, as the four expected below all come from
  // the third call.
  EXPECT_EQ(monitor->compareAdapter(*monitor->eventCollection, current, nullptr), 10);
  EXPECT_EQ(monitor->compareAdapter(*monitor->eventCollection, nullptr, previous), 13);
  EXPECT_EQ(monitor->compareAdapter(*monitor->eventCollection, current, previous), 12);
  const std::vector<NRMEvent> events = monitor->getEvents(0);
  ASSERT_EQ(events.size(), 4u);
  const std::string id = monitor->getEventID(current);
  // The unknown alarm state: no text, its fixed code.
  EXPECT_EQ(events[0].description, "");
  EXPECT_EQ(events[0].code, 811);
  // The rescan and temperature events name the controller by source and component only.
  EXPECT_EQ(events[1].description, echo("agentEventInfRescanStarted", {id}));
  EXPECT_EQ(events[1].code, 807);
  EXPECT_EQ(events[1].eventName, "EVENT_GORVANTER_CONTROLLER_RESCAN_STARTED");
  EXPECT_EQ(events[2].description, echo("agentEventInfTemperature", {"40", "-3", id}));
  for (const NRMEvent& event : {events[1], events[2]}) {
    EXPECT_EQ(event.objectType, CIM_NS::OBJECT_TYPE_NONE);
    EXPECT_EQ(event.address.adapterID, STORLIB_NS::STORID_UNSET);
    EXPECT_EQ(event.adapterSerial, "");
    EXPECT_EQ(event.component, "Controller 1");
  }
  // Here the controller's id comes before the old and new values, while the temperature event
  // above puts it last.
  EXPECT_EQ(events[3].description,
            echo("agentEventInfControllerPhysicalDevicesWriteCachePolicyChanged", {id, "Disable", "Drive Specific"}));
  EXPECT_EQ(events[3].adapterSerial, "SER-A");
}

// A controller object whose flash-backup query throws, as a family's object
// may when the records behind it cannot be read.
struct FlashBackupQueryThrows : FamilyAdapter {
  // Fails for the one feature and answers the others as usual, so what is compared before and
  // after the flash backup unit can still be checked.
  int getFeature(STORLIB_NS::FeatureEnum f) override {
    if (f == STORLIB_NS::featSuperCapManager) throw std::runtime_error("flash backup unit unreadable");
    return Adapter::getFeature(f);
  }
};

TEST_F(AdapterChecksTest, AFailingFlashBackupCheckIsLoggedAndTheComparisonGoesOn) {
  FamilyAdapter* previous = tree.addController(1, "SER-A");
  previous->getAddr2().adapterID = 0;
  previous->features = new STORLIB_NS::AdapterFeatures();
  // Built by hand because the tree builder's addController makes plain FamilyAdapter objects;
  // number, serial, place in the tree and features are therefore set here.
  auto* failing = new FlashBackupQueryThrows();
  failing->getAddr2().adapterID = 0;
  setText(failing->serialNumber, "SER-A");
  tree.system.addChild(failing);
  failing->features = new STORLIB_NS::AdapterFeatures();
  failing->sataNCQEnabled = true;  // compared before the flash backup unit
  for (STORLIB_NS::FeatureEnum f : {STORLIB_NS::featVandrellSupport, STORLIB_NS::featVandrellWriteCacheSupport,
                                    STORLIB_NS::featQV3Supported})
    failing->setFeature(f, 1);
  failing->vandrellDirty = true;  // compared after it
  // With the mask at 0 the log line looked for below cannot be owed to debug output being switched
  // on.
  CIM_NS::NRMDebugFlag.store(0);

  // The exception stays inside the comparison, which returns the usual 12 and still reports the
  // values on either side of the failing check.
  EXPECT_EQ(monitor->compareAdapter(*monitor->eventCollection, failing, previous), 12);
  EXPECT_EQ(raisedKeys(), (std::vector<std::string>{"agentEventInfNCQEnabled", "agentEventInfVandrellDirtyStatusIsDirty"}));
  // Written whatever the debug mask holds.
  EXPECT_NE(readFile(root.log("NRMREZDebug.log")).find("Failed to get QelAdapter Pointer from Adapter\n"),
            std::string::npos);
}

TEST_F(AdapterChecksTest, ValuesAnOlderSnapshotLacksAreNotCompared) {
  // The stored controller has nothing but its number and serial, which match the fixture's
  // controller, so no renumbering is needed.
  writeFile(root.install("old.xml"), "<System><Controller controllerID=\"0\" controllerSerial=\"SER-A\"/></System>");
  CIM_NS::NRMConfigBuilder builder(root.install("old.xml"));
  ASSERT_TRUE(builder.readXML());
  auto* stored = static_cast<Adapter*>(builder.nrmSystem->getChild(0));
  current->dataScrubbingActive = true;
  current->dataScrubRate = 3;
  current->heatSensorTemperature = 30;
  current->rescanIndicator = 9;
  // Failover off, like the rate, temperature and rescan values above, would count as a change
  // against a known value. Here only the scrubbing switch is reported: when absent from the
  // snapshot it is taken as off.
  current->automaticFailOver = false;
  monitor->compareAdapter(*monitor->eventCollection, current, stored);
  EXPECT_EQ(raisedKeys(), (std::vector<std::string>{"agentEventInfDataScrubEnabled"}));
}

// The other tests read a catalogue generated from the event rows, so they cannot notice a key that
// the real one lacks. This test looks up each event and action key in the shipped file and expects
// a text for it.
TEST(ShippedCatalogue, HoldsEveryControllerEventKey) {
  MonitorRoot root;
  CIM_NS::NLSParser catalogue(RAID_NLS_CATALOGUE);
  for (const CIM_NS::EventRow& row : CIM_NS::adapterEventRows()) {
    if (row.key != nullptr && row.key[0] != '\0') { EXPECT_NE(catalogue.get(row.key), "") << row.key; }
    if (row.actionKey != nullptr) { EXPECT_NE(catalogue.get(row.actionKey), "") << row.actionKey; }
  }
}

}  // namespace
}  // namespace monitortest
