// The logical-drive detection over two controller trees: single-state
// checks, drives added and removed, state transitions, the configuration,
// power-management and SSD-cache changes of a pair, the targeted comparison
// and the critical reminder; the events read back through the echo
// catalogue.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "CIM_Providers/monitor/logical/LogicalDriveEventRows.h"
#include "DetectionTestSupport.h"
#include "MonitorTreeBuilder.h"

namespace monitortest {
namespace {

namespace rows = CIM_NS::logicalrows;
using CIM_NS::NRM_EVENT_REFRESH_FULL;
using CIM_NS::NRM_EVENT_REFRESH_LISTED;

// Writes into the drive's fixed-size buffer. snprintf cuts a text that is too long and still ends
// it with a zero byte.
void setMountPoint(LogicalDrive* drive, const char* text) {
  snprintf(drive->unixmountpoint.get(), LogicalDrive::kUnixMountPointSize, "%s", text);
}

// The sub-state falls back to 0 when it is not given, so a drive reused for another case does not
// keep the sub-state of the last one.
void setState(LogicalDrive* drive, int state, int subState = 0) {
  drive->state = STORLIB_NS::EnumLogicalDeviceState(state);
  drive->subState = subState;
}

class LogicalDriveDetectionTest : public ::testing::Test {
 protected:
  LogicalDriveDetectionTest() {
    // The catalogue has to be on disk before the monitor is made on the next line. The added
    // LOGICAL_DRIVE_ADDED number matters just to the test that turns on uniqueEventCode and then
    // expects 7001 in place of 346.
    writeFile(root_.install("RaidNLS.properties"), echoCatalogue(rows::kAll) + "LOGICAL_DRIVE_ADDED = 7001\n");
    monitor_ = std::make_unique<FamilyMonitor>();
    previous_ = before_.addController(0, "SER-A");
    live_ = after_.addController(0, "SER-A");
    // Sets the limit on ordinary logical-drive numbers in both trees; SpuriousDrivesAreSkipped
    // tests the numbers around 32.
    previous_->maxTopLevelLogicalDrives = live_->maxTopLevelLogicalDrives = 32;
    // The critical-drive reminder starts its period now, as the family's
    // monitor does when it is made.
    root_.advanceSeconds(1);
    monitor_->isTimeToReportCriticalLogicalDrives();
  }

  // A logical drive of the same number and unique identifier in both trees,
  // OK and alike.
  std::pair<LogicalDrive*, LogicalDrive*> addPair(unsigned long id, const std::string& name = "Data") {
    // The identifier is 0x100 plus the number, so pair 1 has 0x101. Both sides get the same one,
    // because it is what pairs them; a test that adds a further drive must choose another
    // identifier unless it wants a twin.
    LogicalDrive* before = before_.addLogicalDrive(previous_, id, 0x100 + id, name);
    LogicalDrive* after = after_.addLogicalDrive(live_, id, 0x100 + id, name);
    setState(before, 2);
    setState(after, 2);
    return {before, after};
  }

  // Compares the live tree with the previous one and returns the events raised. getEvents empties
  // the collection, so the result holds this call's events alone and tests can call it repeatedly.
  // The default type compares the whole controller and leaves addresses_ unused.
  std::vector<NRMEvent> compare(CIM_NS::NRM_EVENT_REFRESH_TYPE type = NRM_EVENT_REFRESH_FULL) {
    monitor_->compareLogicalDrives(*monitor_->eventCollection, live_, previous_, addresses_, type);
    return monitor_->getEvents(0);
  }

  // Looks at the live tree alone, so it reports the present state on each call, whether or not
  // that state is new.
  std::vector<NRMEvent> check() {
    monitor_->checkLogicalDrives(*monitor_->eventCollection, live_);
    return monitor_->getEvents(0);
  }

  // The wording for a drive in event texts. It is built from the drive as it is now, so after a
  // rename the two sides of a pair can give different phrases.
  std::string phrase(LogicalDrive* drive) { return monitor_->getEventID(drive); }

  // Declared first and so destroyed last, after the monitor that works with files under this root.
  MonitorRoot root_;
  // A pointer, because the monitor can be made only in the constructor's body, once the catalogue
  // has been written.
  std::unique_ptr<FamilyMonitor> monitor_;
  TreeBuilder before_;
  TreeBuilder after_;
  FamilyAdapter* previous_ = nullptr;
  FamilyAdapter* live_ = nullptr;
  STORLIB_NS::AddrCollection addresses_;
};

TEST_F(LogicalDriveDetectionTest, SingleStateChecks) {
  // The state decides the first event and the blocked flag adds its own after it. State 1 is
  // offline, but with sub-state 6 the offline event is left out and just the blocked one remains.
  // States 3 and 6 are critical and 9 is degraded; the other states listed raise nothing.
  struct Case {
    int state;
    int subState;
    bool blocked;
    std::vector<std::string> keys;
  } cases[] = {
      {1, 0, false, {"agentEventErrLogicalOffline"}},
      {1, 6, true, {"agentEventErrLogicalBlocked"}},
      {6, 0, true, {"agentEventWrnLogicalCritical", "agentEventErrLogicalBlocked"}},
      {3, 0, false, {"agentEventWrnLogicalCritical"}},
      {9, 0, false, {"agentEventWrnLogicalDegraded"}},
      {2, 0, false, {}},
      {4, 0, false, {}},
      {5, 0, false, {}},
      {0, 0, false, {}},
      {11, 0, false, {}},
  };
  LogicalDrive* drive = after_.addLogicalDrive(live_, 4, 0x44, "Data");
  // One drive serves every case. State, sub-state and blocked flag are each set anew, so no case
  // depends on the one before.
  for (const Case& c : cases) {
    setState(drive, c.state, c.subState);
    drive->blockedAccess = c.blocked;
    EXPECT_EQ(keysOf(check()), c.keys) << c.state << "/" << c.subState;
  }

  // The fields of the events, one argument list for all.
  setState(drive, 7);
  drive->blockedAccess = true;
  const std::vector<NRMEvent> events = check();
  ASSERT_EQ(events.size(), 2u);
  const NRMEvent& critical = events[0];
  EXPECT_EQ(critical.code, 301);
  EXPECT_EQ(critical.type, 2);
  EXPECT_EQ(critical.description, echo("agentEventWrnLogicalCritical", {phrase(drive)}));
  EXPECT_EQ(critical.eventName, "EVENT_GORVANTER_LD_STATE_CRITICAL");
  EXPECT_EQ(critical.objectType, CIM_NS::OBJECT_TYPE_LOGICAL_DRIVE);
  EXPECT_EQ(critical.address.adapterID, 0u);
  EXPECT_EQ(critical.address.logicalDriveID, 4u);
  // The event concerns a logical drive, so the device part of its address must stay unset.
  EXPECT_EQ(critical.address.deviceID, STORLIB_NS::STORID_UNSET);
  EXPECT_EQ(critical.adapterSerial, "SER-A");
  // The printed controller number is one higher than the adapter number: adapter 0 reads as
  // "Controller 1".
  EXPECT_EQ(critical.source, "Controller 1");
  EXPECT_EQ(critical.component, "Data");
  EXPECT_EQ(critical.recommendedAction, echo("raWrnLogicalCritical", {phrase(drive)}));
  EXPECT_EQ(events[1].code, 302);
  EXPECT_EQ(events[1].recommendedAction, rawEcho("raErrErrLogicalBlocked"));  // without arguments
}

TEST_F(LogicalDriveDetectionTest, DegradedCodeIsFixedAndKeepsTheLastCode) {
  // Gives both short names a number, so the test can tell an event that takes its code from the
  // catalogue from one that does not.
  writeFile(root_.install("RaidNLS.properties"),
            echoCatalogue(rows::kAll) + "LOGICAL_DRIVE_BLOCKED = 7003\nLOGICAL_DRIVE_DEGRADED = 7004\n");
  // The monitor was made with the earlier catalogue, so the rewritten file has to be read again.
  monitor_->messageCatalogue().resetParser(root_.install("RaidNLS.properties"));
  monitor_->uniqueEventCode = 1;
  LogicalDrive* drive = after_.addLogicalDrive(live_, 1, 0x11, "Data");
  setState(drive, 9);
  drive->blockedAccess = true;
  const std::vector<NRMEvent> events = check();
  ASSERT_EQ(events.size(), 2u);
  // The degraded event keeps its built-in code 363 although the catalogue offers 7004, while the
  // blocked event takes 7003.
  EXPECT_EQ(events[0].code, 363);
  EXPECT_EQ(events[1].code, 7003);
  check();
  // The blocked event is raised after the degraded one, and the last code is the catalogue number
  // 7003, not 363.
  EXPECT_EQ(monitor_->lastEventCode, 7003);
}

TEST_F(LogicalDriveDetectionTest, SpuriousDrivesAreSkipped) {
  // The limit is 32 and is inclusive: drive 32 is checked and drive 33 is skipped. Both are
  // offline, so a drive that is not skipped shows up as an event.
  for (unsigned long id : {32ul, 33ul}) setState(after_.addLogicalDrive(live_, id, id, "D"), 1);
  LogicalDrive* container = after_.addLogicalDrive(live_, 40, 40, "Cache");
  // Number 40 is over the limit too, but a drive marked isVandrell is exempt from it and still
  // raises its offline event.
  container->isVandrell = true;
  setState(container, 1);
  const std::vector<NRMEvent> events = check();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].address.logicalDriveID, 32u);
  EXPECT_EQ(events[1].address.logicalDriveID, 40u);
}

