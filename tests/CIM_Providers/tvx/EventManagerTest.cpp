// Driver events and policy-engine changes as indications, polled on a clock
// whose sleeps wait for the test.
#include <algorithm>
#include <atomic>
#include <thread>

#include "CIM_Providers/tvx/TvxTestSupport.h"
#include "CIM_Providers/tvx/events/QuvexEventManager.h"
#include "CIM_Providers/tvx/interface/TVXInterface.h"
#include "tests/support/ProgressWait.h"

using namespace tvxtest;

namespace {

std::string stringOf(CIMInstance& instance, const char* name) {
  CIMProperty* p = instance.getPropertyByName(name);
  return p == nullptr || p->stringValue().m_data.empty() ? "?" : p->stringValue().m_data.front();
}
unsigned int numberOf(CIMInstance& instance, const char* name) {
  CIMProperty* p = instance.getPropertyByName(name);
  return p == nullptr || p->uint32Value().m_data.empty() ? 0xFFFFFFFFu : p->uint32Value().m_data.front();
}

class TvxEvents : public TvxGatedTest {
 protected:
  void SetUp() override {
    TvxGatedTest::SetUp();
    seed(kSeededDriverWithInternalPool);
  }
  void start() { ASSERT_EQ(TVXInterface::getInstance()->initialize(true, false), 0u); }
  // One poll: the 5 s sleep ends, the poll runs, the thread sleeps again.
  void poll() { clock_.advanceAndSettle(5000); }
};

TEST_F(TvxEvents, DriverEventsBecomeIndications) {
  TvxLog log;
  IndicationCatcher catcher;
  catcher.subscribe(true);
  writeDescriptions("20A=Pool {0} level changed to {1}\n");
  setPolicyEngine(false);
  start();
  ASSERT_EQ(jovsim_push_event(1700000000, 0x20A, "level of [Pool1] now [3]", 7, 9, 0), 0);
  ASSERT_EQ(jovsim_push_event(1700000061, 0x1A3, "driver says [x]", 1, 2, 0), 0);
  ASSERT_EQ(jovsim_push_event(1700000000, 0x201, "[p][3][2097152][16]", 1, 2, 0), 0);  // internal pool
  poll();
  auto got = catcher.received();
  ASSERT_EQ(got.size(), 2u);
  CIMInstance& first = got[0];
  EXPECT_EQ(first.getClassName(), "TVX_CIMIndication");
  EXPECT_EQ(first.getPath().getNameSpace(), "root/PG_InterOp");
  EXPECT_EQ(stringOf(first, "eventTime"), "11/14/2023 22:13:20");
  EXPECT_EQ(numberOf(first, "eventCode"), 20u);  // "20A" read as a decimal number
  EXPECT_EQ(numberOf(first, "eventType"), 3u);
  EXPECT_EQ(stringOf(first, "eventDesc"), "Pool Pool1 level changed to 1");
  EXPECT_EQ(numberOf(first, "Id"), 7u);
  EXPECT_EQ(numberOf(first, "ActionId"), 9u);
  std::vector<std::string> names;
  for (const CIMProperty& p : first.getPropertyList()) names.push_back(p.getName() + (p.m_isKey ? "*" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"eventTime*", "eventCode", "eventType", "eventDesc*", "Id", "ActionId"}));
  EXPECT_EQ(numberOf(got[1], "eventCode"), 1u);  // "1A3"
  EXPECT_EQ(stringOf(got[1], "eventDesc"), "driver says [x]");
  EXPECT_EQ(stringOf(got[1], "eventTime"), "11/14/2023 22:14:21");
  EXPECT_TRUE(log.has("Going with event description from driver"));
  EXPECT_TRUE(log.has("QuvexEventManager::pollForEvent() - Ignoring internal pool related event "));
}

TEST_F(TvxEvents, PolicyEngineChangesAreReportedOnce) {
  IndicationCatcher catcher;
  catcher.subscribe(true);
  setPolicyEngine(false);
  start();
  poll();  // no change yet: the state at start is not reported
  EXPECT_TRUE(catcher.received().empty());
  setPolicyEngine(true);
  poll();
  poll();  // still running: nothing more
  setPolicyEngine(false);
  poll();
  auto got = catcher.received();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(numberOf(got[0], "eventCode"), 701u);
  EXPECT_EQ(numberOf(got[0], "eventType"), 3u);
  EXPECT_EQ(stringOf(got[0], "eventDesc"), "vandrell Plus - Policy Engine Service has started running");
  EXPECT_EQ(numberOf(got[1], "eventCode"), 702u);
  EXPECT_EQ(numberOf(got[1], "eventType"), 1u);
  EXPECT_EQ(stringOf(got[1], "eventDesc"), "vandrell Plus - Policy Engine Service has stopped");
}

TEST_F(TvxEvents, NoSubscriberNothingDelivered) {
  TvxLog log;
  IndicationCatcher catcher;
  setPolicyEngine(false);
  start();
  ASSERT_EQ(jovsim_push_event(1700000000, 0x30, "[a]", 1, 1, 0), 0);
  poll();
  EXPECT_TRUE(catcher.received().empty());
  EXPECT_TRUE(log.has("Failed To Deliver Indication of classname = TVX_CIMIndication"));
}

TEST_F(TvxEvents, TerminateEndsTheThreadAtItsWakeUp) {
  TvxLog log;
  start();
  poll();
  clock_.open();
  EXPECT_TRUE(QuvexEventManager::getInstance()->terminateEventListener());
  EXPECT_TRUE(log.has("CancelSynchronousIo Failed for listner thread"));
  // Without a thread it returns at once, with the same line.
  EXPECT_TRUE(QuvexEventManager::getInstance()->terminateEventListener());
  EXPECT_EQ(log.count("CancelSynchronousIo Failed for listner thread"), 2u);
  // A listener started again runs.
  IndicationCatcher catcher;
  catcher.subscribe(true);
  ASSERT_EQ(jovsim_push_event(1700000000, 0x30, "[a]", 1, 1, 0), 0);
  clock_.shut();
  ASSERT_TRUE(QuvexEventManager::getInstance()->initEventListener());
  poll();
  EXPECT_EQ(catcher.received().size(), 1u);
}

// The stop wakes the poller from its 5-second sleep: the teardown (and with
// it the object manager's stop of the provider process) waits for the
// thread. The test gives the clock time in steps, each once the poller is
// asleep again, until the stop has returned.
TEST_F(TvxEvents, TerminateEndsThePollersSleepWithoutWaitingItOut) {
  start();
  poll();
  std::atomic<bool> stopped{false};
  std::thread stopper([&] {
    QuvexEventManager::getInstance()->terminateEventListener();
    stopped.store(true);
  });
  uint64_t given = 0;
  while (!stopped.load() && given < 10000) {
    ASSERT_TRUE(testsupport::waitForProgress(
        {"the stop, or the poller asleep again", "whether the stop has returned"},
        [&] { return stopped.load() || clock_.asleepUntilLater(); },
        [&] { return stopped.load(); }));
    if (stopped.load()) break;
    clock_.advance(100);
    given += 100;
  }
  stopper.join();
  EXPECT_LT(given, 5000u);
}

}  // namespace
