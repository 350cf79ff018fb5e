// The event listener: the alert indication made from a monitor event, one
// pass over a batch (indications, the refresh request, events dropped before
// the first load), the buffer of the newest 49 indications and its delivery,
// and the listener thread on a stepping clock, stopped mid-pass.
// This file's first case needs a process in which no fill has found a
// controller yet, so it comes before the other files of the program.
#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "CIM_Providers/access/events/EventIndication.h"
#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/Subscription.h"
#include "CIM_Providers/monitor/holder/QELRaidEventMonitor.h"
#include "support/GatedClock.h"
#include "tests/CIM_Providers/access/GatewayFixture.h"

namespace accesstest {
namespace {

using SteppingClock = testsupport::GatedClockOf<CIM_NS::ClockSource>;
constexpr unsigned long kUnsetId = 0x7fffffff;

CIM_NS::NRMEvent monitorEvent(int code, int type) {
  CIM_NS::NRMEvent event;
  event.code = code;
  event.type = type;
  event.description = "Event " + std::to_string(code);
  event.source = "Controller 1";
  event.component = "Logical device 2";
  event.recommendedAction = "None";
  event.address = STORLIB_NS::Addr(0, kUnsetId, 2, kUnsetId, kUnsetId, 0x7fffffffffffffffULL, kUnsetId, kUnsetId);
  return event;
}

// A monitor's queue the test fills; getEvents may be held up by the test.
class ScriptedSource : public MonitorEventSource {
 public:
  int getNumberOfEvents() override {
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<int>(queue.size());
  }
  int getEvents(CIM_NS::NRMEvent* out, int n) override {
    std::unique_lock<std::mutex> lock(mutex);
    inside = true;
    changed.notify_all();
    changed.wait(lock, [&] { return !holdUp; });
    int taken = 0;
    for (; taken < n && !queue.empty(); ++taken) {
      out[taken] = queue.front();
      queue.pop_front();
    }
    inside = false;
    return taken;
  }
  std::string configurationText() override { return "<config/>"; }
  std::string smartStatistics() override { return "smart#" + std::to_string(++statisticsReads); }
  bool takeCacheRebuildRequest() override { return std::exchange(rebuildWanted, false); }

  void add(const CIM_NS::NRMEvent& event) {
    std::lock_guard<std::mutex> lock(mutex);
    queue.push_back(event);
  }
  void waitUntilInside() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return inside; });
  }
  void release() {
    std::lock_guard<std::mutex> lock(mutex);
    holdUp = false;
    changed.notify_all();
  }

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<CIM_NS::NRMEvent> queue;
  bool holdUp = false;
  bool inside = false;
  bool rebuildWanted = false;
  int statisticsReads = 0;
};

// Indications the facade delivered to the (one) subscriber.
std::vector<CIMInstance>& delivered() {
  static std::vector<CIMInstance> indications;
  return indications;
}
std::mutex deliveredLock;
bool keep(CIMInstance& indication) {
  std::lock_guard<std::mutex> lock(deliveredLock);
  delivered().push_back(indication);
  return true;
}

uint32_t codeOf(CIMInstance indication) {
  CIMProperty* code = indication.getPropertyByName("eventCode");
  return code != nullptr && !code->uint32Value().m_data.empty() ? code->uint32Value().m_data.front() : ~0u;
}

class EventListenerTest : public GatewayTest {
 protected:
  EventListenerTest() {
    FrameworkFacade::registerForEvent(keep);
    m_subscription = true;
    delivered().clear();
    RezIfEventManager::getInstance()->setQelEventBuffer(false);
  }
  ~EventListenerTest() override {
    m_subscription = false;
    FrameworkFacade::deRegisterForEvent();
  }
  static void load() { ASSERT_EQ(gateway().initialize(true, true, false, false), 0u); }
};

TEST_F(EventListenerTest, EventsTakenBeforeTheFirstLoadAreDroppedForGood) {
  ASSERT_TRUE(QelREZInterface::isNotInitialized()) << "this case must run before any fill finds a controller";
  RezIfEventManager manager;
  ScriptedSource source;
  source.add(monitorEvent(1, 1));
  source.add(monitorEvent(2, 5));
  manager.listenerPass(source);
  EXPECT_TRUE(delivered().empty());
  uPollEvent request;
  EXPECT_NE(manager.popEvent(request), 0u);
  EXPECT_EQ(source.getNumberOfEvents(), 0);
  EXPECT_TRUE(log.has(LogCapture::debug("[rezEventListenerThread] - Found 2 Events")));
}