TEST_F(LogicalDriveDetectionTest, DrivesAddedAndRemoved) {
  addPair(0);  // unchanged: nothing
  LogicalDrive* gone = before_.addLogicalDrive(previous_, 1, 0x201, "Gone");
  setState(gone, 2);
  // States 6 and 7 mute a drive here: neither this one nor the next gives a removed event. The
  // live drives 6 and 7 below show the same for the added event and for their critical state.
  setState(before_.addLogicalDrive(previous_, 2, 0x202, "Gone6"), 6);
  setState(before_.addLogicalDrive(previous_, 3, 0x203, "Gone7"), 7);
  LogicalDrive* goneCache = before_.addLogicalDrive(previous_, 4, 0x204, "OldCache");
  goneCache->isVandrell = true;
  // In state 3, so that being added is followed by the drive's own state check, which gives a
  // critical event.
  LogicalDrive* added = after_.addLogicalDrive(live_, 5, 0x205, "New");
  setState(added, 3);
  setState(after_.addLogicalDrive(live_, 6, 0x206, "New6"), 6);
  setState(after_.addLogicalDrive(live_, 7, 0x207, "New7"), 7);
  LogicalDrive* addedCache = after_.addLogicalDrive(live_, 8, 0x208, "NewCache");
  addedCache->isVandrell = true;
  setState(addedCache, 2);

  const std::vector<NRMEvent> events = compare();
  // Removed drives come first, then added ones. Eight drives differ between the trees; the four in
  // state 6 or 7 are silent, and drive 5 gives two events, which makes five.
  ASSERT_EQ(keysOf(events), (std::vector<std::string>{"agentEventInfDeleteLogDrive", "agentEventInfDeleteVandrell",
                                                      "agentEventInfAddLogDrive", "agentEventWrnLogicalCritical",
                                                      "agentEventInfAddVandrell"}));
  EXPECT_EQ(events[0].code, 347);
  EXPECT_EQ(events[0].description, echo("agentEventInfDeleteLogDrive", {phrase(gone)}));
  EXPECT_EQ(events[0].address.logicalDriveID, 1u);
  EXPECT_EQ(events[0].component, "Gone");
  EXPECT_EQ(events[1].code, 1001);
  // The removed cache is described by the previous tree's controller, not by a phrase of its own;
  // its name appears in the component field alone.
  EXPECT_EQ(events[1].description, echo("agentEventInfDeleteVandrell", {monitor_->getEventID(previous_)}));
  EXPECT_EQ(events[1].component, "OldCache");
  EXPECT_EQ(events[2].code, 346);
  EXPECT_EQ(events[2].description,
            echo("agentEventInfAddLogDrive", {phrase(added), monitor_->getSize(added), monitor_->getRaidLevel(added),
                                              monitor_->getQuickInit(added)}));
  EXPECT_EQ(events[2].eventName, "EVENT_GORVANTER_CONFIGURATION_CHANGE_ADD_LD");
  EXPECT_EQ(events[3].address.logicalDriveID, 5u);
  EXPECT_EQ(events[4].code, 1000);
  // The argument order differs from an ordinary added drive: size, RAID level and quick-init come
  // first and the controller last, with no drive phrase.
  EXPECT_EQ(events[4].description,
            echo("agentEventInfAddVandrell", {monitor_->getSize(addedCache), monitor_->getRaidLevel(addedCache),
                                              monitor_->getQuickInit(addedCache), monitor_->getEventID(live_)}));
  EXPECT_EQ(events[4].component, "NewCache");
}

