// The event queue: its bounds and overload rule, the type-level filter, the
// removal forms and the events log.
#include <gtest/gtest.h>

#include "CIM_Providers/monitor/NRMEventCollection.h"
#include "MonitorTestSupport.h"

namespace monitortest {
namespace {

using CIM_NS::NRMEvent;
using CIM_NS::NRMEventCollection;

// Code and description carry the same number, so a test can tell from either which event it got
// back. The default type 3 passes the level filter in each test that uses it.
NRMEvent numbered(int code, int type = 3) { return NRMEvent(code, type, "event " + std::to_string(code), ""); }

// Adds the codes from up to from + count - 1, oldest first, so the expected order can be read off
// the codes.
void fill(NRMEventCollection& queue, int from, int count) {
  for (int i = from; i < from + count; ++i) {
    NRMEvent event = numbered(i);
    queue.addEvent(event);
  }
}

// Twenty of the 200 events go: codes 0 to 18 vanish and 19 becomes the overload record. That
// record, the 180 events left and the new one make 182.
TEST(NRMEventCollectionTest, AFullQueueWithoutConsumerTurnsTheOldestIntoTheOverloadRecord) {
  MonitorRoot root;
  NRMEventCollection queue("", 200, CIM_NS::EVENT_TYPE_TASK_PROGRESS);
  fill(queue, 0, 200);
  // Nothing has been taken from the queue while the manual clock moves 30 seconds; the next
  // addEvent is the one that triggers the overload.
  root.advanceSeconds(30);
  NRMEvent extra = numbered(1000);
  queue.addEvent(extra);

  ASSERT_EQ(queue.getNumberOfEvents(), 182);
  std::vector<NRMEvent> all = queue.getAllEvents();
  ASSERT_EQ(all.size(), 182u);
  EXPECT_EQ(all[0].code, 200);
  EXPECT_EQ(all[0].type, 2);
  EXPECT_EQ(all[0].description, "NRM Event queue overload. Discarding events.");
  // Index 1 holds code 20 and index 180 holds code 199, so the survivors keep their order between
  // the overload record and the new event.
  for (size_t i = 1; i <= 180; ++i) EXPECT_EQ(all[i].code, static_cast<int>(i) + 19) << i;
  EXPECT_EQ(all[181].code, 1000);
  // getAllEvents hands the events over and leaves the queue empty.
  EXPECT_EQ(queue.getNumberOfEvents(), 0);
}

// The overload record reuses the event with code 19, so that event's source and component show
// through while code and description are replaced.
TEST(NRMEventCollectionTest, OverloadKeepsTheTextsThatResetLeaves) {
  MonitorRoot root;
  // A size of 0 is raised to the minimum of 200, so the loop below fills the queue exactly.
  NRMEventCollection queue("", 0, CIM_NS::EVENT_TYPE_TASK_PROGRESS);
  for (int i = 0; i < 200; ++i) {
    NRMEvent event = numbered(i);
    event.source = "Controller " + std::to_string(i);
    event.component = "Fan";
    queue.addEvent(event);
  }
  root.advanceSeconds(31);
  NRMEvent extra = numbered(1000);
  queue.addEvent(extra);
  const NRMEvent overload = queue.getEvents(1).at(0);
  EXPECT_EQ(overload.code, 200);
  EXPECT_EQ(overload.source, "Controller 19");
  EXPECT_EQ(overload.component, "Fan");
  EXPECT_EQ(overload.eventName, "");
}

TEST(NRMEventCollectionTest, SizeAndLevelRules) {
  MonitorRoot root;
  struct SizeCase {
    int constructed;
    int set;
    int result;
  } sizes[] = {{0, 150, 200}, {199, 200, 200}, {200, 300, 300}, {500, 250, 250}, {250, 250, 250}};
  // Sizes below 200 end up as 200; from there setMaxSize can both grow the queue and shrink it, as
  // 500 to 250 shows.
  for (const SizeCase& c : sizes) {
    NRMEventCollection queue("", c.constructed, CIM_NS::EVENT_TYPE_TASK_PROGRESS);
    queue.setMaxSize(c.set);
    EXPECT_EQ(queue.getMaxSize(), c.result) << c.constructed << " " << c.set;
  }

  NRMEventCollection queue("", 200, CIM_NS::EVENT_TYPE_INFORMATION);
  EXPECT_EQ(queue.getEventTypeLevel(), 5);  // the constructor takes 5 to 7 only
  NRMEventCollection seven("", 200, static_cast<CIM_NS::EnumEventType>(7));
  EXPECT_EQ(seven.getEventTypeLevel(), 7);
  EXPECT_TRUE(queue.setEventTypeLevel(CIM_NS::EVENT_TYPE_INFORMATION));
  // A refused level returns false and leaves the old one in place, which is why the level still
  // reads 3 after both bad values.
  EXPECT_FALSE(queue.setEventTypeLevel(static_cast<CIM_NS::EnumEventType>(8)));
  EXPECT_FALSE(queue.setEventTypeLevel(static_cast<CIM_NS::EnumEventType>(0)));
  EXPECT_EQ(queue.getEventTypeLevel(), 3);
  // At level 3 the types 1, 2 and 3 are kept, and 4, 6 and the largest int are dropped.
  for (int type : {1, 2, 3, 4, 6, 0x7fffffff}) {
    NRMEvent event = numbered(type, type);
    queue.addEvent(event);
  }
  // An event made from text alone doesn't pass level 3 either: the three kept are those from the
  // loop.
  queue.addEvent("text only");
  std::vector<NRMEvent> kept = queue.getAllEvents();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[2].type, 3);
}

TEST(NRMEventCollectionTest, RemovalForms) {
  MonitorRoot root;
  NRMEventCollection queue("", 200, CIM_NS::EVENT_TYPE_TASK_PROGRESS);
  fill(queue, 0, 3);
  // Asking for zero or fewer events takes nothing, and asking for more than there are gives what
  // is there.
  EXPECT_TRUE(queue.getEvents(-1).empty());
  EXPECT_TRUE(queue.getEvents(0).empty());
  EXPECT_EQ(queue.getNumberOfEvents(), 3);
  std::vector<NRMEvent> all = queue.getEvents(5);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].code, 0);
  EXPECT_EQ(all[2].code, 2);
  EXPECT_TRUE(queue.getAllEvents().empty());

  fill(queue, 10, 6);
  queue.flushEvents(-2);
  EXPECT_EQ(queue.getNumberOfEvents(), 6);
  // Codes 10 and 11 go, so the next event taken is 12.
  queue.flushEvents(2);
  EXPECT_EQ(queue.getEvents(1).at(0).code, 12);
  queue.flushEvents(10);
  EXPECT_EQ(queue.getNumberOfEvents(), 0);
  fill(queue, 20, 2);
  // Zero means everything here, unlike getEvents(0), which takes nothing.
  queue.flushEvents(0);
  EXPECT_EQ(queue.getNumberOfEvents(), 0);
}

