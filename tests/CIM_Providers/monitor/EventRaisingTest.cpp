// Raising an event from a table row: the code choice, the key choice, the
// record fields, the finishing calls and the recommended action; and the
// shipped catalogue holds every key the monitor's code names.
#include <gtest/gtest.h>

#include "CIM_Providers/monitor/PhraseKeys.h"
#include "ModelObjects.h"
#include "MonitorTestSupport.h"

namespace monitortest {
namespace {

using CIM_NS::EventRow;
using CIM_NS::EventSubject;
using CIM_NS::NRMEvent;

// Raises single events from hand-made table rows and checks how row, arguments and subject
// together fill the event record. The row decides the code, the description key, the optional
// fields and the recommended action; the subject supplies the controller, drive and indexes. Tests
// start from controllerRow, change a few fields and send the row through raise, which hands back
// the one queued event. kDefault differs from every code in the test catalogue, so a fallback
// can't be mistaken for a lookup. The last test looks at the shipped catalogue instead.
constexpr int kDefault = 299;

// A controller event with a short name, a "Repl" alternative chosen by
// argument 1, and a recommended action with the event's arguments.
EventRow controllerRow(const char* shortName) {
  // The values are matched to the fields of EventRow by position, so inserting or reordering
  // fields there means changing this list too.
  return EventRow{2,        kDefault, false, shortName, "agentEventWrnTest", "agentEventWrnTestRepl", 1,
                  "EVENT_GORVANTER_TEST", CIM_NS::OBJECT_TYPE_ADAPTER, true, true, true, "raTest", true,
                  false, false, false};
}

class EventRaisingTest : public ::testing::Test {
 protected:
  EventRaisingTest() {
    // Besides the echoed texts, the catalogue maps short names to codes, including a zero, a word
    // and a number with trailing text for the parsing cases.
    writeFile(root_.install("RaidNLS.properties"),
              echoEntry("agentEventWrnTest") + echoEntry("agentEventWrnTestRepl") + echoEntry("raTest") +
                  "CODED = 215\nZERO = 0\nWORDS = abc\nTRAILING = 12x\nFIXED_NAME = 7001\n");
    monitor_ = std::make_unique<TestMonitor>();
  }

  // Expects exactly one event per row. A fatal assertion can't be used in a function that returns
  // a value, so an empty queue is handled by returning a blank event, which avoids calling front()
  // on an empty vector.
  NRMEvent raise(const EventRow& row, const std::vector<std::string>& args, const EventSubject& subject) {
    monitor_->raiseEvent(*monitor_->eventCollection, row, args, subject);
    std::vector<NRMEvent> queued = monitor_->getEvents(0);
    EXPECT_EQ(queued.size(), 1u);
    return queued.empty() ? NRMEvent() : queued.front();
  }