TEST_F(LogicalDriveDetectionTest, StateTransitions) {
  // Moves within the critical states 3, 6 and 7 are silent, and so is 8 to 10. The return to OK is
  // reported from 9 to 2, but not with sub-state 6 before or 7 after, nor from state 4. Leaving
  // state 0 gives the added event for 2 or for 1 with sub-state 6, while 1, 3 and 9 give just the
  // event of their own state.
  struct Case {
    int oldState, oldSub, newState, newSub;
    bool oldBlocked, newBlocked;
    std::vector<std::string> keys;
  } cases[] = {
      {2, 0, 3, 0, false, false, {"agentEventWrnLogicalCritical"}},
      {3, 0, 6, 0, false, false, {}},
      {6, 0, 7, 0, false, false, {}},
      {3, 0, 9, 0, false, false, {"agentEventWrnLogicalDegraded"}},
      {8, 0, 10, 0, false, false, {}},
      {9, 0, 2, 0, false, false, {"agentEventInfLogicalOk"}},
      {4, 0, 2, 0, false, false, {}},
      {9, 0, 2, 7, false, false, {}},
      {9, 6, 2, 0, false, false, {}},
      {2, 0, 1, 6, false, false, {}},
      {2, 0, 1, 0, false, false, {"agentEventErrLogicalOffline"}},
      {0, 0, 1, 0, false, false, {"agentEventErrLogicalOffline"}},
      {0, 0, 3, 0, false, false, {"agentEventWrnLogicalCritical"}},
      {0, 0, 9, 0, false, false, {"agentEventWrnLogicalDegraded"}},
      {0, 0, 2, 0, false, false, {"agentEventInfAddLogDrive"}},
      {0, 0, 1, 6, false, false, {"agentEventInfAddLogDrive"}},
      // Out of state 0: the drive's own checks, not the comparison of the
      // blocked flags.
      {0, 0, 2, 0, false, true, {"agentEventInfAddLogDrive", "agentEventErrLogicalBlocked"}},
      {0, 0, 2, 0, true, false, {"agentEventInfAddLogDrive"}},
      {2, 0, 3, 0, false, true, {"agentEventWrnLogicalCritical", "agentEventErrLogicalBlocked"}},
      {2, 0, 2, 0, false, true, {"agentEventErrLogicalBlocked"}},
      {2, 0, 2, 0, true, false, {"agentEventInfUnblock"}},
      {1, 0, 5, 0, false, false, {}},
  };
  // The same pair is used for the whole table, so each pass must set both states, both sub-states
  // and both blocked flags.
  auto [before, after] = addPair(3);
  for (const Case& c : cases) {
    setState(before, c.oldState, c.oldSub);
    setState(after, c.newState, c.newSub);
    before->blockedAccess = c.oldBlocked;
    after->blockedAccess = c.newBlocked;
    const std::vector<NRMEvent> events = compare();
    EXPECT_EQ(keysOf(events), c.keys) << c.oldState << "/" << c.oldSub << " -> " << c.newState << "/" << c.newSub;
    for (const NRMEvent& event : events) EXPECT_EQ(event.address.logicalDriveID, 3u);
  }

  // The added form of a drive out of state 0: four arguments, the code by
  // its short name.
  monitor_->uniqueEventCode = 1;
  setState(before, 0);
  setState(after, 2);
  before->blockedAccess = after->blockedAccess = false;
  const std::vector<NRMEvent> added = compare();
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].code, 7001);
  EXPECT_EQ(added[0].description,
            echo("agentEventInfAddLogDrive", {phrase(after), monitor_->getSize(after), monitor_->getRaidLevel(after),
                                              monitor_->getQuickInit(after)}));
}

// One pair changed in every compared value gives its events in the fixed
// order, the fall to state 0 last.
TEST_F(LogicalDriveDetectionTest, PairSequenceOrder) {
  // Without this feature on the live controller the write-cache and policy changes made below
  // raise no event, and the expected list would be shorter.
  setFeature(live_, STORLIB_NS::featVandrellWriteCacheSupport, 1);
  auto [before, after] = addPair(2);
  after->raidLevel = STORLIB_NS::EnumRaidLevel(1);
  // A difference of a single block is enough for a size change.
  after->dataSpace += 1;
  after->hasPartition = STORLIB_NS::EnumLogicalDriveHasPartition(1);
  setMountPoint(after, "/mnt/data");
  // Power management goes from off to on. That gives the enabled event and still lets the standby
  // timer be compared.
  after->pmEnabled = true;
  after->pmStandbyTimer = 5;
  after->vandrellPreferredSetting = 2;
  after->vandrellWriteCachePreferredSetting = 2;
  // The old policy has to be set to something other than 0, because a change that starts from 0
  // raises nothing.
  before->vandrellWriteCachePolicySetting = 1;
  after->vandrellWriteCachePolicySetting = 3;
  after->writeCacheMode = STORLIB_NS::EnumLogicalDriveCacheMode(2);
  after->writeCacheSetting = 2;
  after->readCacheMode = STORLIB_NS::EnumLogicalDriveCacheMode(2);
  after->setName("Renamed");
  // The drive is still in the live tree, but a fall to state 0 is reported as its removal, after
  // the events for the other values.
  setState(after, 0);
  EXPECT_EQ(keysOf(compare()),
            (std::vector<std::string>{"agentEventInfLDRaidlevelChange", "agentEventInfLDSizeChange",
                                      "agentEventInfLDHasPartition", "agentEventInfLDUnixMountPointCreated",
                                      "agentEventInfLDPowerSettingEnabled", "agentEventInfPMStandbyTimerChanged",
                                      "agentEventInfEnVandrellReadCache", "agentEventInfEnVandrellWriteCache",
                                      "agentEventInfVandrellWriteCachePolicyWT", "agentEventInfLDWriteCacheModeChanged",
                                      "agentEventInfLDWriteCacheSettingChanged", "agentEventInfLDReadCacheModeChanged",
                                      "agentEventInfLDNameChanged", "agentEventInfDeleteLogDrive"}));
}

