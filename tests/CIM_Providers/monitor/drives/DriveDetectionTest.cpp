// The drive detection over two controller trees: the single-state checks of
// a controller seen first, drives gone and added, SSD-cache pool changes,
// state transitions, hot spares and drive settings; the events read back
// through the echo catalogue.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "CIM_Providers/monitor/drives/DriveEventRows.h"
#include "DetectionTestSupport.h"
#include "MonitorTreeBuilder.h"
#include "RaidModel/Interface/Logical/Chunk.h"

namespace monitortest {
namespace {

namespace rows = CIM_NS::driverows;
using CIM_NS::NRM_EVENT_REFRESH_FULL;
using CIM_NS::NRM_EVENT_REFRESH_LISTED;

// Takes the bare state number. The rows below use 0 for ready, 1 for working, 2 for failed, 4 for
// a hot spare, 7 for empty and 10 for uninitialized.
void setState(HardDrive* drive, int state) { drive->setStateProperty(STORLIB_NS::EnumPhysicalDeviceState(state)); }

// 2^21 blocks of 512 bytes make one GiB of SSD cache.
constexpr uint64_t kGiB = 1ull << 21;

// Public: the row table builds its trees through the fixture.
class DriveDetectionTest : public ::testing::Test {
 public:
  // Both trees get controller 0 with the same serial number and one channel, so a comparison finds
  // just the differences a test builds. The echo catalogue makes each description show its key and
  // arguments, which keysOf() and echo() depend on.
  DriveDetectionTest() {
    writeFile(root_.install("RaidNLS.properties"), echoCatalogue(rows::kAll));
    monitor_ = std::make_unique<FamilyMonitor>();
    previous_ = before_.addController(0, "SER-A");
    live_ = after_.addController(0, "SER-A");
    previousChannel_ = before_.addChannel(previous_, 0, 4);
    liveChannel_ = after_.addChannel(live_, 0, 4);
  }

  // The same drive in both trees, ready.
  std::pair<HardDrive*, HardDrive*> addPair(unsigned long device) {
    // The serial number comes from the device number, so device 1 is "SN1" in both trees and
    // counts as the same drive.
    HardDrive* before = before_.addDrive(previous_, previousChannel_, device, "SN" + std::to_string(device));
    HardDrive* after = after_.addDrive(live_, liveChannel_, device, "SN" + std::to_string(device));
    setState(before, 0);
    setState(after, 0);
    return {before, after};
  }

  // The live controller goes in before the previous one, the reverse of the order in which
  // addPair() returns its drives. The events are taken out of the monitor, so a second call in a
  // test returns just its own.
  std::vector<NRMEvent> compare(CIM_NS::NRM_EVENT_REFRESH_TYPE type = NRM_EVENT_REFRESH_FULL) {
    monitor_->comparePhysicalDrives(*monitor_->eventCollection, live_, previous_, addresses_, type);
    return monitor_->getEvents(0);
  }

  // Builds the drive phrase as the monitor does: appendFullDeviceInfo() picks key and arguments,
  // the catalogue makes the text. The adapter is a parameter because some events describe a
  // previous drive with the live controller and others with the previous one.
  std::string detail(Adapter* adapter, HardDrive* drive) {
    std::vector<std::string> arguments;
    std::string key;
    monitor_->appendFullDeviceInfo(arguments, key, adapter, drive);
    return monitor_->messageCatalogue().get(key, arguments);
  }

  // Empties the channels but keeps controllers and channels, so the fixture's pointers stay good
  // while drive pointers taken earlier must not be used again. Pool sizes and features sit on the
  // controllers and survive this; a test that changes them has to reset them itself.
  void clearTrees() {
    previousChannel_->deleteAllChildren();
    liveChannel_->deleteAllChildren();
  }