  MonitorRoot root_;
  std::unique_ptr<TestMonitor> monitor_;
  Controller controller_{0};
};

TEST_F(EventRaisingTest, CodeChoice) {
  // With unique codes switched on, a missing name, a zero or a word falls back to 299, while "12x"
  // is read up to the letter and gives 12.
  struct Case {
    uint32_t unique;
    const char* shortName;
    int code;
  } cases[] = {
      {0, "CODED", kDefault},  // the catalogue is not asked
      {1, "CODED", 215},    {1, "MISSING", kDefault}, {1, "ZERO", kDefault},
      {1, "WORDS", kDefault}, {1, "TRAILING", 12},
  };
  EventSubject subject;
  subject.adapter = controller_.adapter.get();
  for (const Case& c : cases) {
    monitor_->uniqueEventCode = c.unique;
    // Set to a value no case expects, so a code left over from the previous case can't pass as
    // this one's.
    monitor_->lastEventCode = -1;
    const NRMEvent event = raise(controllerRow(c.shortName), {"a"}, subject);
    EXPECT_EQ(event.code, c.code) << c.unique << c.shortName;
    EXPECT_EQ(monitor_->lastEventCode, c.code) << c.unique << c.shortName;
  }

  // A fixed-code row keeps its code and leaves the code of the last event.
  monitor_->uniqueEventCode = 1;
  // Leaves 215 as the last code, so the check at the end can tell whether the fixed row overwrote
  // it.
  raise(controllerRow("CODED"), {}, subject);
  // The catalogue does hold a code for this name, 7001, so getting 363 proves that a fixed row
  // ignores it.
  EventRow fixed = controllerRow("FIXED_NAME");
  fixed.fixedCode = true;
  fixed.defaultCode = 363;
  EXPECT_EQ(raise(fixed, {}, subject).code, 363);
  EXPECT_EQ(monitor_->lastEventCode, 215);
}

TEST_F(EventRaisingTest, ControllerEventFieldsKeyChoiceAndAction) {
  EventSubject subject;
  subject.adapter = controller_.adapter.get();
  // Argument 1, counted from zero, is empty here and so the ordinary key is used; a text in that
  // place selects the "Repl" key further down.
  const NRMEvent plain = raise(controllerRow("CODED"), {"ctl", ""}, subject);
  EXPECT_EQ(plain.type, 2);
  EXPECT_EQ(plain.description, echo("agentEventWrnTest", {"ctl", ""}));
  EXPECT_EQ(plain.eventName, "EVENT_GORVANTER_TEST");
  EXPECT_EQ(plain.objectType, CIM_NS::OBJECT_TYPE_ADAPTER);
  EXPECT_EQ(plain.address.adapterID, 0u);
  EXPECT_EQ(plain.address.logicalDriveID, STORLIB_NS::STORID_UNSET);
  EXPECT_EQ(plain.address.channelID, STORLIB_NS::STORID_UNSET);
  EXPECT_EQ(plain.adapterSerial, "S");
  EXPECT_EQ(plain.source, "Controller 1");
  EXPECT_EQ(plain.component, "Controller 1");
  EXPECT_EQ(plain.recommendedAction, echo("raTest", {"ctl", ""}));
  EXPECT_EQ(plain.time, MonitorRoot::kStartSeconds);

  const NRMEvent replaced = raise(controllerRow("CODED"), {"ctl", "FRU 1"}, subject);
  EXPECT_EQ(replaced.description, echo("agentEventWrnTestRepl", {"ctl", "FRU 1"}));

  EventRow bare = controllerRow("CODED");
  bare.actionWithArguments = false;
  bare.callsSerial = bare.callsSource = bare.callsComponent = false;
  const NRMEvent noArguments = raise(bare, {"ctl"}, subject);
  // Without arguments the action text keeps its placeholders as they stand in the catalogue.
  EXPECT_EQ(noArguments.recommendedAction, rawEcho("raTest"));
  // The joined string is empty only if all three fields are, so one check covers the three flags.
  EXPECT_EQ(noArguments.adapterSerial + noArguments.source + noArguments.component, "");
  bare.actionKey = nullptr;
  EXPECT_EQ(raise(bare, {"ctl"}, subject).recommendedAction, "");
}

TEST_F(EventRaisingTest, DriveLogicalDriveAndFanEvents) {
  Channel* channel = controller_.addChannel(1);
  HardDrive* drive = controller_.addDrive(channel, 6, "SN6");
  drive->setFruNumber("FRU6");
  drive->setEnclosureID(2);
  drive->setSlotID(5);
  LogicalDrive* logical = controller_.addLogicalDrive(3, "Data");

  EventRow driveRow = controllerRow(nullptr);
  driveRow.objectType = CIM_NS::OBJECT_TYPE_PHYSICAL_DRIVE;
  driveRow.setsFruNumber = driveRow.setsSerialNumber = true;
  EventSubject onDrive;
  onDrive.adapter = controller_.adapter.get();
  onDrive.device = drive;
  const NRMEvent driveEvent = raise(driveRow, {}, onDrive);
  EXPECT_EQ(driveEvent.address.channelID, 1u);
  EXPECT_EQ(driveEvent.address.deviceID, 6u);
  EXPECT_EQ(driveEvent.fruNumber, "FRU6");
  EXPECT_EQ(driveEvent.serialNumber, "SN6");
  // The drive has a model, but this row doesn't set setsModel, so it isn't copied. The fan row
  // below does and gets "MOD".
  EXPECT_EQ(driveEvent.model, "");
  // The caller owns the returned array; holding it in unique_ptr<char[]> frees it with delete[].
  std::unique_ptr<char[]> location(drive->getlocation(controller_.adapter.get(), drive));
  EXPECT_EQ(driveEvent.component, location.get());

  // A drive without a channel still gives its device ID; just the channel part of the address
  // stays unset.
  HardDrive* loose = controller_.addDrive(nullptr, 9);
  onDrive.device = loose;
  const NRMEvent looseEvent = raise(driveRow, {}, onDrive);
  EXPECT_EQ(looseEvent.address.channelID, STORLIB_NS::STORID_UNSET);  // no channel
  EXPECT_EQ(looseEvent.address.deviceID, 9u);

  EventRow logicalRow = controllerRow(nullptr);
  logicalRow.objectType = CIM_NS::OBJECT_TYPE_LOGICAL_DRIVE;
  EventSubject onLogical;
  onLogical.adapter = controller_.adapter.get();
  onLogical.logicalDrive = logical;
  // A drive is supplied as well, but the row's object type decides which address fields are
  // filled, so the device ID must stay unset.
  onLogical.device = drive;
  const NRMEvent logicalEvent = raise(logicalRow, {}, onLogical);
  EXPECT_EQ(logicalEvent.address.logicalDriveID, 3u);
  EXPECT_EQ(logicalEvent.address.deviceID, STORLIB_NS::STORID_UNSET);
  EXPECT_EQ(logicalEvent.component, "Data");

  EventRow fanRow = controllerRow(nullptr);
  fanRow.objectType = CIM_NS::OBJECT_TYPE_FAN;
  fanRow.setsModel = true;
  EventSubject onFan;
  onFan.adapter = controller_.adapter.get();
  onFan.device = drive;
  onFan.fanIndex = 2;
  // Both indexes are given on purpose: a fan row takes the fan index and leaves the power-supply
  // index at 0x7fffffff.
  onFan.powerSupplyIndex = 1;
  const NRMEvent fanEvent = raise(fanRow, {}, onFan);
  EXPECT_EQ(fanEvent.fanIndex, 2);
  EXPECT_EQ(fanEvent.powerSupplyIndex, 0x7fffffff);
  EXPECT_EQ(fanEvent.model, "MOD");
  EXPECT_EQ(fanEvent.component, "Fan");
}

// The echo catalogue of the phrase tests is generated from kAll and so can't reveal a key absent
// from the real file. This test reads the real file and treats an empty text as a missing key.
TEST(ShippedCatalogue, HoldsEveryPhraseKey) {
  MonitorRoot root;
  CIM_NS::NLSParser catalogue(RAID_NLS_CATALOGUE);
  for (const char* key : CIM_NS::phrase::kAll) EXPECT_NE(catalogue.get(key), "") << key;
}

}  // namespace
}  // namespace monitortest
