// Controller events translated into monitor events: one row per handled
// value and per unhandled neighbour, the fields of each family, the drive
// that is not there, the code rules and the list order.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CIM_Providers/monitor/intake/ControllerEventTranslation.h"
#include "CIM_Providers/monitor/intake/RezEventCollection.h"
#include "CIM_Providers/monitor/intake/RezEventNRM.h"
#include "DetectionTestSupport.h"
#include "MonitorTreeBuilder.h"

namespace monitortest {
namespace {

using CIM_NS::RezEventNRM;

// Largest int32_t, used where a row does not set a sub-code or sub-type. It lies outside the small
// values (0 to 12) that the tables below use, so a field left unset cannot pass for one of them.
constexpr int32_t kNone = 0x7fffffff;

// Every key the translation names, each echoing its arguments.
std::string translationCatalogue() {
  std::string catalogue;
  // Phrase keys and row keys are both needed: an event's description may embed a phrase, such as
  // the drive text, looked up separately from the row's own key.
  for (const char* key : CIM_NS::phrase::kAll) catalogue += echoEntry(key);
  for (const EventRow& row : CIM_NS::translationRows()) {
    catalogue += echoEntry(row.key);
    // A row without an action has a null actionKey, which must not reach echoEntry.
    if (row.actionKey != nullptr) catalogue += echoEntry(row.actionKey);
  }
  return catalogue;
}

// The address defaults to controller 0, channel 1, device 4, which is the drive the fixture
// builds, so drive events find their drive unless a test changes the address. Status defaults to
// 0, itself a meaningful value: record(0x2000a000, 2) would read as a coherency start.
RezEventNRM record(int32_t code, int32_t subEventCode = kNone, int32_t subTypeCode = kNone, int32_t status = 0) {
  RezEventNRM event;
  event.eventCode = code;
  event.subEventCode = subEventCode;
  event.subTypeCode = subTypeCode;
  event.status = status;
  event.address.adapterID = 0;
  event.address.channelID = 1;
  event.address.deviceID = 4;
  return event;
}

// The sub-event code decides first and the overheat value second: heat(3, 1) gives the
// overtemperature warning, heat(3, 0) and heat(3, 2) the normal event, and heat(2, 1) nothing.
RezEventNRM heat(int32_t subEventCode, int32_t overheat) {
  RezEventNRM event = record(0x20000000, subEventCode);
  event.overheat = overheat;
  return event;
}

// Holds one controller with one drive and a monitor to translate against. Tests reach the
// translation through translate(), which passes the fixture's controller, and compare results with
// text echoed by the test catalogue. A test that needs more drives adds them to the tree before
// translating.
class ControllerEventTranslationTest : public ::testing::Test {
 protected:
  ControllerEventTranslationTest() {
    // Written before the monitor is made, so that the monitor finds these keys however early it
    // reads its catalogue.
    writeFile(root.install("RaidNLS.properties"), translationCatalogue());
    monitor = std::make_unique<FamilyMonitor>();
    adapter = tree.addController(0, "SER-A");
    Channel* channel = tree.addChannel(adapter, 1, 4);
    drive = tree.addDrive(adapter, channel, 4, "D4");
    drive->setFruNumber("FRU4");
  }

  // Runs the translation, then reads back what the monitor holds for index 0. The table test calls
  // this repeatedly on one monitor and expects only the events of the latest call each time.
  std::vector<NRMEvent> translate(std::vector<RezEventNRM> list) {
    monitor->checkTranslateEvents(*monitor->eventCollection, adapter, list);
    return monitor->getEvents(0);
  }

  // Reads the file at the moment of the call, so the debug flag must be set before translate() and
  // the log read after it.
  std::string debugLog() { return readFile(root.log("NRMREZDebug.log")); }