TEST_F(EventListenerTest, TheIndicationCarriesTheEventInTenProperties) {
  struct tm local = {};
  local.tm_year = 2015 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = 7;
  local.tm_min = 8;
  local.tm_sec = 9;
  local.tm_isdst = -1;
  CIM_NS::NRMEvent event = monitorEvent(41, 2);
  event.time = mktime(&local);
  CIMInstance indication = buildEventIndication(event, "<config/>", "smart");

  EXPECT_EQ(indication.getClassName(), "QEL_EventIndication");
  EXPECT_EQ(indication.getPath().getNameSpace(), "root/kyv/qel/smi_15");
  EXPECT_TRUE(indication.getKeyPropertyList().empty());
  struct Expected {
    const char* name;
    Primitive_DataType type;
    std::string text;
  };
  const Expected expected[] = {
      {"eventTime", PDT_STRING, "03/05/2015 07:08:09"},
      {"eventCode", PDT_UINT32, "41"},
      {"eventType", PDT_UINT32, "2"},
      {"eventDesc", PDT_STRING, "Event 41"},
      {"Source", PDT_STRING, "Controller 1"},
      {"Component", PDT_STRING, "Logical device 2"},
      {"RecommendedAction", PDT_STRING, "None"},
      {"devIdentifier", PDT_STRING, "0_2147483647_2_2147483647_2147483647"},
      {"xmlConfig", PDT_STRING, "<config/>"},
      {"xmlSmartStats", PDT_STRING, "smart"},
  };
  ASSERT_EQ(indication.getPropertyCount(), 10u);
  for (uint32_t i = 0; i < 10; ++i) {
    const CIMProperty property = indication.getProperty(i);
    EXPECT_EQ(property.getName(), expected[i].name);
    EXPECT_EQ(property.getType(), expected[i].type) << expected[i].name;
    EXPECT_FALSE(property.m_isKey);
    const std::string text = property.getType() == PDT_UINT32
                                 ? std::to_string(property.uint32Value().m_data.at(0))
                                 : property.stringValue().m_data.at(0);
    EXPECT_EQ(text, expected[i].text) << expected[i].name;
  }
}

// A monitor's read that raised nothing yet asks for a rebuild of the cache
// (another caller's read came between its reads) queues a whole refresh,
// once.
TEST_F(EventListenerTest, APassDeliversEveryEventButTaskProgressAndQueuesOneRefresh) {
  load();
  struct Case {
    std::vector<int> types;
    bool rebuildWanted;
    size_t indications;
    uint32_t flags;
  };
  const Case cases[] = {{{1, 5, 2}, false, 2, 17}, {{5, 5}, false, 0, 1}, {{3}, false, 1, 16}, {{}, false, 0, 0},
                        {{}, true, 0, 16},         {{5}, true, 0, 17}};
  for (const Case& c : cases) {
    RezIfEventManager manager;
    ScriptedSource source;
    for (size_t i = 0; i < c.types.size(); ++i) source.add(monitorEvent(static_cast<int>(100 + i), c.types[i]));
    source.rebuildWanted = c.rebuildWanted;
    delivered().clear();
    manager.listenerPass(source);
    EXPECT_EQ(delivered().size(), c.indications) << c.flags;
    uPollEvent request;
    EXPECT_EQ(manager.popEvent(request) == 0, c.flags != 0) << c.flags;
    if (c.flags != 0) {
      EXPECT_EQ(request.flags, c.flags);
    }
    EXPECT_NE(manager.popEvent(request), 0u) << "one request per pass";
    manager.listenerPass(source);
    EXPECT_NE(manager.popEvent(request), 0u) << "a rebuild asked for once is queued once";
  }
  // Each indication carries the statistics fetched for it.
  ScriptedSource source;
  source.add(monitorEvent(1, 1));
  source.add(monitorEvent(2, 1));
  delivered().clear();
  RezIfEventManager manager;
  manager.listenerPass(source);
  ASSERT_EQ(delivered().size(), 2u);
  EXPECT_EQ(firstString(*delivered()[1].getPropertyByName("xmlSmartStats")), "smart#2");
}

TEST_F(EventListenerTest, FiveThousandEventsBetweenTwoPassesGiveFiveThousandIndicationsInOrder) {
  load();
  RezIfEventManager manager;
  ScriptedSource source;
  for (int code = 0; code < 5000; ++code) source.add(monitorEvent(code, 1));
  manager.listenerPass(source);
  ASSERT_EQ(delivered().size(), 5000u);
  for (uint32_t code = 0; code < 5000; ++code) ASSERT_EQ(codeOf(delivered()[code]), code);
}