TEST_F(LogicalDriveDetectionTest, ConfigurationChanges) {
  // One change made to a fresh pair and the description it must give. A null expected function
  // means that the change must raise no event. The changes touch one value each, so one event at
  // most is looked for.
  struct Case {
    const char* what;
    std::function<void(LogicalDrive*, LogicalDrive*)> change;
    // The expected event for the pair, from the key and the drives.
    std::function<std::string(LogicalDrive*, LogicalDrive*)> expected;
  };
  const Case cases[] = {
      {"RAID 5 to 6", [](LogicalDrive*, LogicalDrive* n) { n->raidLevel = STORLIB_NS::EnumRaidLevel(16); },
       [&](LogicalDrive* o, LogicalDrive*) {
         // Where an event gives an old and a new value, the phrase is taken from the previous
         // drive. The partition and mount-point events further down take it from the live one.
         return echo("agentEventInfLDRaidlevelChange", {phrase(o), "5", "6"});
       }},
      {"RAID 6 to RAID 6 read twice",
       [](LogicalDrive* o, LogicalDrive* n) {
         // Values 16 and 18 both print as "6". The comparison goes by the value and not by the
         // printed level, so the event is raised with the same text twice.
         o->raidLevel = STORLIB_NS::EnumRaidLevel(16);
         n->raidLevel = STORLIB_NS::EnumRaidLevel(18);
       },
       [&](LogicalDrive* o, LogicalDrive*) {
         return echo("agentEventInfLDRaidlevelChange", {phrase(o), "6", "6"});
       }},
      {"size", [](LogicalDrive*, LogicalDrive* n) { n->dataSpace = 2097152; },
       [&](LogicalDrive* o, LogicalDrive*) {
         // 2,097,152 blocks print as 1.000 GB, which is 512 bytes a block (2,097,152 x 512 =
         // 1,073,741,824). The old text is the size that the tree builder gives a drive.
         return echo("agentEventInfLDSizeChange", {phrase(o), "0.002 GB", "1.000 GB"});
       }},
      {"partition 2 to 1",
       [](LogicalDrive* o, LogicalDrive* n) {
         // A change from 2 to 1 gives the same event as one from 0 to 1: the new value picks the
         // event.
         o->hasPartition = STORLIB_NS::EnumLogicalDriveHasPartition(2);
         n->hasPartition = STORLIB_NS::EnumLogicalDriveHasPartition(1);
       },
       [&](LogicalDrive*, LogicalDrive* n) { return echo("agentEventInfLDHasPartition", {phrase(n)}); }},
      {"partition 1 to 0",
       [](LogicalDrive* o, LogicalDrive*) { o->hasPartition = STORLIB_NS::EnumLogicalDriveHasPartition(1); },
       [&](LogicalDrive*, LogicalDrive* n) { return echo("agentEventInfLDPartitionRemoved", {phrase(n)}); }},
      {"partition 0 to 2",
       [](LogicalDrive*, LogicalDrive* n) { n->hasPartition = STORLIB_NS::EnumLogicalDriveHasPartition(2); },
       [&](LogicalDrive*, LogicalDrive* n) { return echo("agentEventInfLDHasUnknownPartition", {phrase(n)}); }},
      {"partition of an offline drive",
       [](LogicalDrive* o, LogicalDrive* n) {
         // Both sides are offline, so there is no state change, and the partition value that
         // appears on the live side must be ignored.
         o->state = n->state = STORLIB_NS::EnumLogicalDeviceState(1);
         n->hasPartition = STORLIB_NS::EnumLogicalDriveHasPartition(1);
       },
       nullptr},
      {"mounted", [](LogicalDrive*, LogicalDrive* n) { setMountPoint(n, "/mnt/a"); },
       [&](LogicalDrive*, LogicalDrive* n) { return echo("agentEventInfLDUnixMountPointCreated", {phrase(n)}); }},
      {"mount point in another case",
       [](LogicalDrive* o, LogicalDrive* n) {
         // Mount points are compared with regard to case. A move from one mount point to another
         // gives the created event alone, with no removed event for the old one.
         setMountPoint(o, "/mnt/a");
         setMountPoint(n, "/mnt/A");
       },
       [&](LogicalDrive*, LogicalDrive* n) { return echo("agentEventInfLDUnixMountPointCreated", {phrase(n)}); }},
      {"unmounted",
       [](LogicalDrive* o, LogicalDrive* n) {
         setMountPoint(o, "/mnt/a");
         // The text "unknown" counts as not mounted. It is still compared as text, so the next
         // case, from an empty mount point to "unknown", gives a removed event too.
         setMountPoint(n, "unknown");
       },
       [&](LogicalDrive*, LogicalDrive* n) { return echo("agentEventInfLDUnixMountPointRemoved", {phrase(n)}); }},
      {"none to unknown", [](LogicalDrive*, LogicalDrive* n) { setMountPoint(n, "unknown"); },
       [&](LogicalDrive*, LogicalDrive* n) { return echo("agentEventInfLDUnixMountPointRemoved", {phrase(n)}); }},
      {"write-cache mode",
       [](LogicalDrive* o, LogicalDrive* n) {
         // The texts for the two modes differ, and the old one is given first.
         o->writeCacheMode = STORLIB_NS::EnumLogicalDriveCacheMode(1);
         n->writeCacheMode = STORLIB_NS::EnumLogicalDriveCacheMode(3);
       },
       [&](LogicalDrive* o, LogicalDrive*) {
         return echo("agentEventInfLDWriteCacheModeChanged",
                     {phrase(o), "Disabled(Write-through)", "Enabled(With Battery Backup)"});
       }},
      {"write-cache mode unknown both",
       [](LogicalDrive* o, LogicalDrive* n) {
         // Modes 0 and 4 both print as "Unknown", but as values they differ, so the event is still
         // raised.
         o->writeCacheMode = STORLIB_NS::EnumLogicalDriveCacheMode(0);
         n->writeCacheMode = STORLIB_NS::EnumLogicalDriveCacheMode(4);
       },
       [&](LogicalDrive* o, LogicalDrive*) {
         return echo("agentEventInfLDWriteCacheModeChanged", {phrase(o), "Unknown", "Unknown"});
       }},
      {"write-cache setting",
       [](LogicalDrive* o, LogicalDrive* n) {
         o->writeCacheSetting = 2;
         n->writeCacheSetting = 1;
       },
       [&](LogicalDrive* o, LogicalDrive*) {
         return echo("agentEventInfLDWriteCacheSettingChanged",
                     {phrase(o), "Enabled(Write-back)", "Disabled(Write-through)"});
       }},
      {"read cache 0 to 1",
       [](LogicalDrive*, LogicalDrive* n) { n->readCacheMode = STORLIB_NS::EnumLogicalDriveCacheMode(1); },
       [&](LogicalDrive* o, LogicalDrive*) {
         // Read-cache modes 0 and 1 share the text "Disabled"; the event follows from the
         // differing values.
         return echo("agentEventInfLDReadCacheModeChanged", {phrase(o), "Disabled", "Disabled"});
       }},
      {"name in another case", [](LogicalDrive*, LogicalDrive* n) { n->setName("data"); },
       [&](LogicalDrive* o, LogicalDrive*) {
         // The phrase still holds the old name, since it is made from the previous drive. The
         // comparison of names takes case into account.
         return echo("agentEventInfLDNameChanged", {phrase(o), "Data", "data"});
       }},
  };
  for (const Case& c : cases) {
    // A new pair per case, so a change cannot leak into the next one.
    auto [before, after] = addPair(0);
    c.change(before, after);
    const std::vector<NRMEvent> events = compare();
    // A std::function made from nullptr compares equal to nullptr, and calling it would throw, so
    // this case has to be split off first.
    if (c.expected == nullptr) {
      EXPECT_TRUE(events.empty()) << c.what;
    } else {
      ASSERT_EQ(events.size(), 1u) << c.what;
      // The expected text is worked out here, after the change and before the trees are cleared,
      // because the function reads both drives.
      EXPECT_EQ(events[0].description, c.expected(before, after)) << c.what;
      EXPECT_EQ(events[0].type, 3) << c.what;
      EXPECT_EQ(events[0].address.logicalDriveID, 0u) << c.what;
    }
    // Empties both trees so that the next pass can add logical drive 0 again. The pointers of this
    // pass must not be used after it.
    previous_->deleteAllChildren();
    live_->deleteAllChildren();
  }
}