  // Declared first and so destroyed last: the monitor and the trees go while the root still
  // exists. The constructor also needs it before it makes the monitor.
  MonitorRoot root_;
  std::unique_ptr<FamilyMonitor> monitor_;
  TreeBuilder before_;
  TreeBuilder after_;
  // Plain pointers into the trees of the two builders, which must outlive every use of them.
  FamilyAdapter* previous_ = nullptr;
  FamilyAdapter* live_ = nullptr;
  Channel* previousChannel_ = nullptr;
  Channel* liveChannel_ = nullptr;
  STORLIB_NS::AddrCollection addresses_;
};

TEST_F(DriveDetectionTest, SingleStateChecks) {
  // Shown in the events as "3": 3 * 2^21 blocks of 512 bytes are 3 GiB.
  live_->vandrellReadCachePoolSize = 3 * kGiB;
  HardDrive* failed = after_.addDrive(live_, liveChannel_, 1, "SN1");
  setState(failed, 2);
  // Both flags are needed for the predicted failure, which comes as a second event after the
  // failed state.
  failed->pfaSupported = failed->pfaError = true;
  // A failed drive with an all-ones device number must raise nothing, so the two events expected
  // below both belong to drive 1.
  HardDrive* spurious = after_.addDrive(live_, liveChannel_, 0xFFFFFFFF, "SNX");
  setState(spurious, 2);
  monitor_->checkPhysicalDrives(*monitor_->eventCollection, live_);
  std::vector<NRMEvent> events = monitor_->getEvents(0);
  ASSERT_EQ(keysOf(events), (std::vector<std::string>{"agentEventErrDefunctDriveRepl", "agentEventWrnPFADriveRepl"}));
  // The order of the message arguments: drive phrase, replacement phrase, pool size in GiB. The
  // size is passed even though this drive is outside the pool.
  const std::vector<std::string> arguments{monitor_->getEventID(failed), monitor_->getReplacementID(failed), "3"};
  EXPECT_EQ(events[0].description, echo("agentEventErrDefunctDriveRepl", arguments));
  EXPECT_EQ(events[0].code, 401);
  EXPECT_EQ(events[0].type, 1);
  EXPECT_EQ(events[0].eventName, "EVENT_GORVANTER_PD_STATE_FAILED");
  EXPECT_EQ(events[0].objectType, CIM_NS::OBJECT_TYPE_PHYSICAL_DRIVE);
  EXPECT_EQ(events[0].address.channelID, 0u);
  EXPECT_EQ(events[0].address.deviceID, 1u);
  // A drive event names no logical drive, so this part of the address stays unset.
  EXPECT_EQ(events[0].address.logicalDriveID, STORLIB_NS::STORID_UNSET);
  EXPECT_EQ(events[0].serialNumber, "SN1");
  EXPECT_EQ(events[0].adapterSerial, "SER-A");
  // The number shown counts from one: adapter 0 is "Controller 1".
  EXPECT_EQ(events[0].source, "Controller 1");
  // getlocation() hands over an array the caller must free, hence the owning pointer.
  std::unique_ptr<char[]> location(failed->getlocation(live_, failed));
  EXPECT_EQ(events[0].component, location.get());
  // Empty because the drive has a replacement phrase; the first row below, with neither vendor nor
  // FRU number, gets the action.
  EXPECT_EQ(events[0].recommendedAction, "");
  EXPECT_EQ(events[1].code, 402);
  EXPECT_EQ(events[1].type, 2);

  // The key by pool and replacement phrase, the short name and code by the
  // FRU number; the action only outside the pool without a replacement.
  struct Case {
    bool inPool;
    const char* vendor;
    const char* fru;
    const char* key;
    // A vendor or a FRU number is enough for a replacement phrase and so for the "Repl" key, but
    // only the FRU number changes the code: "FRU1" gives 404, "VEND" alone stays at 401.
    int code;
    bool action;
  } cases[] = {
      {false, "", "", "agentEventErrDefunctDrive", 401, true},
      {false, "", "FRU1", "agentEventErrDefunctDriveRepl", 404, false},
      {true, "", "", "agentEventErrDefunctDriveVandrellPool", 401, false},
      {true, "VEND", "", "agentEventErrDefunctDriveVandrellPoolRepl", 401, false},
  };
  // Switched off so that each row raises the failure alone and the count of one holds.
  failed->pfaError = false;
  for (const Case& c : cases) {
    failed->VandrellAssigned = c.inPool;
    failed->setVendor(c.vendor);
    failed->setFruNumber(c.fru);
    // Checks this one drive directly instead of walking the controller, so the same drive can be
    // changed and checked again for each row.
    monitor_->checkPhysicalDrive(*monitor_->eventCollection, live_, failed);
    events = monitor_->getEvents(0);
    ASSERT_EQ(events.size(), 1u) << c.key;
    EXPECT_EQ(keyOf(events[0]), c.key);
    EXPECT_EQ(events[0].code, c.code) << c.key;
    EXPECT_EQ(events[0].fruNumber, c.fru) << c.key;
    const std::vector<std::string> args{monitor_->getEventID(failed), monitor_->getReplacementID(failed), "3"};
    EXPECT_EQ(events[0].recommendedAction, c.action ? echo("raErrDefunctDrive", args) : "") << c.key;
  }
}

// Each row changes the two trees, runs a full comparison and expects exactly these keys in this
// order. An empty list means the difference must stay silent. All rows share one fixture, so
// whatever a row sets on a controller has to be undone at the end of the loop.
TEST_F(DriveDetectionTest, ComparisonRows) {
  struct Case {
    const char* what;
    // Gets the fixture as an argument, since the table's lambdas capture nothing.
    std::function<void(DriveDetectionTest&)> build;
    std::vector<std::string> keys;
  } cases[] = {
      {"unplugged",
       [](DriveDetectionTest& t) { setState(t.before_.addDrive(t.previous_, t.previousChannel_, 1, "S"), 1); },
       {"agentEventInfDeleteDiskDrive"}},
      {"a slot reported missing",
       [](DriveDetectionTest& t) {
         // This vendor text marks a placeholder, not a drive, so its going is no removal. Other
         // tests here write it in capitals; both spellings must be recognized.
         t.before_.addDrive(t.previous_, t.previousChannel_, 1, "S")->setVendor("*Missing*");
       },
       {}},
      {"unplugged with logical drives on it",
       [](DriveDetectionTest& t) {
         HardDrive* drive = t.before_.addDrive(t.previous_, t.previousChannel_, 1, "S");
         // The entries are null, so the row holds only while the comparison counts the chunks
         // without reading them. A count above zero turns the information into a warning.
         drive->chunkVector.resize(2, nullptr);  // two chunks of logical drives
       },
       {"agentEventWrnDeleteDiskDrive"}},
      {"pool drive unplugged, third generation",
       [](DriveDetectionTest& t) {
         // The feature is set on the previous controller, here and in the two rows about joining
         // the pool, so it is that side's feature that picks the event.
         setFeature(t.previous_, STORLIB_NS::featQV3Supported, 1);
         t.before_.addDrive(t.previous_, t.previousChannel_, 1, "S")->VandrellAssigned = true;
       },
       {"agentEventInfAllRemoveFromQV"}},
      {"pool drive unplugged, pool held more",
       [](DriveDetectionTest& t) {
         // A previous pool size above zero picks this key; with the default size the same removal
         // is reported with the "All" key, as in the next pool row.
         t.previous_->vandrellReadCachePoolSize = kGiB;
         t.before_.addDrive(t.previous_, t.previousChannel_, 1, "S")->VandrellAssigned = true;
       },
       {"agentEventInfRemoveFromWEMPool"}},
      {"empty now", [](DriveDetectionTest& t) { setState(t.addPair(1).second, 7); }, {"agentEventInfDeleteDiskDrive"}},
      {"pool drive empty now",
       [](DriveDetectionTest& t) {
         // The drive is still in the live tree but in the empty state, so leaving the pool and
         // being removed are two events, the pool first. A pool drive missing from the tree
         // altogether raises just the pool event.
         auto [before, after] = t.addPair(1);
         before->VandrellAssigned = true;
         setState(after, 7);
       },
       {"agentEventInfAllRemoveFromWEMPool", "agentEventInfDeleteDiskDrive"}},
      {"pool drive left the pool, ready",
       [](DriveDetectionTest& t) {
         auto [before, after] = t.addPair(1);
         before->VandrellAssigned = true;
         // The state goes from 1 to 0 as well, and that alone must add no event.
         setState(before, 1);
       },
       {"agentEventInfAllRemoveFromWEMPool"}},
      {"plugged",
       [](DriveDetectionTest& t) { t.after_.addDrive(t.live_, t.liveChannel_, 1, "S"); },
       {"agentEventInfAddDiskDrive"}},
      {"plugged into the pool",
       [](DriveDetectionTest& t) { t.after_.addDrive(t.live_, t.liveChannel_, 1, "S")->VandrellAssigned = true; },
       {"agentEventInfAddToWEMPool"}},
      {"plugged into the pool, third generation",
       [](DriveDetectionTest& t) {
         setFeature(t.previous_, STORLIB_NS::featQV3Supported, 1);
         // With this feature the new pool member is announced as an ordinary added drive, not as a
         // pool addition.
         t.after_.addDrive(t.live_, t.liveChannel_, 1, "S")->VandrellAssigned = true;
       },
       {"agentEventInfAddDiskDrive"}},
      {"joined the pool",
       [](DriveDetectionTest& t) { t.addPair(1).second->VandrellAssigned = true; },
       {"agentEventInfAddToWEMPool"}},
      {"joined the pool, third generation",
       [](DriveDetectionTest& t) {
         setFeature(t.previous_, STORLIB_NS::featQV3Supported, 1);
         t.addPair(1).second->VandrellAssigned = true;
       },
       {}},
      {"failed drive replaced",
       [](DriveDetectionTest& t) { setState(t.addPair(1).first, 2); },
       {"agentEventInfDefunctReplace"}},
      {"initialized",
       [](DriveDetectionTest& t) { setState(t.addPair(1).first, 10); },
       {"agentEventInfDriveInitialized"}},
      {"uninitialized",
       [](DriveDetectionTest& t) { setState(t.addPair(1).second, 10); },
       {"agentEventInfDriveUnInitialized"}},
      {"back from empty, then its checks",
       [](DriveDetectionTest& t) {
         // Coming back from the empty state counts as added, and an added drive also gets the
         // single-state checks, which find the predicted failure. Those checks come after the
         // added event.
         auto [before, after] = t.addPair(1);
         setState(before, 7);
         after->pfaSupported = after->pfaError = true;
       },
       {"agentEventInfAddDiskDrive", "agentEventWrnPFADriveRepl"}},
      {"hot spare made", [](DriveDetectionTest& t) { setState(t.addPair(1).second, 4); }, {"guiEventInfSetToHotSpare"}},
      {"hot spare made, reported by the controller",
       [](DriveDetectionTest& t) {
         // With this feature on the live controller the comparison leaves hot spare changes to the
         // controller's own events; the same change without it is reported in the row above.
         setFeature(t.live_, STORLIB_NS::featAifNotificationGrouping, 1);
         setState(t.addPair(1).second, 4);
       },
       {}},
      {"hot spare removed", [](DriveDetectionTest& t) { setState(t.addPair(1).first, 4); }, {"guiEventInfRemoveHSP"}},
      {"write cache",
       [](DriveDetectionTest& t) {
         auto [before, after] = t.addPair(1);
         // Set on the live drive alone, which is enough for the mode change from 0 to 1 to count.
         // The next row has the same change without this flag and stays silent.
         after->writeCacheEnableSupported = true;
         before->writeCacheEnable = STORLIB_NS::EnumHardDriveCacheMode(0);
         after->writeCacheEnable = STORLIB_NS::EnumHardDriveCacheMode(1);
       },
       {"agentEventInfPDCacheModeChanged"}},
      {"write cache not changeable",
       [](DriveDetectionTest& t) {
         auto [before, after] = t.addPair(1);
         after->writeCacheEnable = STORLIB_NS::EnumHardDriveCacheMode(1);
         before->writeCacheEnable = STORLIB_NS::EnumHardDriveCacheMode(0);
       },
       {}},
      {"predicted failure",
       [](DriveDetectionTest& t) {
         auto [before, after] = t.addPair(1);
         // Supported on both sides with the error on the live side only, so the error is new. The
         // row after it turns this around: an error that went away is not reported.
         before->pfaSupported = after->pfaSupported = after->pfaError = true;
       },
       {"agentEventWrnPFADriveRepl"}},
      {"predicted failure gone",
       [](DriveDetectionTest& t) {
         auto [before, after] = t.addPair(1);
         before->pfaSupported = after->pfaSupported = before->pfaError = true;
       },
       {}},
      {"JBOD made and undone",
       [](DriveDetectionTest& t) {
         // Two drives, one for each direction: device 1 becomes a JBOD and device 2 stops being
         // one. The events follow the order of the drives.
         t.addPair(1).second->jbod = true;
         t.addPair(2).first->jbod = true;
       },
       {"agentEventInfJbodCreated", "agentEventInfJbodDeleted"}},
  };
  for (const Case& c : cases) {
    c.build(*this);
    EXPECT_EQ(keysOf(compare()), c.keys) << c.what;
    clearTrees();
    // clearTrees() leaves these alone. Without the reset, the pool size or the third generation
    // feature of one row would change the key of the pool rows after it.
    previous_->vandrellReadCachePoolSize = live_->vandrellReadCachePoolSize = 0;
    setFeature(previous_, STORLIB_NS::featQV3Supported, 0);
    setFeature(live_, STORLIB_NS::featAifNotificationGrouping, 0);
  }
}

// Removal rows name the previous drive with the live controller; the pool
// row tests the previous controller's pool size and shows the live one's.
TEST_F(DriveDetectionTest, RemovalArguments) {
  // The two sizes differ on purpose: the previous size of 0 picks the "All" key although the live
  // pool holds 2 GiB.
  previous_->vandrellReadCachePoolSize = 0;
  live_->vandrellReadCachePoolSize = 2 * kGiB;
  HardDrive* gone = before_.addDrive(previous_, previousChannel_, 1, "S1");
  // Must show up twice, as the second argument of the description and in the event's own FRU
  // field.
  gone->setFruNumber("FRU1");
  gone->VandrellAssigned = true;
  HardDrive* plain = before_.addDrive(previous_, previousChannel_, 2, "S2");
  std::vector<NRMEvent> events = compare();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].description, echo("agentEventInfAllRemoveFromWEMPool",
                                        {detail(live_, gone), "FRU1", "No SSDs available in Vandrell pool"}));
  EXPECT_EQ(events[0].code, 526);
  EXPECT_EQ(events[0].fruNumber, "FRU1");
  EXPECT_EQ(events[0].serialNumber, "S1");
  EXPECT_EQ(events[0].address.deviceID, 1u);
  // A drive outside the pool gets the drive phrase as its one argument, in the description and in
  // the action alike.
  EXPECT_EQ(events[1].description, echo("agentEventInfDeleteDiskDrive", {detail(live_, plain)}));
  EXPECT_EQ(events[1].recommendedAction, echo("raInfDeleteDiskDrive", {detail(live_, plain)}));
  EXPECT_EQ(events[1].code, 408);
  EXPECT_EQ(events[1].type, 2);