// While buffering is on, the indications no subscriber took are kept (the
// newest 49) and sent when a client has read the job view; one that a
// subscriber took is not kept, so it never reaches it twice.
TEST_F(EventListenerTest, TheNewest49NobodyTookAreKeptAndDeliveredWhenBufferingEnds) {
  load();
  RezIfEventManager manager;
  manager.setQelEventBuffer(true);
  ScriptedSource source;
  source.add(monitorEvent(100, 1));
  manager.listenerPass(source);
  EXPECT_EQ(delivered().size(), 1u);
  EXPECT_EQ(manager.accumulatedCount(), 0u);

  m_subscription = false;
  for (int code = 1; code <= 50; ++code) source.add(monitorEvent(code, 1));
  manager.listenerPass(source);
  EXPECT_EQ(manager.accumulatedCount(), kAccumulatedIndications);
  EXPECT_FALSE(manager.isAccumulatedEventsReadyForDelivery());

  // The job view was read: the next pass delivers the kept ones, oldest
  // first, and empties the buffer even when no delivery succeeds.
  manager.setQelEventBuffer(false);
  log.reset();
  manager.listenerPass(source);
  EXPECT_TRUE(log.has(LogCapture::debug("About to deliver 49 accumulated events")));
  EXPECT_TRUE(log.has(LogCapture::debug(
      "Failed to deliver event# 1 with EventCode: 2 from accumulated events to Agent")));
  EXPECT_EQ(manager.accumulatedCount(), 0u);

  manager.setQelEventBuffer(true);
  for (int code = 1; code <= 3; ++code) source.add(monitorEvent(code, 1));
  manager.listenerPass(source);
  manager.setQelEventBuffer(false);
  m_subscription = true;
  delivered().clear();
  manager.listenerPass(source);
  ASSERT_EQ(delivered().size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(codeOf(delivered()[i]), i + 1);
}

// The listener passes once a second on the stepping clock; terminate while
// the listener is inside a pass (holding up the event fetch) and the
// processor runs waits for both and then frees the library.
TEST_F(EventListenerTest, TerminateWaitsForTheListenerPassAndTheProcessor) {
  load();
  SteppingClock clock;
  CIM_NS::setSystemClock(&clock);
  auto source = std::make_shared<ScriptedSource>();
  RezIfEventManager& manager = *RezIfEventManager::getInstance();
  ASSERT_TRUE(manager.initEventProcessThread());
  CIM_NS::continueThread = true;
  ASSERT_TRUE(manager.startEventListener([source] {
    struct Forwarding : MonitorEventSource {
      explicit Forwarding(std::shared_ptr<ScriptedSource> to) : to(std::move(to)) {}
      int getNumberOfEvents() override { return to->getNumberOfEvents(); }
      int getEvents(CIM_NS::NRMEvent* out, int n) override { return to->getEvents(out, n); }
      std::string configurationText() override { return to->configurationText(); }
      std::string smartStatistics() override { return to->smartStatistics(); }
      std::shared_ptr<ScriptedSource> to;
    };
    return std::unique_ptr<MonitorEventSource>(new Forwarding(source));
  }));
  clock.waitForSleeper();
  source->add(monitorEvent(7, 1));
  clock.advanceAndSettle(1000);
  {
    std::lock_guard<std::mutex> lock(deliveredLock);
    ASSERT_EQ(delivered().size(), 1u);
    EXPECT_EQ(codeOf(delivered()[0]), 7u);
  }
  // Ten more passes without events deliver nothing more.
  for (int pass = 0; pass < 10; ++pass) clock.advanceAndSettle(1000);
  {
    std::lock_guard<std::mutex> lock(deliveredLock);
    EXPECT_EQ(delivered().size(), 1u);
  }

  {
    std::lock_guard<std::mutex> lock(source->mutex);
    source->holdUp = true;
  }
  source->add(monitorEvent(8, 1));
  clock.open();
  source->waitUntilInside();
  std::atomic<bool> stopped{false};
  std::thread stopper([&] {
    gateway().terminate();
    stopped = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(stopped.load());
  EXPECT_NE(gateway().library(), nullptr);
  source->release();
  stopper.join();
  EXPECT_TRUE(stopped.load());
  EXPECT_FALSE(manager.listenerRunning());
  EXPECT_FALSE(manager.processorRunning());
  EXPECT_EQ(gateway().library(), nullptr);
  CIM_NS::setSystemClock(nullptr);
}

}  // namespace
}  // namespace accesstest