TEST_F(LogicalDriveDetectionTest, PowerManagementChanges) {
  // Switching off hides the rest: timers and state differ in the first case, yet just the disabled
  // event comes. Switching on is followed by the timers. Timer values are minutes: 0 prints as
  // "never", 45 as "45 minutes", 60 as "1 hours", 90 as "1 hours,30 minutes" and 180 as "3 hours".
  // With power management off on both sides nothing is compared.
  struct Case {
    const char* what;
    bool oldOn, newOn;
    uint64_t oldStandby, newStandby, oldOff, newOff, oldVerify, newVerify;
    int oldState, newState;
    std::vector<std::vector<std::string>> expected;  // key, then the arguments but the drive phrase
  } cases[] = {
      {"switched off", true, false, 10, 20, 0, 0, 0, 0, 1, 2, {{"agentEventInfLDPowerSettingDisabled"}}},
      {"switched on",
       false,
       true,
       10,
       20,
       0,
       0,
       0,
       0,
       1,
       1,
       {{"agentEventInfLDPowerSettingEnabled"}, {"agentEventInfPMStandbyTimerChanged", "10 minutes", "20 minutes"}}},
      {"standby to never",
       true,
       true,
       10,
       0,
       0,
       0,
       0,
       0,
       1,
       1,
       {{"agentEventInfPMStandbyTimerChanged", "10 minutes", "never"}}},
      {"off timer texts",
       true,
       true,
       0,
       0,
       60,
       90,
       45,
       180,
       1,
       1,
       {{"agentEventInfPMOffTimerChanged", "1 hours", "1 hours,30 minutes"},
        {"agentEventInfPMVerifyTimerChanged", "45 minutes", "3 hours"}}},
      {"state to active", true, true, 0, 0, 0, 0, 0, 0, 2, 1, {{"agentEventInfLDPMStateChanged", "Active "}}},
      {"state to no member state", true, true, 0, 0, 0, 0, 0, 0, 2, 0, {{"agentEventInfLDPMStateChanged", ""}}},
      {"off on both sides", false, false, 1, 2, 3, 4, 5, 6, 1, 2, {}},
  };
  for (const Case& c : cases) {
    auto [before, after] = addPair(1);
    before->pmEnabled = c.oldOn;
    after->pmEnabled = c.newOn;
    before->pmStandbyTimer = c.oldStandby;
    after->pmStandbyTimer = c.newStandby;
    before->pmOffTimer = c.oldOff;
    after->pmOffTimer = c.newOff;
    before->pmVerifyTimer = c.oldVerify;
    after->pmVerifyTimer = c.newVerify;
    before->pmState = STORLIB_NS::EnumLogicalDevicePMState(c.oldState);
    // State 1 prints as "Active " with its trailing space, and state 0 prints as an empty text.
    after->pmState = STORLIB_NS::EnumLogicalDevicePMState(c.newState);
    const std::vector<NRMEvent> events = compare();
    ASSERT_EQ(events.size(), c.expected.size()) << c.what;
    for (size_t i = 0; i < events.size(); ++i) {
      // The first entry is the key, so the arguments start at the second. The live drive's phrase
      // goes last here, whereas the configuration events put it first.
      std::vector<std::string> arguments(c.expected[i].begin() + 1, c.expected[i].end());
      arguments.push_back(phrase(after));
      EXPECT_EQ(events[i].description, echo(c.expected[i][0], arguments)) << c.what;
      EXPECT_EQ(events[i].address.logicalDriveID, 1u) << c.what;
    }
    previous_->deleteAllChildren();
    // Both trees are emptied because the next case adds logical drive 1 again.
    live_->deleteAllChildren();
  }

  // The verify timer borrows the eventName of the power-off timer.
  auto [before, after] = addPair(1);
  before->pmEnabled = after->pmEnabled = true;
  // The other timers are equal on both sides, so the change from the default to 30 minutes is the
  // one event expected.
  after->pmVerifyTimer = 30;
  const std::vector<NRMEvent> events = compare();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].code, 926);
  EXPECT_EQ(events[0].eventName, "EVENT_GORVANTER_LD_PM_OFF_TIMER_CHANGED");
}

TEST_F(LogicalDriveDetectionTest, SsdCacheSettingChanges) {
  // Without write support the write setting and the policy are not compared, though both differ in
  // the first two cases; qv3 then picks the Vandrell or the WEM family for the read event. A read
  // setting that becomes 2 is enabled and one that becomes 1 is disabled, while 0 as the new value
  // is silent. A policy change needs an old value other than 0 and a new one from 1 to 4.
  struct Case {
    const char* what;
    int writeSupport, qv3;
    int oldRead, newRead, oldWrite, newWrite, oldPolicy, newPolicy;
    std::vector<std::string> keys;
  } cases[] = {
      {"third generation: SSD family, no write checks", 0, 1, 2, 1, 1, 2, 1, 3, {"agentEventInfDisVandrellReadCache"}},
      {"neither: WEM family", 0, 0, 2, 1, 1, 2, 1, 3, {"agentEventInfDisWEMReadCache"}},
      {"read 2 to 0", 1, 0, 2, 0, 1, 1, 1, 1, {}},
      {"read 0 to 2", 1, 0, 0, 2, 1, 1, 1, 1, {"agentEventInfEnVandrellReadCache"}},
      {"write and policy",
       1,
       0,
       1,
       1,
       1,
       2,
       1,
       3,
       {"agentEventInfEnVandrellWriteCache", "agentEventInfVandrellWriteCachePolicyWT"}},
      {"all three",
       1,
       0,
       1,
       2,
       2,
       1,
       3,
       2,
       {"agentEventInfEnVandrellReadCache", "agentEventInfDisVandrellWriteCache",
        "agentEventInfVandrellWriteCachePolicyInstWB"}},
      {"policy from the default", 1, 0, 1, 1, 1, 1, 0, 3, {}},
      {"policy to no row", 1, 0, 1, 1, 1, 1, 1, 0, {}},
      {"policy 9 to 1", 1, 0, 1, 1, 1, 1, 9, 1, {"agentEventInfVandrellWriteCachePolicyWB"}},
      {"policy 1 to 4", 1, 0, 1, 1, 1, 1, 1, 4, {"agentEventnfVandrellWriteCachePolicyWBWithWT"}},
  };
  monitor_->uniqueEventCode = 1;
  for (const Case& c : cases) {
    // Both features are set in each pass, because the controller stays while its drives are
    // removed, and a value left from the last case would change the result.
    setFeature(live_, STORLIB_NS::featVandrellWriteCacheSupport, c.writeSupport);
    setFeature(live_, STORLIB_NS::featQV3Supported, c.qv3);
    auto [before, after] = addPair(2);
    before->vandrellPreferredSetting = c.oldRead;
    after->vandrellPreferredSetting = c.newRead;
    before->vandrellWriteCachePreferredSetting = c.oldWrite;
    after->vandrellWriteCachePreferredSetting = c.newWrite;
    before->vandrellWriteCachePolicySetting = c.oldPolicy;
    after->vandrellWriteCachePolicySetting = c.newPolicy;
    monitor_->lastEventCode = 55;
    const std::vector<NRMEvent> events = compare();
    EXPECT_EQ(keysOf(events), c.keys) << c.what;
    // These events take one argument, the phrase of the previous drive.
    for (const NRMEvent& event : events) EXPECT_EQ(event.description, echo(keyOf(event), {phrase(before)})) << c.what;
    previous_->deleteAllChildren();
    live_->deleteAllChildren();
  }

  // The read-cache codes are fixed and leave the last code; the WEM rows
  // borrow the removed drive's eventName.
  setFeature(live_, STORLIB_NS::featVandrellWriteCacheSupport, 0);
  setFeature(live_, STORLIB_NS::featQV3Supported, 0);
  auto [before, after] = addPair(2);
  before->vandrellPreferredSetting = 2;
  after->vandrellPreferredSetting = 1;
  // 55 is a marker. The event carries 19501 while lastEventCode still reads 55 at the end, which
  // shows that the fixed code was not stored there.
  monitor_->lastEventCode = 55;
  const std::vector<NRMEvent> events = compare();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].code, 19501);
  EXPECT_EQ(events[0].eventName, "EVENT_GORVANTER_CONFIGURATION_CHANGE_DELETE_LD");
  EXPECT_EQ(monitor_->lastEventCode, 55);
}