  // Now the previous size is above zero, so the key changes, while the "2" expected below is the
  // live controller's 2 GiB and not this 1 GiB. The empty argument before it is the FRU number
  // that this drive does not have.
  previous_->vandrellReadCachePoolSize = kGiB;
  plain->VandrellAssigned = true;
  gone->VandrellAssigned = false;
  // Turns the first drive into a placeholder, which raises no removal, so one event is left.
  gone->setVendor("*MISSING*");
  events = compare();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].description, echo("agentEventInfRemoveFromWEMPool", {detail(live_, plain), "", "2"}));
}

// A failed drive whose power state changed too: the failure about the
// previous drive as the previous controller saw it, then the power state
// with the previous drive's details.
TEST_F(DriveDetectionTest, FailureWithPowerStateChange) {
  auto [before, after] = addPair(1);
  setState(before, 1);
  setState(after, 2);
  // Set on the previous drive only; the code 404 and the event's FRU field below show that the
  // failure reads the previous drive for both.
  before->setFruNumber("FRU-OLD");
  // The change from 1 to 3 raises the second event, and the text "Powered off" belongs to the live
  // value 3.
  before->pmState = 1;
  after->pmState = 3;
  before->VandrellAssigned = after->VandrellAssigned = true;
  // 2^20 blocks are half a GiB, so the size must appear as "0.5" and not be rounded to a whole
  // number.
  live_->vandrellReadCachePoolSize = kGiB / 2;
  const std::vector<NRMEvent> events = compare();
  ASSERT_EQ(keysOf(events),
            (std::vector<std::string>{"agentEventErrDefunctDriveVandrellPoolRepl", "agentEventInfPMStateChanged"}));
  // Mixes both sides: the drive phrase from the previous drive and controller, the replacement
  // phrase from the live drive, the pool size from the live controller.
  EXPECT_EQ(events[0].description, echo("agentEventErrDefunctDriveVandrellPoolRepl",
                                        {detail(previous_, before), monitor_->getReplacementID(after), "0.5"}));
  EXPECT_EQ(events[0].code, 404);  // the previous drive has a FRU number
  EXPECT_EQ(events[0].fruNumber, "FRU-OLD");
  EXPECT_EQ(events[1].description, echo("agentEventInfPMStateChanged", {detail(live_, before), "Powered off"}));
  EXPECT_EQ(events[1].code, 426);
  EXPECT_EQ(events[1].eventName, "");

  // Outside the pool without a replacement phrase, the action has the
  // drive phrase, the replacement phrase and the pool size.
  before->VandrellAssigned = after->VandrellAssigned = false;
  // Clearing the vendor of the live drive is enough to lose the replacement phrase, even though
  // the previous drive still has "FRU-OLD", because the phrase comes from the live drive.
  after->setVendor("");
  // Makes the power states equal, so the second comparison raises the failure alone. The states
  // still go from 1 to 2, so that failure is found again.
  before->pmState = after->pmState;
  const std::vector<NRMEvent> plain = compare();
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(keyOf(plain[0]), "agentEventErrDefunctDrive");
  EXPECT_EQ(plain[0].recommendedAction, echo("raErrDefunctDrive", {monitor_->getEventID(before), "", "0.5"}));
}

