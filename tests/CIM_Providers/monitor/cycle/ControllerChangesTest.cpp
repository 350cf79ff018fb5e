// Changes made on a simulated controller through the library, as a client
// makes them, reach the monitor's queue in the next comparing pass as one
// record, and the passes after it stay quiet.

#include <string>
#include <vector>

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "tests/CIM_Providers/monitor/cycle/LibraryChanges.h"
#include "tests/CIM_Providers/monitor/cycle/PollCycleFixture.h"

namespace monitortest {
namespace {

using CIM_NS::NRMEvent;

class ControllerChangesTest : public PollCycleTest {
 protected:
  ControllerChangesTest() : PollCycleTest(STORLIB_NS::rezsim::SimScenario::arrayDrives()) {}

  // Ten quiet passes: no record at all.
  void expectQuietPasses() {
    for (int pass = 0; pass < 10; ++pass) {
      comparePass();
      const std::vector<NRMEvent> events = takeEvents();
      ASSERT_TRUE(events.empty()) << "pass " << pass << ": " << events[0].code << " " << events[0].description;
    }
  }
  static std::vector<int> codesOf(const std::vector<NRMEvent>& events) {
    std::vector<int> codes;
    for (const NRMEvent& event : events) codes.push_back(event.code);
    return codes;
  }
};

TEST_F(ControllerChangesTest, ALogicalDriveCreatedAndDeletedGivesOneRecordEach) {
  startMonitor();
  comparePass();  // the first read after start
  takeEvents();
  expectQuietPasses();

  ASSERT_EQ(createMirror(*library_).getReturn(), 0);
  comparePass();
  std::vector<NRMEvent> events = takeEvents();
  ASSERT_EQ(codesOf(events), std::vector<int>{346}) << (events.empty() ? "" : events.back().description);
  expectQuietPasses();

  ASSERT_EQ(deleteLogicalDrive(*library_, events[0].address.logicalDriveID).getReturn(), 0);
  comparePass();
  events = takeEvents();
  EXPECT_EQ(codesOf(events), std::vector<int>{347});
  expectQuietPasses();
}

// Each change is reported alike whether or not another caller of the
// library (a method routine checking the drives it names) read the
// configuration again between the change and the pass: the library's
// current tree then already holds the change, and the pass compares its
// fresh read with the monitor's own last one, not with that tree.
TEST_F(ControllerChangesTest, EachChangeIsReportedAlsoWhenAnotherCallerReadTheConfigurationSince) {
  STORLIB_NS::rezsim::ControllerSimulator& simulator = sim_.simulator();
  startMonitor();
  // Past the start's second, so that only the changes call for a re-read.
  monitor_->startTime = CIM_NS::clockNow() - 5;
  comparePass();
  takeEvents();
  std::vector<std::string> rounds;
  for (const bool readSince : {false, true}) {
    std::string reported;
    const auto passAfter = [&](const char* change) {
      if (readSince) {
        EXPECT_EQ(library_->getSystemConfig().getReturn(), 0);
      }
      comparePass();
      const std::vector<NRMEvent> events = takeEvents();
      reported += std::string(change) + ":";
      for (int code : codesOf(events)) reported += " " + std::to_string(code);
      reported += "; ";
      return events;
    };
    ASSERT_TRUE(simulator.removeDrive(0, 0, 3));
    passAfter("pulled");
    ASSERT_TRUE(simulator.returnDrive(0, 0, 3));
    passAfter("pushed back");
    ASSERT_EQ(createMirror(*library_).getReturn(), 0);
    const std::vector<NRMEvent> created = passAfter("created");
    ASSERT_EQ(codesOf(created), std::vector<int>{346});
    ASSERT_EQ(deleteLogicalDrive(*library_, created[0].address.logicalDriveID).getReturn(), 0);
    passAfter("deleted");
    rounds.push_back(reported);
  }
  EXPECT_EQ(rounds[1], rounds[0]);
}

// A drive pushed back and pulled again between two passes is no change to
// the monitor: its last read and its fresh one both lack it. When another
// caller (a method's read-back, after which the provider rebuilds its cache)
// read the configuration while the drive was back, the cache shows the
// drive: the pass then asks for a rebuild of the cache, once; without such
// a read it asks for none.
TEST_F(ControllerChangesTest, ADriveBackAndGoneAgainAsksForACacheRebuildOnlyAfterAnotherCallersRead) {
  STORLIB_NS::rezsim::ControllerSimulator& simulator = sim_.simulator();
  startMonitor();
  monitor_->startTime = CIM_NS::clockNow() - 5;
  comparePass();
  takeEvents();
  ASSERT_TRUE(simulator.removeDrive(0, 0, 3));
  comparePass();
  takeEvents();
  EXPECT_FALSE(monitor_->takeCacheRebuildRequest()) << "the monitor's own reads only";
  for (const bool readWhileBack : {false, true}) {
    ASSERT_TRUE(simulator.returnDrive(0, 0, 3));
    if (readWhileBack) {
      EXPECT_EQ(library_->getSystemConfig().getReturn(), 0);
    }
    ASSERT_TRUE(simulator.removeDrive(0, 0, 3));
    comparePass();
    EXPECT_EQ(codesOf(takeEvents()), std::vector<int>{}) << readWhileBack;
    EXPECT_EQ(monitor_->takeCacheRebuildRequest(), readWhileBack);
    EXPECT_FALSE(monitor_->takeCacheRebuildRequest()) << "asked once";
  }
}

}  // namespace
}  // namespace monitortest