TEST_F(LogicalDriveDetectionTest, TargetedComparison) {
  auto [before, after] = addPair(1);
  // The listed drive gets a change of its own, so that it shows when it has been compared.
  after->setName("Listed");
  // This drive is missing from the live tree and is not listed. Its removed event tells a
  // comparison of the whole controller from a targeted one.
  LogicalDrive* gone = before_.addLogicalDrive(previous_, 2, 0x302, "Gone");
  setState(gone, 2);
  STORLIB_NS::Addr listed;
  listed.adapterID = 0;
  listed.logicalDriveID = 1;
  // Names the same logical drive number on controller 5, to show that the controller number in an
  // address counts too.
  STORLIB_NS::Addr otherController = listed;
  otherController.adapterID = 5;

  // Without the controller's feature 302 the refresh type asks in vain.
  addresses_.addAddr(listed);
  EXPECT_EQ(keysOf(compare(NRM_EVENT_REFRESH_LISTED)),
            (std::vector<std::string>{"agentEventInfLDNameChanged", "agentEventInfDeleteLogDrive"}));

  // With the feature on, the listed type looks at drive 1 alone, and the removed drive 2 goes
  // unreported. The full type still covers the whole controller and disregards the list.
  setFeature(live_, STORLIB_NS::featAifNotificationGrouping, 1);
  EXPECT_EQ(keysOf(compare(NRM_EVENT_REFRESH_LISTED)), (std::vector<std::string>{"agentEventInfLDNameChanged"}));
  EXPECT_EQ(keysOf(compare(NRM_EVENT_REFRESH_FULL)),
            (std::vector<std::string>{"agentEventInfLDNameChanged", "agentEventInfDeleteLogDrive"}));

  // An address of another controller, or none: nothing to compare.
  addresses_.clear();
  addresses_.addAddr(otherController);
  EXPECT_TRUE(compare(NRM_EVENT_REFRESH_LISTED).empty());
  addresses_.clear();
  EXPECT_TRUE(compare(NRM_EVENT_REFRESH_LISTED).empty());
}

TEST_F(LogicalDriveDetectionTest, CriticalReminder) {
  auto [before, after] = addPair(1, "First");
  auto [before2, after2] = addPair(2, "Second");
  // Critical on both sides, so this drive raises no event of change and counts for the reminder
  // alone.
  setState(before, 3);
  setState(after, 3);
  setState(before2, 2);
  setState(after2, 6);  // critical now: the event of the change, then counted
  EXPECT_EQ(keysOf(compare()), (std::vector<std::string>{"agentEventWrnLogicalCritical"}));
  setState(before2, 6);  // the next comparison starts from this one's tree

  // The period runs from the monitor's start, whose construction ends a
  // second later (it pauses): due 28,800 s after the start, once.
  root_.advanceSeconds(28798);
  // Just short of the period: two critical drives, no change and no reminder. One second more
  // makes the reminder due.
  EXPECT_TRUE(compare().empty());
  root_.advanceSeconds(1);
  std::vector<NRMEvent> events = compare();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].code, 338);
  EXPECT_EQ(events[0].type, 2);
  EXPECT_EQ(events[0].description, echo("agentEventWrnCriticalLogicalDrivePeriodic", {monitor_->getEventID(live_)}));
  EXPECT_EQ(events[0].recommendedAction, echo("raWrnCriticalLogicalDrivePeriodic", {monitor_->getEventID(live_)}));
  EXPECT_EQ(events[0].eventName, "EVENT_GORVANTER_LD_STATE_CRITICAL_PERIODIC");
  EXPECT_EQ(events[0].address.logicalDriveID, 2u);  // the last drive counted
  EXPECT_EQ(events[0].component, "Second");
  // Reporting starts a new period, so an immediate second comparison stays silent although the
  // drives are still critical.
  EXPECT_TRUE(compare().empty());

  // Each controller has its own period: a second controller compared after
  // the first is reminded too; a targeted list ending in an address that
  // names nothing leaves the reminder on the last critical drive.
  TreeBuilder before3;
  TreeBuilder after3;
  FamilyAdapter* previous3 = before3.addController(1, "SER-C");
  FamilyAdapter* live3 = after3.addController(1, "SER-C");
  previous3->maxTopLevelLogicalDrives = live3->maxTopLevelLogicalDrives = 32;
  // Needed on this controller as well, or the targeted comparison at the end would cover the whole
  // controller.
  setFeature(live3, STORLIB_NS::featAifNotificationGrouping, 1);
  // State 7 on both sides again avoids an event of change.
  setState(before3.addLogicalDrive(previous3, 4, 0x44, "Third"), 7);
  setState(after3.addLogicalDrive(live3, 4, 0x44, "Third"), 7);
  STORLIB_NS::AddrCollection listed;
  STORLIB_NS::Addr address;
  address.adapterID = 1;
  address.logicalDriveID = 4;
  listed.addAddr(address);
  // There is no drive 9 in either tree. The same address object is reused for the second entry,
  // and drive 4 must still be listed afterwards.
  address.logicalDriveID = 9;
  listed.addAddr(address);
  // More than a full period passes, so the first controller is due again as well.
  root_.advanceSeconds(28801);
  // Both controllers are compared before the events are read, so one reading must hold one
  // reminder for each, in the order of the calls.
  monitor_->compareLogicalDrives(*monitor_->eventCollection, live_, previous_, addresses_, NRM_EVENT_REFRESH_FULL);
  monitor_->compareLogicalDrives(*monitor_->eventCollection, live3, previous3, listed, NRM_EVENT_REFRESH_LISTED);
  events = monitor_->getEvents(0);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].adapterSerial, "SER-A");
  EXPECT_EQ(events[1].adapterSerial, "SER-C");
  // The reminder names drive 4, not the absent drive 9 that ends the list.
  EXPECT_EQ(events[1].address.logicalDriveID, 4u);
  EXPECT_EQ(events[1].component, "Third");
}