TEST_F(DriveDetectionTest, DedicatedSpareLists) {
  struct Case {
    // Live list first. Order does not matter: {3, 5} and {5, 3} have two equal pairs for two
    // entries, while {3, 5} and {3, 7} have one and count as modified. {3} against {3, 5} is a
    // change although its one entry is matched. An empty live list raises nothing.
    std::vector<int32_t> live, previous;
    bool modified;
  } cases[] = {
      {{3, 5}, {5, 3}, false}, {{3, 5}, {3, 7}, true}, {{3, 3}, {3, 7}, false},  // two equal pairs for a count of two
      {{3}, {3, 5}, true},     {{}, {3}, false},
  };
  for (const Case& c : cases) {
    auto [before, after] = addPair(1);
    // Both sides are hot spares, so no event about making or removing one gets in the way and just
    // the lists decide.
    setState(before, 4);
    setState(after, 4);
    before->assignedTo = c.previous;
    after->assignedTo = c.live;
    const std::vector<NRMEvent> events = compare();
    EXPECT_EQ(keysOf(events),
              c.modified ? std::vector<std::string>{"guiEventInfModifyToHotSpare"} : std::vector<std::string>{});
    clearTrees();
  }
}

// One drive differs at a listed address and one at an address that is not listed, so the keys tell
// whether the address list was used or the full trees were walked.
TEST_F(DriveDetectionTest, TargetedComparison) {
  auto [before, after] = addPair(1);
  after->jbod = true;
  before_.addDrive(previous_, previousChannel_, 2, "S2");  // gone, but not listed
  STORLIB_NS::Addr listed;
  listed.adapterID = 0;
  listed.channelID = 0;
  listed.deviceID = 1;
  addresses_.addAddr(listed);

  // Refresh type 2 without feature 302: the full lists.
  EXPECT_EQ(keysOf(compare(NRM_EVENT_REFRESH_LISTED)),
            (std::vector<std::string>{"agentEventInfDeleteDiskDrive", "agentEventInfJbodCreated"}));
  // With the feature the list is obeyed: drive 1 is compared, and the missing drive 2 goes
  // unreported because its address is not listed.
  setFeature(live_, STORLIB_NS::featAifNotificationGrouping, 1);
  EXPECT_EQ(keysOf(compare(NRM_EVENT_REFRESH_LISTED)), (std::vector<std::string>{"agentEventInfJbodCreated"}));

  // An address of another controller, and one that names nothing.
  addresses_.clear();
  // The channel and device still point at drive 1, whose JBOD change is pending, so an event here
  // would mean that the controller number was ignored.
  listed.adapterID = 3;
  addresses_.addAddr(listed);
  listed.adapterID = 0;
  // Device 9 is in neither tree; the lookup finds nothing on both sides and must be passed over
  // quietly.
  listed.deviceID = 9;
  addresses_.addAddr(listed);
  EXPECT_TRUE(compare(NRM_EVENT_REFRESH_LISTED).empty());
}

