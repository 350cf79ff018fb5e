// The event queue between the monitor thread and the event listener: a
// record handed to a full queue waits for the consumer, and only a silent
// consumer or stop makes the queue drop records.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "CIM_Providers/monitor/NRMEventCollection.h"
#include "MonitorTestSupport.h"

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

}  // namespace
}  // namespace monitortest