  // Declared first, so it is constructed before the monitor and the tree and destroyed after them;
  // the constructor body needs its paths to install the catalogue.
  MonitorRoot root;
  std::unique_ptr<FamilyMonitor> monitor;
  TreeBuilder tree;
  // Plain pointers obtained from the tree builder; the fixture does not delete them.
  FamilyAdapter* adapter = nullptr;
  HardDrive* drive = nullptr;
};

TEST_F(ControllerEventTranslationTest, EveryRowAndItsUnhandledNeighbours) {
  using CIM_NS::OBJECT_TYPE_ADAPTER;
  using CIM_NS::OBJECT_TYPE_LOGICAL_DRIVE;
  using CIM_NS::OBJECT_TYPE_NONE;
  using CIM_NS::OBJECT_TYPE_PHYSICAL_DRIVE;
  // The members after event have defaults, so a row that expects no event can stop at a null key.
  struct Case {
    const char* name;
    RezEventNRM event;
    const char* key = nullptr;  // null: nothing raised
    int32_t code = 0;
    int32_t type = 0;
    const char* eventName = nullptr;
    int32_t objectType = 0;
  };
  // Handled values sit beside values that must raise nothing, for example expanded sub-types 4 and
  // 7 around 5 and 6. Pairs of rows show which field decides: sub-event 2 or 7 with sub-type 5
  // gives the same bad block event, while under 0x2000a000 with sub-event 2 the status picks the
  // key.
  const std::vector<Case> cases = {
      {"overheat", heat(3, 1), "agentEventWrnControllerOvertemp", 213, 2, "EVENT_GORVANTER_CONTROLLER_OVERTEMP",
       OBJECT_TYPE_ADAPTER},
      {"temperature normal", heat(3, 0), "agentEventInfControllerTempNormal", 218, 2,
       "EVENT_GORVANTER_CONTROLLER_TEMP_NORMAL", OBJECT_TYPE_ADAPTER},
      {"overheat any other value", heat(3, 2), "agentEventInfControllerTempNormal", 218, 2,
       "EVENT_GORVANTER_CONTROLLER_TEMP_NORMAL", OBJECT_TYPE_ADAPTER},
      {"general update 2", heat(2, 1), nullptr},
      {"general update 5", heat(5, 1), nullptr},
      {"statistics reset", record(0x800100c), "agentEventInfResetStatisticsCounters", 760, 3,
       "EVENT_GORVANTER_RESET_STATISTICS_COUNTERS", OBJECT_TYPE_PHYSICAL_DRIVE},
      {"pool unsupported", record(0x800100e), "agentEventWrnVandrellPoolUnsupport", 761, 2,
       "EVENT_GORVANTER_VANDRELL_POOL_UNSUPPORT", OBJECT_TYPE_PHYSICAL_DRIVE},
      {"0x800100d", record(0x800100d), nullptr},
      {"0x800100f", record(0x800100f), nullptr},
      {"bad block", record(0x10000000, 2, 5), "agentEventWrnBadBlock", 418, 2, "EVENT_GORVANTER_PD_BAD_BLOCK",
       OBJECT_TYPE_PHYSICAL_DRIVE},
      {"bad block of another group", record(0x10000000, 7, 5), "agentEventWrnBadBlock", 418, 2,
       "EVENT_GORVANTER_PD_BAD_BLOCK", OBJECT_TYPE_PHYSICAL_DRIVE},
      {"bad block repaired", record(0x10000000, 2, 6), "agentEventInfBadBlockRepaired", 422, 3,
       "EVENT_GORVANTER_PD_BAD_BLOCK", OBJECT_TYPE_PHYSICAL_DRIVE},
      {"expanded sub-type 4", record(0x10000000, 2, 4), nullptr},
      {"expanded sub-type 7", record(0x10000000, 2, 7), nullptr},
      {"coherency mismatch", record(0x2000a000, 1), "qvCoherencyCheckMiscompare", 430, 3,
       "EVENT_QV_COH_CHECK_MISMATCH", OBJECT_TYPE_LOGICAL_DRIVE},
      {"coherency pass finished", record(0x2000a000, 0), "qvCoherencyCheckTaskComplete", 432, 3,
       "EVENT_QV_COH_CHECK_COMPLETE", OBJECT_TYPE_LOGICAL_DRIVE},
      {"coherency started", record(0x2000a000, 2, kNone, 0), "qvCoherencyCheckStateStart", 432, 3,
       "EVENT_QV_COH_CHECK_COMPLETE", OBJECT_TYPE_LOGICAL_DRIVE},
      {"coherency stopped", record(0x2000a000, 2, kNone, 2), "qvCoherencyCheckStateStopped", 432, 3,
       "EVENT_QV_COH_CHECK_COMPLETE", OBJECT_TYPE_LOGICAL_DRIVE},
      {"coherency completed", record(0x2000a000, 2, kNone, 6), "qvCoherencyCheckStateCompleted", 432, 3,
       "EVENT_QV_COH_CHECK_COMPLETE", OBJECT_TYPE_LOGICAL_DRIVE},
      {"coherency state 1", record(0x2000a000, 2, kNone, 1), nullptr},
      {"coherency state 7", record(0x2000a000, 2, kNone, 7), nullptr},
      {"coherency sub-code 3", record(0x2000a000, 3), nullptr},
      {"firmware update started", record(0x8001008, 1), "fwPassUpdateStart", 805, 3, "EVENT_FW_UPDATE_START",
       OBJECT_TYPE_NONE},
      {"firmware downgrade", record(0x8001008, 6), "fwDowngrade", 806, 3, "EVENT_FW_DOWNGRADE", OBJECT_TYPE_NONE},
      {"hardware not supported", record(0x8001008, 11), "fwHwNotSupported", 11053, 3, "EVENT_FW_HW_NOT_SUPPORTED",
       OBJECT_TYPE_NONE},
      {"firmware update 2", record(0x8001008, 2), nullptr},
      {"firmware update 12", record(0x8001008, 12), nullptr},
      {"runtime write cache 1", record(0x8001009, kNone, kNone, 1), "wcRuntimeDisableEvent", 802, 2,
       "EVENT_RUNTIME_CHANGE", OBJECT_TYPE_NONE},
      {"runtime write cache 0", record(0x8001009, kNone, kNone, 0), "wcRuntimeEnableEvent", 802, 2,
       "EVENT_RUNTIME_CHANGE", OBJECT_TYPE_NONE},
      {"runtime write cache 2", record(0x8001009, kNone, kNone, 2), nullptr},
      {"protection enabled", record(0x800100a, kNone, kNone, 1), "vandrellProtectEnableEvent", 803, 3,
       "EVENT_VANDRELL_PROTECT", OBJECT_TYPE_NONE},
      {"protection disabled", record(0x800100a, kNone, kNone, 0), "vandrellProtectDisableEvent", 803, 3,
       "EVENT_VANDRELL_PROTECT", OBJECT_TYPE_NONE},
      {"protection 2", record(0x800100a, kNone, kNone, 2), nullptr},
      {"rescan complete", record(0x800100b), "fwRescanCompletEvent", 804, 3, "EVENT_RESCAN_COMPLETE",
       OBJECT_TYPE_NONE},
      {"0x8001007", record(0x8001007, 1), nullptr},
  };
  // Each record is translated alone, so an event can only come from its own row; the name in the
  // failure text tells which row broke.
  for (const Case& c : cases) {
    const std::vector<NRMEvent> events = translate({c.event});
    if (c.key == nullptr) {
      EXPECT_TRUE(events.empty()) << c.name;
      continue;
    }
    // An assertion rather than an expectation, because events[0] would be out of range on an empty
    // result.
    ASSERT_EQ(events.size(), 1u) << c.name;
    EXPECT_EQ(keyOf(events[0]), c.key) << c.name;
    EXPECT_EQ(events[0].code, c.code) << c.name;
    EXPECT_EQ(events[0].type, c.type) << c.name;
    EXPECT_EQ(events[0].eventName, c.eventName) << c.name;
    EXPECT_EQ(events[0].objectType, c.objectType) << c.name;
  }
}

TEST_F(ControllerEventTranslationTest, ControllerEventsCarryTheControllerAndTheirActions) {
  // One record for each controller event, so indexes 0 to 3 below match this order.
  const std::vector<NRMEvent> events = translate({heat(3, 1), heat(3, 0), record(0x800100c), record(0x800100e)});
  ASSERT_EQ(events.size(), 4u);
  const std::string controller = monitor->getEventID(adapter);
  for (const NRMEvent& event : events) {
    EXPECT_EQ(event.description, echo(keyOf(event), {controller}));
    EXPECT_EQ(event.address.adapterID, 0u);
    // record() put channel 1 and device 4 in the address, yet the event must leave both unset: it
    // names the controller and not the drive the record points at.
    EXPECT_EQ(event.address.channelID, STORLIB_NS::STORID_UNSET);
    EXPECT_EQ(event.address.deviceID, STORLIB_NS::STORID_UNSET);
    EXPECT_EQ(event.adapterSerial, "SER-A");
    EXPECT_EQ(event.source, "Controller 1");
  }
  EXPECT_EQ(events[0].component, "Controller 1");
  EXPECT_EQ(events[1].component, "Controller 1");
  // Only the two temperature events fill the component. These two leave it empty although source
  // is set.
  EXPECT_EQ(events[2].component, "");
  EXPECT_EQ(events[3].component, "");
  EXPECT_EQ(events[0].recommendedAction, echo("raWrnControllerOvertemp", {controller}));
  EXPECT_EQ(events[1].recommendedAction, "");
  EXPECT_EQ(events[2].recommendedAction, "");
  // Looked up without arguments: every placeholder stays.
  EXPECT_EQ(events[3].recommendedAction, rawEcho("raWrnVandrellPoolUnsupport"));
}

TEST_F(ControllerEventTranslationTest, DriveEventsNameTheDriveAndAMissingDriveRaisesNothing) {
  CIM_NS::NRMDebugFlag.store(CIM_NS::kDebugErrorLines);
  // The record with no drive stands between two good ones, so the test also shows that translation
  // goes on after skipping it.
  RezEventNRM elsewhere = record(0x10000000, 2, 6);
  elsewhere.address.deviceID = 9;
  const std::vector<NRMEvent> events = translate({record(0x10000000, 2, 5), elsewhere, record(0x10000000, 2, 6)});
  ASSERT_EQ(events.size(), 2u);

  // The expected drive text is built with the monitor's own helper, which fills in the phrase key
  // and its arguments; the catalogue then turns them into the single argument of the description.
  std::vector<std::string> detail;
  std::string phraseKey;
  monitor->appendFullDeviceInfo(detail, phraseKey, adapter, drive);
  const std::string drivePhrase = monitor->messageCatalogue().get(phraseKey, detail);
  // An empty phrase would make the description check below pass without naming a drive.
  ASSERT_NE(drivePhrase, "");
  for (const NRMEvent& event : events) {
    EXPECT_EQ(event.description, echo(keyOf(event), {drivePhrase}));
    EXPECT_EQ(event.address.adapterID, 0u);
    EXPECT_EQ(event.address.channelID, 1u);
    EXPECT_EQ(event.address.deviceID, 4u);
    EXPECT_EQ(event.fruNumber, "FRU4");
    EXPECT_EQ(event.serialNumber, "D4");
    EXPECT_EQ(event.adapterSerial, "SER-A");
    EXPECT_EQ(event.source, "Controller 1");
    EXPECT_NE(event.component, "");
    EXPECT_EQ(event.recommendedAction, "");
  }
  // The numbers are those of the skipped record: controller 0, channel 1 and the changed device 9.
  EXPECT_NE(debugLog().find("ERROR: RezRaidMonitor::checkTranslateEvents no drive at controller 0, channel 1, device 9"),
            std::string::npos)
      << debugLog();
}

TEST_F(ControllerEventTranslationTest, CoherencyEventsWriteTheirNumbers) {
  RezEventNRM mismatch = record(0x2000a000, 1);
  mismatch.container = 3;
  mismatch.startLBAlo = 255;
  mismatch.startLBAhi = 1;  // not shown: the text carries the low word only
  mismatch.sectorCount = 16;
  // A copy, so container 3, count 16 and the high word stay the same and only the low word
  // differs.
  RezEventNRM highWord = mismatch;
  // As int32_t this is -16. The text must show the bits as unsigned hex, fffffff0, without a sign.
  highWord.startLBAlo = static_cast<int32_t>(0xFFFFFFF0u);
  RezEventNRM finished = record(0x2000a000, 0);
  finished.iteration = 7;
  finished.container = 2;
  RezEventNRM stopped = record(0x2000a000, 2, kNone, 2);
  stopped.container = 5;
  const std::vector<NRMEvent> events = translate({mismatch, highWord, finished, stopped});
  ASSERT_EQ(events.size(), 4u);
  const std::string controller = monitor->getEventID(adapter);
  // Arguments run controller, container, start block in hex, sector count in decimal: 255 becomes
  // ff while 16 stays 16.
  EXPECT_EQ(events[0].description, echo("qvCoherencyCheckMiscompare", {controller, "3", "ff", "16"}));
  EXPECT_EQ(events[1].description, echo("qvCoherencyCheckMiscompare", {controller, "3", "fffffff0", "16"}));
  // The iteration comes before the container here, hence 7 and then 2.
  EXPECT_EQ(events[2].description, echo("qvCoherencyCheckTaskComplete", {controller, "7", "2"}));
  EXPECT_EQ(events[3].description, echo("qvCoherencyCheckStateStopped", {controller, "5"}));
  for (const NRMEvent& event : events) {
    EXPECT_EQ(event.address.adapterID, 0u);
    // The container number appears only in the description; the address does not carry it, even
    // though the object type is logical drive.
    EXPECT_EQ(event.address.logicalDriveID, STORLIB_NS::STORID_UNSET);
    EXPECT_EQ(event.adapterSerial, "SER-A");
    EXPECT_EQ(event.source, "Controller 1");
    EXPECT_EQ(event.component, "");
  }
}

TEST_F(ControllerEventTranslationTest, FirmwareAndSettingsEventsNameNoObject) {
  // The first record is repeated on purpose: two equal records must give two events, not one.
  const std::vector<NRMEvent> events =
      translate({record(0x8001008, 1), record(0x8001008, 1), record(0x8001009, kNone, kNone, 1),
                 record(0x8001009, kNone, kNone, 0), record(0x800100b)});
  ASSERT_EQ(events.size(), 5u);
  const std::string controller = monitor->getEventID(adapter);
  for (const NRMEvent& event : events) {
    EXPECT_EQ(event.description, echo(keyOf(event), {controller}));
    EXPECT_EQ(event.objectType, CIM_NS::OBJECT_TYPE_NONE);
    EXPECT_EQ(event.address.adapterID, STORLIB_NS::STORID_UNSET);
    // Joining the three strings checks in one step that all of them are empty.
    EXPECT_EQ(event.adapterSerial + event.source + event.component, "");
  }
  EXPECT_EQ(events[0].code, 805);
  EXPECT_EQ(events[1].code, 805);
  // The action goes by the key, not by the short name.
  EXPECT_EQ(events[2].recommendedAction, echo("rawcRuntimeDisableEvent", {controller}));
  // This key has a small r where the disable key has a capital one, so the action key cannot be
  // formed by putting a prefix before the event key.
  EXPECT_EQ(events[3].recommendedAction, echo("rawcruntimeEnableEvent", {controller}));
  EXPECT_EQ(events[4].recommendedAction, "");
}

TEST_F(ControllerEventTranslationTest, EventsFollowTheListOrderAndAnEmptyListOnlyLogsItsEntry) {
  CIM_NS::NRMDebugFlag.store(CIM_NS::kDebugMonitorSteps);
  EXPECT_TRUE(translate({}).empty());
  // The entry line is written even when there is nothing to translate.
  EXPECT_NE(debugLog().find("\tEntering checkTranslateEvents(&ecIN, 0), with 0 events\n"), std::string::npos);

  // The unknown code 0x4711 in second place must drop out without disturbing the order of the
  // other four.
  const std::vector<NRMEvent> events =
      translate({record(0x800100b), record(0x4711), heat(3, 1), record(0x10000000, 2, 5), record(0x8001008, 6)});
  EXPECT_EQ(keysOf(events), (std::vector<std::string>{"fwRescanCompletEvent", "agentEventWrnControllerOvertemp",
                                                      "agentEventWrnBadBlock", "fwDowngrade"}));
  // The log counts the records passed in, 5, and not the 4 events raised.
  EXPECT_NE(debugLog().find("with 5 events"), std::string::npos);
}

// The codes with nrm.uniqueEventCode 1: a short name's catalogue value, the
// default for a short name the catalogue lacks, and 11053 for the row
// without one.
class UniqueCodeTranslationTest : public ControllerEventTranslationTest {
 protected:
  UniqueCodeTranslationTest() {
    // The base constructor has already installed a catalogue and made a monitor. The file is
    // replaced first and the monitor remade after it, so that the new monitor works from the added
    // lines; the tree and its controller are kept.
    writeFile(root.install("RaidNLS.properties"),
              translationCatalogue() + "WC_RUNTIME_ENABLE = 7802\nFW_PASS_UPD_START = x\n");
    monitor = std::make_unique<FamilyMonitor>();
  }
};

TEST_F(UniqueCodeTranslationTest, ShortNamesChooseTheCodeButNotTheHardwareRow) {
  // With this set, the code may come from the catalogue: the write cache event gets 7802 here
  // instead of the 802 in the table test.
  monitor->uniqueEventCode = 1;
  const std::vector<NRMEvent> events = translate({record(0x8001009, kNone, kNone, 1), record(0x8001008, 1)});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].code, 7802);
  // The event whose key says disable takes its code from WC_RUNTIME_ENABLE, so key and short name
  // belong together by row and not by wording.
  EXPECT_EQ(keyOf(events[0]), "wcRuntimeDisableEvent");
  EXPECT_EQ(events[1].code, 805);