TEST_F(DriveDetectionTest, DebugLines) {
  CIM_NS::NRMDebugFlag.store(0xF0F000);
  setFeature(live_, STORLIB_NS::featAifNotificationGrouping, 1);
  STORLIB_NS::Addr nothing;
  nothing.adapterID = 0;
  nothing.channelID = 0;
  // In neither tree, so the targeted comparison logs both the missing previous drive and the
  // missing live drive, yet raises no event.
  nothing.deviceID = 9;
  addresses_.addAddr(nothing);
  EXPECT_TRUE(compare(NRM_EVENT_REFRESH_LISTED).empty());
  // A null controller, here and in the next call, must be logged and survived.
  monitor_->comparePhysicalDrives(*monitor_->eventCollection, nullptr, previous_, addresses_, NRM_EVENT_REFRESH_FULL);
  monitor_->checkPhysicalDrives(*monitor_->eventCollection, nullptr);
  // Device 4 in state 1 gives the "PD: 4) State = 1." line expected below.
  setState(after_.addDrive(live_, liveChannel_, 4, "S4"), 1);
  monitor_->checkPhysicalDrives(*monitor_->eventCollection, live_);
  const std::string log = readFile(root_.log("NRMREZDebug.log"));
  // Each line is looked for anywhere in the log, so their order is not checked. The leading tabs
  // are part of the match.
  for (const char* line : {
           "\tEntering comparePhysicalDrives(&ecIN, ADPT: 0)\n",
           "ERROR: BaseRaidMonitor::comparePhysicalDrives oldPD is NULL while checking for removed PD's!!!\n",
           "ERROR: BaseRaidMonitor::comparePhysicalDrives newPD is NULL while comparing!!!\n",
           "ERROR: BaseRaidMonitor::comparePhysicalDrives adapter is NULL!!!\n",
           "ERROR: BaseRaidMonitor::checkPhysicalDrives adapterIN is NULL!!!\n",
           "\tEntering checkPhysicalDrives(&ecIN, ADPT: 0)\n",
           "\t\tEntering checkPhysicalDrive(&ecIN, PD: 4) State = 1.\n",
       })
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

// The snapshot file's drives against the live drives they were written
// from raise nothing: pool members, JBODs and dedicated spares included.
TEST_F(DriveDetectionTest, StoredDrivesAgainstTheirLiveOriginals) {
  // Each drive below carries a property the comparison looks at. If the file lost one on the way
  // out or back, the live drive would differ from its stored copy and an event would appear.
  live_->vandrellReadCachePoolSize = kGiB;
  HardDrive* pooled = after_.addDrive(live_, liveChannel_, 1, "S1");
  pooled->VandrellAssigned = true;
  HardDrive* jbod = after_.addDrive(live_, liveChannel_, 2, "S2");
  jbod->jbod = true;
  HardDrive* spare = after_.addDrive(live_, liveChannel_, 3, "S3");
  setState(spare, 4);
  // Two entries, so the stored list has to come back with the same count and values to avoid a
  // modified spare event.
  spare->assignedTo = {3, 5};
  HardDrive* failing = after_.addDrive(live_, liveChannel_, 4, "S4");
  failing->pfaSupported = failing->pfaError = true;
  failing->writeCacheEnableSupported = true;
  failing->writeCacheEnable = STORLIB_NS::EnumHardDriveCacheMode(0);
  failing->pmState = 2;

  const std::string file = root_.install("NRMREZConfig.xml");
  CIM_NS::NRMConfigBuilder builder(file);
  builder.build(&after_.system, nullptr);
  ASSERT_TRUE(builder.writeXML());
  // The stored controller takes the place of the previous one. It is read back inside the lambda,
  // so the second call meets the rewritten file.
  const auto compareWithStored = [&]() {
    monitor_->comparePhysicalDrives(*monitor_->eventCollection, live_, readBackController(builder), addresses_,
                                    NRM_EVENT_REFRESH_FULL);
    return keysOf(monitor_->getEvents(0));
  };
  EXPECT_EQ(compareWithStored(), std::vector<std::string>{});

  // An older file does not tell pool membership: joining the pool is not
  // reported against it.
  const std::string text = readFile(file);
  const std::string older = withoutAttribute(text, "VandrellAssigned");
  // Proves that the attribute was in the file and is gone; otherwise the next comparison would
  // just repeat the first one.
  ASSERT_LT(older.size(), text.size());
  writeFile(file, older);
  // If the missing attribute were read as "not in the pool", the pooled drive would be reported as
  // having joined it.
  EXPECT_EQ(compareWithStored(), std::vector<std::string>{});
}

// The other tests use a catalogue made from the row table itself, which cannot lack a key of the
// table. This one checks the same table against the shipped catalogue.
TEST(DriveEventRows, ShippedCatalogueHoldsEveryKey) {
  MonitorRoot root;
  expectShippedCatalogueHolds(CIM_NS::driverows::kAll);
}

}  // namespace
}  // namespace monitortest

