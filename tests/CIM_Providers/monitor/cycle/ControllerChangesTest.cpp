// Changes made on a simulated controller through the library, as a client
// makes them, reach the monitor's queue in the next comparing pass as one
// record, and the passes after it stay quiet.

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

}  // namespace
}  // namespace monitortest