  // Set to a different value first, so the last check proves that this translation stored 11053.
  monitor->lastEventCode = 1;
  const std::vector<NRMEvent> unsupported = translate({record(0x8001008, 11)});
  ASSERT_EQ(unsupported.size(), 1u);
  EXPECT_EQ(unsupported[0].code, 11053);
  EXPECT_EQ(monitor->lastEventCode, 11053);
}

// Every element the library's event writers produce, read as one event list
// and translated: the attributes the writers use reach the tested fields.
TEST_F(ControllerEventTranslationTest, TheLibrarysEventWritersFeedTheTranslation) {
  // The writers' records also address channel 2 and device 6. Without these drives their bad block
  // records would raise nothing and the list of keys below would come out short.
  Channel* second = tree.addChannel(adapter, 2, 4);
  tree.addDrive(adapter, second, 3, "D3");
  tree.addDrive(adapter, static_cast<Channel*>(adapter->getChild(0)), 6, "D6");
  std::ifstream file(EVENT_LINES_FILE);
  ASSERT_TRUE(file.is_open());
  std::string list = "<eventlog>";
  for (std::string line; std::getline(file, line);) {
    const size_t arrow = line.find(" => ");
    // Keeps what follows the arrow; the 4 is the length of " => ". Blank lines, lines starting
    // with # and lines without an arrow are left out.
    if (!line.empty() && line[0] != '#' && arrow != std::string::npos) list += line.substr(arrow + 4);
  }
  // The single elements are wrapped in one eventlog element so that they parse as one list.
  CIM_NS::RezEventCollection collection((list + "</eventlog>").c_str(), adapter);
  // Makes sure the file was really read: more than 50 records go in and only nine events are
  // expected out.
  ASSERT_GT(collection.getNumberOfEvents(), 50);

  const std::vector<NRMEvent> events = translate(collection.getAllEvents());
  EXPECT_EQ(keysOf(events),
            (std::vector<std::string>{"fwDowngrade", "wcRuntimeDisableEvent", "vandrellProtectDisableEvent",
                                      "agentEventWrnControllerOvertemp", "qvCoherencyCheckTaskComplete",
                                      "qvCoherencyCheckMiscompare", "agentEventWrnBadBlock",
                                      "agentEventInfBadBlockRepaired", "agentEventWrnBadBlock"}));
  const std::string controller = monitor->getEventID(adapter);
  ASSERT_EQ(events.size(), 9u);
  EXPECT_EQ(events[4].description, echo("qvCoherencyCheckTaskComplete", {controller, "4", "1"}));
  // The start block is hex, so 64 means block 100, while the sector count is signed decimal and
  // can read -1.
  EXPECT_EQ(events[5].description, echo("qvCoherencyCheckMiscompare", {controller, "2", "64", "-1"}));
  EXPECT_EQ(events[6].address.deviceID, 4u);
  EXPECT_EQ(events[7].address.channelID, 2u);
  EXPECT_EQ(events[8].address.deviceID, 6u);  // another group, the same sub-type
}

TEST(TranslationEventRows, ShippedCatalogueHoldsEveryKey) {
  MonitorRoot root;
  const std::vector<EventRow> rows = CIM_NS::translationRows();
  // With no rows the loop below would check nothing and the test would still pass.
  ASSERT_FALSE(rows.empty());
  // Reads the shipped catalogue itself, not the echoing one that the fixture writes.
  CIM_NS::NLSParser catalogue(RAID_NLS_CATALOGUE);
  for (const EventRow& row : rows) {
    EXPECT_NE(catalogue.get(row.key), "") << row.key;
    if (row.actionKey != nullptr) { EXPECT_NE(catalogue.get(row.actionKey), "") << row.actionKey; }
    if (row.shortName != nullptr) {
      // The shipped value must equal the row's default as decimal text, so a row with default 805
      // needs "805". Choosing codes by short name then gives the same numbers as the defaults.
      // Rows without a short name are skipped.
      EXPECT_EQ(catalogue.get(row.shortName), std::to_string(row.defaultCode)) << row.shortName;
    }
  }
}

}  // namespace
}  // namespace monitortest