namespace monitortest {
namespace {

// A drive pulled from its bay leaves at its address the placeholder the tree
// keeps for what the controller still names there: the drive is reported
// gone, whatever its state was (a failed drive and its placeholder are both
// in state 2). A drive pushed back where the placeholder stood is reported
// added, failed or not.
TEST_F(DriveDetectionTest, APlaceholderAtADrivesAddressIsNoCounterpart) {
  struct Case {
    const char* what;
    // The state of the real drive, on whichever side it stands: the previous tree for a pulled
    // drive, the live tree for one pushed back. The placeholder's state is fixed below.
    int before;
    bool pulled;  // else pushed back
    std::vector<std::string> keys;
  } cases[] = {
      {"a failed drive pulled", 2, true, {"agentEventInfDeleteDiskDrive"}},
      {"a working drive pulled", 1, true, {"agentEventInfDeleteDiskDrive", "agentEventErrDefunctDriveRepl"}},
      {"a failed drive pushed back", 2, false, {"agentEventInfAddDiskDrive", "agentEventErrDefunctDriveRepl"}},
      {"a ready drive pushed back", 0, false, {"agentEventInfAddDiskDrive"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared at the start of each row, since every row puts its pair at the same address.
    clearTrees();
    auto [before, after] = addPair(3);
    HardDrive* placeholder = c.pulled ? after : before;
    placeholder->setVendor("*MISSING*");
    // The same state as a failed drive, so state alone cannot tell the two apart. A working drive
    // pulled goes from 1 to 2 and raises the failure after the removal; a failed one stays at 2
    // and raises the removal alone. Pushed back ready, 2 to 0 must read as added and not as a
    // failed drive replaced.
    setState(placeholder, 2);
    setState(c.pulled ? before : after, c.before);
    EXPECT_EQ(keysOf(compare()), c.keys);
  }
}

}  // namespace
}  // namespace monitortest