TEST_F(LogicalDriveDetectionTest, SnapshotFillLevel) {
  // An event marks the crossing of a limit, 80 or 100, from below. From 79 to 80 warns, 80 to 81
  // does not, as the limit was already reached, 50 to 100 crosses both and gives two events, and a
  // fall gives none.
  struct Case {
    uint64_t before, after;
    std::vector<std::string> keys;
  } cases[] = {
      {79, 80, {"agentEventWrnSnapshotMostlyFull"}},
      {80, 81, {}},
      {99, 100, {"agentEventErrSnapshotFull"}},
      {50, 100, {"agentEventWrnSnapshotMostlyFull", "agentEventErrSnapshotFull"}},
      {100, 50, {}},
  };
  // The pair is reused, with both fill levels set in each pass.
  auto [before, after] = addPair(1);
  for (const Case& c : cases) {
    before->snapshotCapacityUsed = c.before;
    after->snapshotCapacityUsed = c.after;
    EXPECT_EQ(keysOf(compare()), c.keys) << c.before << " -> " << c.after;
  }

  // The general comparison's events come first; a new drive is only added,
  // also in a targeted comparison.
  setFeature(live_, STORLIB_NS::featAifNotificationGrouping, 1);
  before->snapshotCapacityUsed = 10;
  // From 10 to 90 crosses 80 but not 100, so one snapshot event is expected.
  after->snapshotCapacityUsed = 90;
  after->setName("Renamed");
  LogicalDrive* added = after_.addLogicalDrive(live_, 3, 0x303, "New");
  setState(added, 2);
  // The new drive is full from the start, but it has no earlier level to have crossed from, so it
  // gives the added event and no snapshot event.
  added->snapshotCapacityUsed = 100;
  const std::vector<NRMEvent> events = compare();
  ASSERT_EQ(keysOf(events), (std::vector<std::string>{"agentEventInfLDNameChanged", "agentEventInfAddLogDrive",
                                                      "agentEventWrnSnapshotMostlyFull"}));
  EXPECT_EQ(events[2].code, 361);
  EXPECT_EQ(events[2].type, 2);
  EXPECT_EQ(events[2].description, echo("agentEventWrnSnapshotMostlyFull", {phrase(after)}));
  EXPECT_EQ(events[2].eventName, "EVENT_GORVANTER_LD_SNAPSHOT_MOSTLY_FULL");
  EXPECT_EQ(events[2].component, "Renamed");

  // A targeted comparison that lists nothing still checks every drive.
  after->snapshotCapacityUsed = 100;
  // Puts back the name of the previous tree, so that the name cannot account for an event below.
  after->setName("Data");
  // addresses_ is empty here. The new drive is therefore not reported as added, but the fill level
  // of the pair is still compared.
  EXPECT_EQ(keysOf(compare(NRM_EVENT_REFRESH_LISTED)),
            (std::vector<std::string>{"agentEventWrnSnapshotMostlyFull", "agentEventErrSnapshotFull"}));
}

// Pairing by the 64-bit unique identifier: a drive renumbered is the same
// drive; the same number with another identifier is another drive; RAID
// volumes pair only with their own level.
TEST_F(LogicalDriveDetectionTest, PairingByUniqueIdentifier) {
  // The numbers are 1 and 7 and the identifier is the same, so the two must pair, with no removed
  // or added event.
  LogicalDrive* before = before_.addLogicalDrive(previous_, 1, 0x1122334455667788ULL, "Moved");
  LogicalDrive* after = after_.addLogicalDrive(live_, 7, 0x1122334455667788ULL, "Moved");
  setState(before, 2);
  setState(after, 2);
  // Equal sizes leave the number as the difference under test.
  after->dataSpace = before->dataSpace;
  EXPECT_EQ(monitor_->findLD(before, live_), after);
  EXPECT_TRUE(compare().empty());

  after->uniqueID = 0x55667788;  // the low 32 bits alone are not the drive
  EXPECT_EQ(monitor_->findLD(before, live_), nullptr);

  after->uniqueID = before->uniqueID;
  // Level 14 on both sides pairs.
  before->raidLevel = after->raidLevel = STORLIB_NS::EnumRaidLevel(14);
  EXPECT_EQ(monitor_->findLD(before, live_), after);
  after->raidLevel = STORLIB_NS::EnumRaidLevel(5);
  // The drive looked for has level 14, and the candidate with the same identifier has level 5, so
  // there is no match.
  EXPECT_EQ(monitor_->findLD(before, live_), nullptr);
  // The lookup is not symmetric: the restriction depends on the level of the drive looked for.
  // Starting from level 5, the same two drives do pair.
  EXPECT_EQ(monitor_->findLD(after, previous_), before);  // level 5 pairs with any level
}

// Trees from firmware: a drive without an array, unknown RAID levels and
// states, and two drives with one identifier raise their fallbacks.
TEST_F(LogicalDriveDetectionTest, OddTreesRaiseFallbacks) {
  auto [before, after] = addPair(1);
  before->raidLevel = STORLIB_NS::EnumRaidLevel(77);
  after->raidLevel = STORLIB_NS::EnumRaidLevel(12);
  // States 42 and 99 are outside the known ones, and the change between them must raise nothing
  // for drive 1.
  setState(before, 42);
  setState(after, 99);
  // Pair 1 was given 0x100 + 1 = 0x101, so this second live drive has the same identifier under
  // another number.
  LogicalDrive* twin = after_.addLogicalDrive(live_, 2, 0x101, "Twin");  // the identifier of drive 1
  setState(twin, 2);
  const std::vector<NRMEvent> events = compare();
  // Drive 1 pairs with the first live drive of its identifier; the twin,
  // paired with it too, comes back to OK from the unknown state.
  ASSERT_EQ(keysOf(events), (std::vector<std::string>{"agentEventInfLDRaidlevelChange", "agentEventInfLogicalOk"}));
  // Neither 77 nor 12 has a level text, so both arguments are empty, but the values differ and the
  // event is still raised.
  EXPECT_EQ(events[0].description, echo("agentEventInfLDRaidlevelChange", {phrase(before), "", ""}));
  EXPECT_EQ(events[1].address.logicalDriveID, 2u);
  EXPECT_EQ(after->getArray(), nullptr);
}

