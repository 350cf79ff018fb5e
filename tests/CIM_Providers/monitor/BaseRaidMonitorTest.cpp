// The monitor base: its files, the settings of NRMConfig.conf, the debug
// log and mask, the hand-out of events, catalogue codes and report timers.
#include <gtest/gtest.h>

#include "MonitorTestSupport.h"

namespace monitortest {
namespace {

using CIM_NS::NRMDebugFlag;
using CIM_NS::NRMEvent;

// Runs a TestMonitor against the files and clock of a MonitorRoot and checks what it leaves in its
// fields, its event queue and its debug log. The root is created before the monitor because
// construction reads or creates the files under it, so a test that needs particular settings or
// catalogue entries writes them between the two. Time moves only through advanceSeconds, which
// makes log stamps and reminder periods exact. The debug mask is a global shared by the monitors,
// not a field, so its value is checked apart from theirs.
TEST(BaseRaidMonitorTest, ConstructionCreatesMissingFilesAndKeepsInitialSettings) {
  MonitorRoot root;
  TestMonitor monitor;
  EXPECT_EQ(monitor.nrmPath, "/usr/Brevlan/");
  EXPECT_TRUE(fileExists(root.install("NRMConfig.conf")));
  EXPECT_TRUE(fileExists(root.install("RaidNLS.properties")));
  EXPECT_TRUE(fileExists(root.log("NRMREZDebug.log")));
  EXPECT_TRUE(fileExists(root.log("NRMREZEvents.log")));
  EXPECT_TRUE(monitor.snapshotMissing);
  EXPECT_EQ(monitor.eventQueueSize, 0);
  // The collection has a floor of 200 events, so it differs from the configured queue size of 0
  // checked just above.
  EXPECT_EQ(monitor.eventCollection->getMaxSize(), 200);
  EXPECT_EQ(monitor.getEventTypeLevel(), 5);
  EXPECT_EQ(NRMDebugFlag.load(), 0xF00000u);
  // Level 3 holds only when the settings file was missing. An existing but empty file gives 0, as
  // the first row of the settings table shows.
  EXPECT_EQ(monitor.osLoggingLevel, 3);
  EXPECT_FALSE(monitor.alarmEnabled);
  EXPECT_EQ(monitor.smartRefreshTime, 20);
  EXPECT_EQ(monitor.uniqueEventCode, 0u);
  EXPECT_EQ(monitor.pollInterval, 5);
  EXPECT_FALSE(monitor.running);
  EXPECT_TRUE(monitor.isStopped());
  EXPECT_TRUE(monitor.configDirty);
  EXPECT_EQ(monitor.startTime, MonitorRoot::kStartSeconds);

  const std::string debugLog = readFile(root.log("NRMREZDebug.log"));
  EXPECT_NE(debugLog.find("[Sat Dec 12 22:30:24 2026]\tNLS File Path detected : (/usr/Brevlan/) \n"),
            std::string::npos);
  EXPECT_NE(debugLog.find("NLS File (" + root.install("RaidNLS.properties") + ") not found. Creating an empty file."),
            std::string::npos);
  EXPECT_NE(debugLog.find("Config File (" + root.install("NRMConfig.conf") + ") not found."), std::string::npos);
}

// The snapshot file is written before the monitor exists, since snapshotMissing is checked just as
// construction left it.
TEST(BaseRaidMonitorTest, DefaultFileNamesAndAStoredSnapshot) {
  MonitorRoot root;
  writeFile(root.install("NRMConfig.xml"), "<System/>");
  // This local subclass gives the four polling functions empty bodies, so only the base
  // constructor does any work. The logs it creates are NRMDebug.log and NRMEvents.log, without the
  // REZ that TestMonitor's names carry.
  struct Defaults : CIM_NS::BaseRaidMonitor {
    Defaults() : BaseRaidMonitor(nullptr, "", "", "") {}
    void poll(int, CIM_NS::NRMEventCollection&) override {}
    void run() override {}
    void stop() override {}
    void start() override {}
  } monitor;
  EXPECT_FALSE(monitor.snapshotMissing);
  EXPECT_TRUE(fileExists(root.log("NRMDebug.log")));
  EXPECT_TRUE(fileExists(root.log("NRMEvents.log")));
}

// Numbers are read up to the first character that does not fit, so "12abc" gives 12 and "45\r"
// gives 45. The alarm text is compared whole: "on", "ON" and "On" switch it on, while "oN" does
// not, nor does "On" with the carriage return of a CRLF line still attached. A smart refresh time
// of 0 or -3 falls back to 20.
TEST(BaseRaidMonitorTest, SettingsTable) {
  struct Case {
    const char* file;
    int queueSize;
    uint64_t mask;
    int osLevel;
    bool alarm;
    int smartRefresh;
    uint32_t unique;
    bool uniqueLine;
  } cases[] = {
      {"", 0, 0xF00000, 0, false, 20, 0, false},
      {"nrm.eventQueueSize = 12abc\nnrm.debugMask = 1\nagent.alarm = on\n", 12, 0xFF0000, 0, true, 20, 0, false},
      {"nrm.debugMask = 2\nagent.OSLoggingLevel = 4\nagent.alarm = ON\nnrm.smartRefreshTime = 0\n"
       "nrm.uniqueEventCode = 1\n", 0, 0xFFFFFF, 4, true, 20, 1, false},
      {"nrm.debugMask = 5\nagent.alarm = oN\nnrm.smartRefreshTime = -3\nnrm.uniqueEventCode = 2\n", 0, 0xF00000, 0,
       false, 20, 0, true},
      {"nrm.uniqueEventCode = -1\r\nnrm.smartRefreshTime = 45\r\nagent.alarm = On\r\n", 0, 0xF00000, 0, false, 45, 0,
       true},
      {"nrm.eventQueueSize = 300\nagent.alarm = On\n", 300, 0xF00000, 0, true, 20, 0, false},
  };
  for (const Case& c : cases) {
    MonitorRoot root;
    writeFile(root.install("NRMConfig.conf"), c.file);
    // The mask is global and the rows run in order. The row with debugMask 5 follows one that ends
    // at 0xFFFFFF and still expects 0xF00000, so a level from an earlier row must not carry over.
    TestMonitor monitor;
    EXPECT_EQ(monitor.eventQueueSize, c.queueSize) << c.file;
    // The queue size itself is kept as configured, and only the collection is raised to the floor:
    // 12 gives 200, while 300 gives 300.
    EXPECT_EQ(monitor.eventCollection->getMaxSize(), c.queueSize > 200 ? c.queueSize : 200) << c.file;
    EXPECT_EQ(NRMDebugFlag.load(), c.mask) << c.file;
    EXPECT_EQ(monitor.osLoggingLevel, c.osLevel) << c.file;
    EXPECT_EQ(monitor.alarmEnabled, c.alarm) << c.file;
    EXPECT_EQ(monitor.smartRefreshTime, c.smartRefresh) << c.file;
    EXPECT_EQ(monitor.uniqueEventCode, c.unique) << c.file;
    const std::string log = readFile(root.log("NRMREZDebug.log"));
    // Only 0 and 1 pass without a complaint. The values 2 and -1 both leave the code at 0 and
    // write the log line.
    EXPECT_EQ(log.find("uniqueEventCode value is incorrect.") != std::string::npos, c.uniqueLine) << c.file;
    EXPECT_EQ(log.find("Config File"), std::string::npos) << c.file;
  }
}

TEST(BaseRaidMonitorTest, TheUniqueCodeLineIsWrittenWithTheErrorBitsClear) {
  MonitorRoot root;
  TestMonitor monitor;
  writeFile(root.install("NRMConfig.conf"), "nrm.uniqueEventCode = 2\n");
  // The mask is cleared after construction and just before readConfig, so the line looked for
  // comes from this second read and cannot depend on a mask bit.
  NRMDebugFlag.store(0);
  monitor.readConfig();
  EXPECT_NE(readFile(root.log("NRMREZDebug.log")).find("uniqueEventCode value is incorrect."), std::string::npos);
}

TEST(BaseRaidMonitorTest, DebugMaskAndLogLines) {
  MonitorRoot root;
  TestMonitor monitor;
  using CIM_NS::BaseRaidMonitor;
  BaseRaidMonitor::setDebugFlag(CIM_NS::DEBUG_NRM_EVENTS);
  // The mask is read after both calls. It stays at 0xFF0000, the value debugMask 1 gives in the
  // settings file, so the out-of-range 7 does not put it back to the default 0xF00000.
  BaseRaidMonitor::setDebugFlag(static_cast<CIM_NS::EnumDebugNRM>(7));
  EXPECT_EQ(NRMDebugFlag.load(), 0xFF0000u);

  // Emptying the log drops the lines written by construction, so the first message starts at
  // offset 0. The 61 seconds move the stamp from 22:30:24 to 22:31:25.
  writeFile(root.log("NRMREZDebug.log"), "");
  root.advanceSeconds(61);
  monitor.logDebugMsg("\tEntering checkAdapter(&ecIN, ADPT: %d)\n\n", 3);
  const std::string longName(3000, 'n');
  monitor.logDebugMsg("name %s\n", longName.c_str());
  const std::string log = readFile(root.log("NRMREZDebug.log"));
  const std::string first = "[Sat Dec 12 22:31:25 2026]\t\tEntering checkAdapter(&ecIN, ADPT: 3)\n\n";
  ASSERT_EQ(log.compare(0, first.size(), first), 0);
  EXPECT_EQ(log.size() - first.size(), 1023u);  // the second line is cut at its 1,024-byte buffer
}

TEST(BaseRaidMonitorTest, EventsAreHandedOutOldestFirst) {
  MonitorRoot root;
  TestMonitor monitor;
  for (int code = 1; code <= 4; ++code) {
    NRMEvent event(code, 3, "d" + std::to_string(code), "EVENT");
    event.source = "Controller 1";
    monitor.eventCollection->addEvent(event);
  }
  NRMEvent out[10];
  // A null array, a count of 0 and a negative count each return 0 and take nothing, which the
  // count of 4 afterwards confirms.
  EXPECT_EQ(monitor.getEvents(nullptr, 3), 0);
  EXPECT_EQ(monitor.getEvents(out, 0), 0);
  EXPECT_EQ(monitor.getEvents(out, -3), 0);
  EXPECT_EQ(monitor.getNumberOfEvents(), 4);
  EXPECT_EQ(monitor.getEvents(out, 1), 1);
  EXPECT_EQ(out[0].code, 1);
  // Asking for more than is queued returns what is left: code 1 is already gone, so codes 2 to 4
  // fill the first three slots.
  EXPECT_EQ(monitor.getEvents(out, 10), 3);
  EXPECT_EQ(out[0].code, 2);
  EXPECT_EQ(out[2].code, 4);
  EXPECT_EQ(out[2].description, "d4");
  EXPECT_EQ(out[2].source, "Controller 1");
  EXPECT_EQ(monitor.getNumberOfEvents(), 0);

  for (int code = 5; code <= 7; ++code) {
    NRMEvent event(code, 3, "", "");
    monitor.eventCollection->addEvent(event);
  }
  // The vector form treats 0 differently from the array form above, where 0 hands out nothing.
  EXPECT_EQ(monitor.getEvents(0).size(), 3u);  // 0 takes every queued event here
}

TEST(BaseRaidMonitorTest, NewEventCodesComeFromTheCatalogue) {
  MonitorRoot root;
  writeFile(root.install("RaidNLS.properties"), "CODE_A = 512abc\nCODE_B = abc\nCODE_C = 0\n");
  TestMonitor monitor;
  struct Case {
    const char* name;
    int code;
  } cases[] = {{"CODE_A", 512}, {"CODE_B", 0}, {"CODE_C", 0}, {"MISSING", 0}};
  for (const Case& c : cases) {
    // Starting from -1 shows that the 0 of an unreadable or missing entry is really stored, not
    // left over from the previous case.
    monitor.lastEventCode = -1;
    EXPECT_EQ(monitor.getNewEventCode(c.name), c.code) << c.name;
    EXPECT_EQ(monitor.lastEventCode, c.code) << c.name;
  }
}

TEST(BaseRaidMonitorTest, ReportTimers) {
  MonitorRoot root;
  TestMonitor monitor;
  EXPECT_TRUE(monitor.isTimeToReportBadStripe());  // elapsed 0: always due
  root.advanceSeconds(3);
  EXPECT_TRUE(monitor.isTimeToReportBadStripe());  // last stayed 0
  root.advanceSeconds(2);
  EXPECT_TRUE(monitor.isTimeToReportCriticalLogicalDrives());  // primed at elapsed 5
  // The clock now stands at 28,804, which is 28,799 seconds after the priming at 5. One more
  // second completes the 28,800 second period, so the boundary itself counts as due.
  root.advanceSeconds(28804 - 5);
  EXPECT_FALSE(monitor.isTimeToReportCriticalLogicalDrives());
  root.advanceSeconds(1);
  EXPECT_TRUE(monitor.isTimeToReportCriticalLogicalDrives());

  // Only 28,805 seconds have passed here, less than this reminder's period. It is due because it
  // has never been reported, and the second call finds it used up.
  EXPECT_TRUE(monitor.isTimeToReportSASDriveMap());
  EXPECT_FALSE(monitor.isTimeToReportSASDriveMap());  // 86,400 s period
  EXPECT_TRUE(monitor.isTimeToReportUnsupportedDrives());
  EXPECT_FALSE(monitor.isTimeToReportUnsupportedDrives());
}

// A stop clears the start time; a pass still running then finds no reminder
// due (not every period passed since 1970), the per-controller ones
// included, and a start measures from its new start time.
TEST(BaseRaidMonitorTest, NoReminderIsDueWhileStopped) {
  MonitorRoot root;
  TestMonitor monitor;
  // Both the plain and the per-controller forms must refuse here, and a refusal must not count as
  // a report, or the check after the restart would fail.
  monitor.startTime = 0;
  EXPECT_FALSE(monitor.isTimeToReportSASDriveMap());
  EXPECT_FALSE(monitor.isTimeToReportBadStripe());
  EXPECT_FALSE(monitor.isTimeToReportBadStripe("A"));
  EXPECT_FALSE(monitor.isTimeToReportCriticalLogicalDrives("A"));
  monitor.startTime = MonitorRoot::kStartSeconds;
  root.advanceSeconds(10);
  EXPECT_TRUE(monitor.isTimeToReportSASDriveMap());  // never due before: due at once
  EXPECT_FALSE(monitor.isTimeToReportSASDriveMap());
}

TEST(BaseRaidMonitorTest, EachControllerGetsItsOwnReminder) {
  MonitorRoot root;
  TestMonitor monitor;
  root.advanceSeconds(10);
  EXPECT_TRUE(monitor.isTimeToReportBadStripe());  // priming at construction's end, elapsed 10
  root.advanceSeconds(28800);                      // elapsed 28,810
  EXPECT_TRUE(monitor.isTimeToReportBadStripe("A"));
  EXPECT_TRUE(monitor.isTimeToReportBadStripe("B"));  // A's reminder does not use up B's
  EXPECT_FALSE(monitor.isTimeToReportBadStripe("A"));
  root.advanceSeconds(100);
  EXPECT_TRUE(monitor.isTimeToReportBadStripe("C"));  // a new controller starts from the priming
  // The clock reaches 57,610. A and B were last reported at 28,810, exactly 28,800 seconds ago,
  // but C was reported at 28,910, so it has waited only 28,700.
  root.advanceSeconds(28800 - 100);
  EXPECT_TRUE(monitor.isTimeToReportBadStripe("A"));
  EXPECT_TRUE(monitor.isTimeToReportBadStripe("B"));
  EXPECT_FALSE(monitor.isTimeToReportBadStripe("C"));

  EXPECT_TRUE(monitor.isTimeToReportCriticalLogicalDrives("A"));  // never primed: due at once
  EXPECT_FALSE(monitor.isTimeToReportCriticalLogicalDrives("A"));
  EXPECT_TRUE(monitor.isTimeToReportCriticalLogicalDrives("B"));
}

}  // namespace
}  // namespace monitortest
