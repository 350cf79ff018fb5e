// The monitor's poll cycle over simulated controllers through the real
// library: the start pass against the snapshot file, controllers vanishing
// and replaced, the refresh triggers, a busy configuration read, copy-back
// switched, and the controllers' event lists (malformed, joined).

#include <cstring>
#include <regex>

#include "tests/CIM_Providers/monitor/cycle/PollCycleFixture.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"

namespace monitortest {
namespace {

using CIM_NS::NRMEvent;
using CIM_NS::RezEventNRM;
using CIM_NS::RezRaidMonitor;

std::vector<int> codesOf(const std::vector<NRMEvent>& events) {
  std::vector<int> codes;
  for (const NRMEvent& event : events) codes.push_back(event.code);
  return codes;
}

TEST_F(PollCycleTest, StartPassComparesWithTheSnapshotOfTheLastRun) {
  ASSERT_FALSE(fileExists(snapshotPath()));
  startMonitor();
  // No snapshot: each controller is new; the snapshot is written.
  const std::vector<NRMEvent> first = withCodes(takeEvents(), {202, 207, 208});
  ASSERT_EQ(codesOf(first), (std::vector<int>{207, 207}));
  EXPECT_EQ(first[0].address.adapterID, 0u);
  EXPECT_EQ(first[1].address.adapterID, 1u);
  EXPECT_EQ(first[0].eventName, "EVENT_GORVANTER_STATE_ADDED");
  EXPECT_EQ(first[0].type, 3);
  EXPECT_TRUE(fileExists(snapshotPath()));

  // The same controllers again: nothing to say.
  startMonitor();
  EXPECT_EQ(codesOf(takeEvents()), std::vector<int>{});

  // One controller gone since the last run.
  sim_.simulator().removeController(1);
  startMonitor();
  const std::vector<NRMEvent> gone = withCodes(takeEvents(), {202, 207, 208});
  ASSERT_EQ(codesOf(gone), std::vector<int>{202});
  EXPECT_EQ(gone[0].type, 3);
  EXPECT_EQ(gone[0].address.adapterID, 1u);
  EXPECT_EQ(gone[0].eventName, "EVENT_GORVANTER_STATE_FAILED");
}

TEST_F(PollCycleTest, AStartWhoseReadsFailKeepsTheSnapshotOfTheLastRun) {
  startMonitor();
  takeEvents();
  const std::string lastRun = readFile(snapshotPath());
  // The read at construction fails; the start pass tries once more.
  startMonitor(1);
  EXPECT_EQ(withCodes(takeEvents(), {202, 207, 208}).size(), 0u);
  EXPECT_EQ(monitor_->getControllerCount(), 2);
  // Both fail: no comparison, and the file stays for the next start.
  startMonitor(2);
  EXPECT_EQ(withCodes(takeEvents(), {202, 207, 208}).size(), 0u);
  EXPECT_EQ(readFile(snapshotPath()), lastRun);
  startMonitor();
  EXPECT_EQ(withCodes(takeEvents(), {202, 207, 208}).size(), 0u);
}

TEST_F(PollCycleTest, AnotherControllerInTheSlotOfAStoredOneIsAReplacement) {
  startMonitor();
  takeEvents();
  monitor_.reset();
  // The snapshot now names another serial number for the first controller.
  const std::string text = readFile(snapshotPath());
  const std::string replaced =
      std::regex_replace(text, std::regex("controllerSerial=\"[^\"]*\""), "controllerSerial=\"OTHER1\"",
                         std::regex_constants::format_first_only);
  ASSERT_NE(replaced, text);
  writeFile(snapshotPath(), replaced);

  startMonitor();
  const std::vector<NRMEvent> events = withCodes(takeEvents(), {202, 207, 208});
  ASSERT_EQ(codesOf(events), std::vector<int>{208});
  EXPECT_EQ(events[0].address.adapterID, 0u);
  EXPECT_EQ(events[0].eventName, "EVENT_GORVANTER_STATE_REPLACED");
}

// A snapshot cut short (a crash while another program wrote it, a full
// disk) or holding a byte XML forbids (a damaged disk block) is no snapshot:
// the start reports every controller as new, as without one, and says why in
// the debug log; nothing is "replaced".
TEST_F(PollCycleTest, ASnapshotCutShortOrDamagedStartsAsWithoutOne) {
  writeFile(root_.install("NRMConfig.conf"), "nrm.debugMask = 2\n");
  startMonitor();
  takeEvents();
  const std::string whole = readFile(snapshotPath());
  // After the root's start, after the first controller, inside a tag of
  // the first controller, and inside the root's end.
  const size_t firstController = whole.find("</Controller>\n") + std::strlen("</Controller>\n");
  std::vector<std::string> damaged;
  for (size_t cut : {whole.find('\n') + 1, firstController, whole.find("<Channel") + 20, whole.size() - 2})
    damaged.push_back(whole.substr(0, cut));
  // The third character of the first controller's serial number, same
  // length: a NUL would cut the serial short, and with it the controller
  // would read as replaced. Then other control characters there and
  // between two elements.
  const size_t serial = whole.find("controllerSerial=\"") + std::strlen("controllerSerial=\"") + 2;
  ASSERT_LT(serial, whole.find('"', serial));
  for (const auto& [at, byte] : std::vector<std::pair<size_t, char>>{
           {serial, '\0'}, {serial, '\x01'}, {serial, '\x1B'}, {firstController - 1, '\x0C'}}) {
    std::string text = whole;
    text[at] = byte;
    damaged.push_back(text);
  }
  const std::string unreadable = "ERROR: BaseRaidMonitor::readStoredConfig() snapshot " + snapshotPath() + " unreadable";
  size_t logged = 0;
  for (const std::string& text : damaged) {
    SCOPED_TRACE(::testing::PrintToString(text.substr(0, 200)) + ", " + std::to_string(text.size()) + " bytes");
    writeFile(snapshotPath(), text);
    startMonitor();
    EXPECT_EQ(codesOf(withCodes(takeEvents(), {202, 207, 208})), (std::vector<int>{207, 207}));
    const std::string log = debugLog();
    size_t lines = 0;
    for (size_t at = log.find(unreadable); at != std::string::npos; at = log.find(unreadable, at + 1)) ++lines;
    EXPECT_EQ(lines, ++logged);
  }
}

TEST_F(PollCycleTest, AControllerGoneWhileRunningIsFoundAtTheCountCheck) {
  startMonitor();
  comparePass();  // the first read after start
  takeEvents();
  sim_.simulator().removeController(1);

  // Within 20 s of the last count nobody asks.
  comparePass();
  EXPECT_EQ(withCodes(takeEvents(), {202}).size(), 0u);
  root_.advanceSeconds(20);
  comparePass();
  const std::vector<NRMEvent> gone = withCodes(takeEvents(), {202});
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0].type, 1);
  EXPECT_EQ(gone[0].address.adapterID, 1u);
  EXPECT_EQ(monitor_->oldAdapterList.size(), 1u);
  EXPECT_EQ(monitor_->getControllerCount(), 1);
}

