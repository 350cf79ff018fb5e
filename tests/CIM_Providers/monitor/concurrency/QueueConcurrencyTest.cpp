// The event queue between the monitor thread and the event listener: a
// record handed to a full queue waits for the consumer, and only a silent
// consumer or stop makes the queue drop records.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "CIM_Providers/monitor/NRMEventCollection.h"
#include "MonitorTestSupport.h"
#include "tests/CIM_Providers/kalvorin/provider/ProviderTestClock.h"
#include "tests/support/ProgressWait.h"

namespace monitortest {
namespace {

using CIM_NS::NRMEvent;
using CIM_NS::NRMEventCollection;

constexpr auto kSettle = std::chrono::milliseconds(50);

void addNumbered(NRMEventCollection& queue, int code) {
  NRMEvent event(code, 3, "event", "");
  queue.addEvent(event);
}

void fill(NRMEventCollection& queue, int count) {
  for (int i = 0; i < count; ++i) addNumbered(queue, i);
}

TEST(QueueConcurrency, TenThousandRecordsArriveOnceAndInOrder) {
  MonitorRoot root;
  NRMEventCollection queue("", 200, CIM_NS::EVENT_TYPE_TASK_PROGRESS);
  constexpr int kRecords = 10000;
  std::vector<int> received;
  std::thread consumer([&] {
    while (received.size() < static_cast<size_t>(kRecords)) {
      CIM_NS::clockSleepMs(1000);  // one second on the test clock
      for (const NRMEvent& event : queue.getAllEvents()) received.push_back(event.code);
      std::this_thread::yield();
    }
  });
  for (int i = 0; i < kRecords; ++i) addNumbered(queue, i);
  consumer.join();
  ASSERT_EQ(received.size(), static_cast<size_t>(kRecords));
  for (int i = 0; i < kRecords; ++i) ASSERT_EQ(received[static_cast<size_t>(i)], i);
}

TEST(QueueConcurrency, AFullQueueWaitsForTheConsumerThenDropsAfterThirtySilentSeconds) {
  MonitorRoot root;
  NRMEventCollection queue("", 200, CIM_NS::EVENT_TYPE_TASK_PROGRESS);
  fill(queue, 200);

  std::atomic<bool> added{false};
  std::thread producer([&] {
    addNumbered(queue, 500);
    added = true;
  });
  std::this_thread::sleep_for(kSettle);
  EXPECT_FALSE(added);  // waits while the consumer may still come
  EXPECT_EQ(queue.getEvents(1).at(0).code, 0);
  producer.join();
  EXPECT_EQ(queue.getNumberOfEvents(), 200);

  added = false;
  std::thread second([&] {
    addNumbered(queue, 501);
    added = true;
  });
  root.advanceSeconds(29);
  std::this_thread::sleep_for(kSettle);
  EXPECT_FALSE(added);
  root.advanceSeconds(1);  // 30 s without the consumer asking
  second.join();
  std::vector<NRMEvent> all = queue.getAllEvents();
  ASSERT_EQ(all.size(), 182u);
  EXPECT_EQ(all.front().code, 200);
  EXPECT_EQ(all.back().code, 501);
}

TEST(QueueConcurrency, StopEndsTheWaitOfAProducer) {
  MonitorRoot root;
  NRMEventCollection queue("", 200, CIM_NS::EVENT_TYPE_TASK_PROGRESS);
  fill(queue, 200);
  std::thread producer([&] { addNumbered(queue, 777); });
  std::this_thread::sleep_for(kSettle);
  queue.stop();
  producer.join();
  std::vector<NRMEvent> all = queue.getAllEvents();
  ASSERT_EQ(all.size(), 182u);
  EXPECT_EQ(all.front().code, 200);
  EXPECT_EQ(all.back().code, 777);
}

// The provider's event listener and monitor on the RAID provider's test
// clock, held: the producer facing a full queue lets the consumer asleep on
// the clock run instead of retrying for ever, also when another thread's
// sleep is due first; every record arrives once, in order, none dropped,
// and both threads settle asleep on the clock again.
TEST(QueueConcurrency, AFullQueueOnAHeldClockLetsTheConsumerAsleepOnItDrainIt) {
  constexpr int kRecords = 450;
  for (const uint64_t otherSleepMs : {uint64_t{0}, uint64_t{100}}) {
    SCOPED_TRACE("another thread sleeping " + std::to_string(otherSleepMs) + " ms at a time");
    MonitorRoot root;
    kalvorintest::ProviderTestClock clock;
    CIM_NS::setSystemClock(&clock);
    NRMEventCollection queue("", 200, CIM_NS::EVENT_TYPE_TASK_PROGRESS);
    std::atomic<bool> done{false};
    std::atomic<int> added{0};
    std::vector<int> received;
    const auto sleepUntilDone = [&](uint64_t ms) {
      while (!done) clock.sleepMs(ms);
    };
    std::thread consumer([&] {
      while (!done) {
        clock.sleepMs(1000);
        for (const NRMEvent& event : queue.getAllEvents()) received.push_back(event.code);
      }
    });
    std::optional<std::thread> other;
    if (otherSleepMs != 0) other.emplace([&] { sleepUntilDone(otherSleepMs); });
    const int sleepers = otherSleepMs != 0 ? 2 : 1;
    ASSERT_TRUE(clock.hold(sleepers));
    std::thread producer([&] {
      for (int i = 0; i < kRecords; ++i, ++added) addNumbered(queue, i);
      sleepUntilDone(5000);
    });
    const ::testing::AssertionResult drained =
        testsupport::waitForProgress({std::to_string(kRecords) + " records queued", "records the producer queued"},
                                     [&] { return added == kRecords; }, [&] { return added.load(); });
    const bool settled = drained && clock.hold(sleepers + 1);
    // A producer still waiting ends its wait at stop.
    done = true;
    queue.stop();
    clock.release(false);
    for (std::thread* thread : {&producer, &consumer, other ? &*other : nullptr})
      if (thread != nullptr) thread->join();
    EXPECT_TRUE(drained);
    EXPECT_TRUE(settled);
    for (const NRMEvent& event : queue.getAllEvents()) received.push_back(event.code);
    ASSERT_EQ(received.size(), static_cast<size_t>(kRecords));
    for (int i = 0; i < kRecords; ++i) ASSERT_EQ(received[static_cast<size_t>(i)], i);
    CIM_NS::setSystemClock(&root.clock());
  }
}

}  // namespace
}  // namespace monitortest