TEST(NRMEventCollectionTest, EventsLogUnderTheEventBits) {
  MonitorRoot root;
  const std::string path = root.log("NRMREZEvents.log");
  {
    NRMEventCollection queue(path, 200, CIM_NS::EVENT_TYPE_TASK_PROGRESS);
    EXPECT_TRUE(fileExists(path));  // created even while logging is off
    NRMEvent quiet = numbered(1);
    queue.addEvent(quiet);
    EXPECT_EQ(readFile(path), "");

    CIM_NS::NRMDebugFlag.store(0x010000);
    // Type 6 is above the queue's level, yet the event is still logged: the filter guards the
    // queue, not the log. The one event counted below is the earlier quiet one.
    NRMEvent filtered = numbered(7, 6);
    filtered.objectType = CIM_NS::OBJECT_TYPE_LOGICAL_DRIVE;
    filtered.address.adapterID = 0;
    filtered.address.logicalDriveID = 2;
    queue.addEvent(filtered);
    queue.addEvent("note");
    EXPECT_EQ(queue.getNumberOfEvents(), 1);
  }
  // Codes are padded to three digits, and address parts that were not set print as dashes. The
  // quiet event is absent because logging was off when it was added.
  EXPECT_EQ(readFile(path),
            "Sat Dec 12 22:30:24 2026 | INF | LDRV | 007:A00C--S--L002 | event 7\n\n"
            "Sat Dec 12 22:30:24 2026 | --- | UNKN | ---:A--C--S--L--- | note\n\n");
}

TEST(NRMEventCollectionTest, OverloadRecordIsLoggedBeforeTheRecordThatCausedIt) {
  MonitorRoot root;
  const std::string path = root.log("overload.log");
  NRMEventCollection queue(path, 200, CIM_NS::EVENT_TYPE_TASK_PROGRESS);
  fill(queue, 0, 200);
  // Logging is switched on only after the fill, so the log holds just the overload record and the
  // event that caused it.
  CIM_NS::NRMDebugFlag.store(0xF0000);
  root.advanceSeconds(30);
  NRMEvent extra = numbered(999, 1);
  queue.addEvent(extra);
  EXPECT_EQ(readFile(path),
            "Sat Dec 12 22:30:54 2026 | WRN | UNKN | 200:A--C--S--L--- | NRM Event queue overload. Discarding events.\n\n"
            "Sat Dec 12 22:30:54 2026 | ERR | UNKN | 999:A--C--S--L--- | event 999\n\n");
}

}  // namespace
}  // namespace monitortest