TEST_F(PollCycleTest, EventsThatCallForARefresh) {
  startMonitor();
  struct Case {
    int32_t code;
    int32_t subEventCode;
    int32_t subTypeCode;
    int32_t taskState;
    bool refresh;
  };
  const Case cases[] = {
      {0x4, 0, 0, 5, true},           {0x40000, 0, 0, 5, true},       {0x8000, 0, 0, 0, false},
      {0x8000, 0, 0, 5, false},       {0x8000, 0, 0, 1, true},        {0x2000, 6, 0, 5, false},
      {0x2000, 1, 0, 5, true},        {0x100000, 5, 0, 5, false},     {0x100000, 1, 0, 5, true},
      {0x10000000, 2, 16, 5, true},   {0x10000000, 2, 15, 5, false},  {0x10000000, 3, 0, 5, true},
      {0x10000000, 1, 0, 5, false},   {0x2000000A, 0, 0, 5, true},    {0x800100D, 0, 0, 5, true},
      {0x2, 0, 0, 5, false},          {0x10, 0, 0, 5, false},
  };
  for (const Case& c : cases) {
    RezEventNRM event;
    event.eventCode = c.code;
    event.subEventCode = c.subEventCode;
    event.subTypeCode = c.subTypeCode;
    event.taskState = c.taskState;
    // A quiet event first: every event of every list counts.
    CIM_NS::RezEventCollection quiet;
    quiet.events.push_back(RezEventNRM());
    CIM_NS::RezEventCollection list;
    list.events = {RezEventNRM(), event};
    EXPECT_EQ(monitor_->configNeedsRefresh({quiet, list}), c.refresh)
        << std::hex << c.code << " " << c.subEventCode << " " << c.subTypeCode << " " << c.taskState;
  }
}

// A pass that does not refresh: after one quiet pass, controller 1 vanishes
// and the next pass must keep the tree it had, raise no 202 and leave the
// snapshot as the last refresh wrote it.
class PassWithoutRefreshTest : public PollCycleTest {
 protected:
  void SetUp() override {
    PollCycleTest::SetUp();
    startMonitor();
    comparePass();
    takeEvents();
    treeBefore_ = monitor_->newSystem.GetSystem();
    snapshotBefore_ = readFile(snapshotPath());
    sim_.simulator().removeController(1);
  }
  void expectTheTreeKept() {
    EXPECT_EQ(monitor_->newSystem.GetSystem(), treeBefore_);
    EXPECT_EQ(monitor_->newAdapterList.size(), 2u);
    EXPECT_TRUE(monitor_->configDirty.load());
    EXPECT_EQ(withCodes(takeEvents(), {202}).size(), 0u);
    EXPECT_EQ(readFile(snapshotPath()), snapshotBefore_);
  }

  STORLIB_NS::System* treeBefore_ = nullptr;
  std::string snapshotBefore_;
};