TEST_F(LogicalDriveDetectionTest, DebugLines) {
  // Debug output has to be turned on before the calls below, since their lines are looked for in
  // the log afterwards.
  CIM_NS::NRMDebugFlag.store(0xF0F000);
  setFeature(live_, STORLIB_NS::featAifNotificationGrouping, 1);
  STORLIB_NS::Addr nothing;
  nothing.adapterID = 0;
  // Drive 9 is in neither tree. With the feature on, the targeted comparison fails to find it on
  // both the old and the new side, and each failure has its own log line.
  nothing.logicalDriveID = 9;
  addresses_.addAddr(nothing);
  EXPECT_TRUE(compare(NRM_EVENT_REFRESH_LISTED).empty());
  // A null previous controller, and on the next line a null live one, must end in a log line and
  // not in a crash.
  monitor_->compareLogicalDrives(*monitor_->eventCollection, live_, nullptr, addresses_, NRM_EVENT_REFRESH_FULL);
  monitor_->checkLogicalDrives(*monitor_->eventCollection, nullptr);
  // Gives the per-drive line its values, number 3 and state 9.
  setState(after_.addLogicalDrive(live_, 3, 0x33, "Data"), 9);
  check();
  // The log is read once, after the last call. Each line is searched for anywhere in it, so the
  // order of the lines is not tested.
  const std::string log = readFile(root_.log("NRMREZDebug.log"));
  for (const char* line : {
           "\tEntering compareLogicalDrives(&ecIN, ADPT: 0)\n",
           "ERROR: BaseRaidMonitor::compareLogicalDrives oldLD is NULL while checking for removed LD's!!!\n",
           "ERROR: BaseRaidMonitor::compareLogicalDrives newLD is NULL while comparing!!!\n",
           "ERROR: BaseRaidMonitor::compareLogicalDrives adapter is NULL!!!\n",
           "ERROR: BaseRaidMonitor::checkLogicalDrives adapterIN is NULL!!!\n",
           "\tEntering checkLogicalDrives(&ecIN, ADPT: 0)\n",
           "\t\tEntering checkLogicalDrive(&ecIN, LD: 3) State = 9.\n",
       })
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

// The snapshot file's drives against the live drives they were written
// from raise nothing; drives of an older file without mount point and block
// size skip the mount point and still compare their size.
TEST_F(LogicalDriveDetectionTest, StoredDrivesAgainstTheirLiveOriginals) {
  setFeature(live_, STORLIB_NS::featVandrellWriteCacheSupport, 1);
  // The identifier uses the top bits of its 64, so a file that kept fewer would break the pairing
  // and give removed and added events.
  LogicalDrive* drive = after_.addLogicalDrive(live_, 1, 0xAB00000000000001ULL, "Data");
  setState(drive, 3);
  // This and the values below are set so that one lost or altered on its way through the file
  // would show up as a difference in the comparison.
  drive->blockedAccess = true;
  drive->hasPartition = STORLIB_NS::EnumLogicalDriveHasPartition(1);
  setMountPoint(drive, "/mnt/data");
  drive->pmEnabled = true;
  drive->pmStandbyTimer = 30;
  drive->pmState = STORLIB_NS::EnumLogicalDevicePMState(2);
  drive->vandrellPreferredSetting = 2;
  drive->vandrellWriteCachePreferredSetting = 2;
  drive->vandrellWriteCachePolicySetting = 3;
  drive->writeCacheMode = STORLIB_NS::EnumLogicalDriveCacheMode(3);
  drive->writeCacheSetting = 2;
  drive->readCacheMode = STORLIB_NS::EnumLogicalDriveCacheMode(2);
  drive->snapshotType = 1;
  // Already over the 80 limit: if the level were lost and read back as 0, the comparison would
  // raise the mostly-full event.
  drive->snapshotCapacityUsed = 85;
  // A cache container numbered above 32 goes through the file too, and must come back as one and
  // pair with the live container.
  LogicalDrive* container = after_.addLogicalDrive(live_, 40, 0x40, "Cache");
  container->isVandrell = true;
  setState(container, 2);

  const std::string file = root_.install("NRMREZConfig.xml");
  CIM_NS::NRMConfigBuilder builder(file);
  builder.build(&after_.system, nullptr);
  ASSERT_TRUE(builder.writeXML());
  // Puts the controller read back from the file in the place of the previous tree. It is read anew
  // on each call, so the second use sees the rewritten file.
  const auto compareWithStored = [&]() {
    monitor_->compareLogicalDrives(*monitor_->eventCollection, live_, readBackController(builder), addresses_,
                                   NRM_EVENT_REFRESH_FULL);
    return monitor_->getEvents(0);
  };
  EXPECT_TRUE(compareWithStored().empty());

  // An older file: no mount point, no block size.
  const std::string text = readFile(file);
  // Takes the two attributes out of the text just written, which leaves the other values as they
  // were.
  const std::string older = withoutAttribute(withoutAttribute(text, "unixmountpoint"), "BlockSize");
  // Makes sure that something was really cut out; with misspelt attribute names the test would
  // otherwise run on the full file.
  ASSERT_LT(older.size(), text.size());
  writeFile(file, older);
  // Differs from the value that was stored, and yet no mount-point event is expected below,
  // because the file no longer holds one to compare with.
  setMountPoint(drive, "/mnt/other");
  // Twice the stored block count, so the sizes differ even without the block size.
  drive->dataSpace *= 2;
  drive->setName("Renamed");
  // The size compares by block counts, which the older file holds too: one
  // size change, whose stored size, without its block size, reads as none.
  const std::vector<NRMEvent> changes = compareWithStored();
  ASSERT_EQ(keysOf(changes), (std::vector<std::string>{"agentEventInfLDSizeChange", "agentEventInfLDNameChanged"}));
  // The old size prints as 0.000 GB because the stored drive has no block size to multiply its
  // blocks by. The bars pin the two sizes down as neighbouring arguments, old before new.
  EXPECT_NE(changes[0].description.find("|0.000 GB|" + monitor_->getSize(drive) + "|"), std::string::npos)
      << changes[0].description;
}

// The other tests write echo catalogues made from these rows, so a key without a text in the
// shipped catalogue would go unnoticed there.
TEST(LogicalDriveEventRows, ShippedCatalogueHoldsEveryKey) {
  MonitorRoot root;
  expectShippedCatalogueHolds(CIM_NS::logicalrows::kAll);
}

}  // namespace
}  // namespace monitortest