// The read that would see the controller gone answers busy; the snapshot is
// written again from the unchanged tree, and the next pass reads again.
TEST_F(PassWithoutRefreshTest, ABusyReadLosesNothingAndTheNextPassReadsAgain) {
  library_->answerBusy(1);
  monitor_->forceCacheUpdate();
  comparePass();
  expectTheTreeKept();

  comparePass();
  EXPECT_FALSE(monitor_->configDirty.load());
  EXPECT_NE(monitor_->newSystem.GetSystem(), treeBefore_);
  const std::vector<NRMEvent> gone = withCodes(takeEvents(), {202});
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0].address.adapterID, 1u);
}

// The stop marks the configuration dirty; the pass it comes in does not
// re-read every controller for it (the provider's teardown waits for that
// pass).
TEST_F(PassWithoutRefreshTest, APassOfAStoppedMonitorStartsNoRefresh) {
  monitor_->stop();
  comparePass();
  expectTheTreeKept();
}

TEST_F(PollCycleTest, CopyBackSwitchedBetweenTwoReads) {
  startMonitor();
  comparePass();
  takeEvents();
  for (bool previouslyOn : {true, false}) {
    // The tree the next read compares with says the opposite of the
    // controller.
    STORLIB_NS::QelAdapter* previous = monitor_->newAdapterList[0];
    const bool live = previous->copyBackEnabled;
    previous->copyBackEnabled = previouslyOn;
    if (live == previouslyOn) continue;
    monitor_->forceCacheUpdate();
    comparePass();
    const std::vector<NRMEvent> switched = withCodes(takeEvents(), {753, 754});
    ASSERT_EQ(switched.size(), 1u);
    EXPECT_EQ(switched[0].code, previouslyOn ? 754 : 753);
    EXPECT_EQ(switched[0].eventName, "");
    EXPECT_EQ(switched[0].address.adapterID, 0u);
  }
}

TEST_F(PollCycleTest, EventListsBelongToTheirControllerAndJoinAcrossARefresh) {
  writeFile(root_.install("NRMConfig.conf"), "nrm.debugMask = 2\n");
  startMonitor();
  comparePass();
  takeEvents();
  const std::string containerChanged =
      "<eventlog><event eventCode=\"0x20\" containerEventCode=\"1\"/></eventlog>";
  // Controller 0 answers garbage; controller 1 a container change, and a
  // second event in the fetch after the refresh.
  library_->scriptEvents(0, "<eventlog><event eventCode=\"0x20\" / ></eventlog>");
  library_->scriptEvents(1, containerChanged);
  library_->scriptEvents(1, "<eventlog><event eventCode=\"0x2\"/></eventlog>");
  comparePass();

  EXPECT_TRUE(monitor_->eventsOf(monitor_->newAdapterList[0]).empty());
  const std::vector<RezEventNRM>& second = monitor_->eventsOf(monitor_->newAdapterList[1]);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].eventCode, 0x20);
  EXPECT_EQ(second[1].eventCode, 0x2);
  EXPECT_NE(debugLog().find("ERROR: RezRaidMonitor::poll() event list of adapter 0 unreadable"), std::string::npos);
  EXPECT_NE(debugLog().find("Config refresh needed after analyzing events."), std::string::npos);
}

// A controller event that only translation handles is raised once, in a pass
// that re-reads the configuration as in one that does not.
TEST_F(PollCycleTest, ControllerEventsAreTranslatedWithAndWithoutARefresh) {
  startMonitor();
  comparePass();
  takeEvents();
  const char* const lists[] = {
      "<eventlog><event eventCode=\"0x800100c\"/></eventlog>",
      "<eventlog><event eventCode=\"0x20\" containerEventCode=\"1\"/><event eventCode=\"0x800100c\"/></eventlog>",
  };
  for (const char* list : lists) {
    SCOPED_TRACE(list);
    library_->scriptEvents(0, list);
    comparePass();
    const std::vector<NRMEvent> translated = withCodes(takeEvents(), {760});
    ASSERT_EQ(codesOf(translated), std::vector<int>{760});
    EXPECT_EQ(translated[0].address.adapterID, 0u);
  }
}

TEST_F(PollCycleTest, RefreshTimers) {
  startMonitor();
  RezRaidMonitor& monitor = *monitor_;
  struct Case {
    int64_t sinceStart;
    int64_t lastRefresh;
    bool due;
  };
  // 600 s must pass since start and since the last refresh; none recorded
  // (0) is due at once.
  const Case cases[] = {{5, 0, true}, {5, 3, false}, {599, 1, false}, {600, 1, false}, {601, 1, true},
                        {1300, 700, true}, {1299, 700, false}};
  for (const Case& c : cases) {
    monitor.startTime = CIM_NS::clockNow() - c.sinceStart;
    monitor.lastRefreshTime = c.lastRefresh;
    EXPECT_EQ(monitor.isTimeToRefreshConfig(), c.due) << c.sinceStart << " " << c.lastRefresh;
  }
  monitor.lastControllerCountTime = CIM_NS::clockNow() - 19;
  EXPECT_FALSE(monitor.isTimeToGetContrCount());
  root_.advanceSeconds(1);
  EXPECT_TRUE(monitor.isTimeToGetContrCount());
  EXPECT_FALSE(monitor.isTimeToGetContrCount());
}

}  // namespace
}  // namespace monitortest
