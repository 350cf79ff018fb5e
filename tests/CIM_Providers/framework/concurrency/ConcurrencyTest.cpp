// The framework's singletons and indication hand-off under concurrent use.
#include <atomic>
#include <thread>

#include "tests/CIM_Providers/framework/FrameworkTestSupport.h"

using namespace fwtest;

namespace {

constexpr int kThreads = 8;

// Starts `count` threads that run `body` together once all are ready.
template <typename Body>
void runTogether(int count, Body body) {
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i) {
    threads.emplace_back([&, i] {
      ++ready;
      while (ready.load() < count) std::this_thread::yield();
      body(i);
    });
  }
  for (std::thread& t : threads) t.join();
}

std::atomic<int> g_delivered{0};
bool countDelivery(CIMInstance&) {
  ++g_delivered;
  return true;
}

// A delivery that the object manager holds until released.
std::atomic<bool> g_heldInside{false};
std::atomic<bool> g_heldRelease{false};
bool holdDelivery(CIMInstance&) {
  g_heldInside = true;
  while (!g_heldRelease.load()) std::this_thread::yield();
  return true;
}

class Concurrency : public FrameworkTest {};

// An instance plug-in with one object, for concurrent reads.
struct OneObject : TestInstancePlugin {
  void getRepositoryObjects(CIMObjectPath&, std::vector<CIMInstance>& objects) override {
    objects.emplace_back("Raw");
  }
};


TEST_F(Concurrency, FirstCallsFromManyThreadsShareOneFacadeAndRegistry) {
  for (int round = 0; round < 3; ++round) {
    std::vector<FrameworkFacade*> facades(kThreads);
    std::vector<PluginsManager*> registries(kThreads);
    runTogether(kThreads, [&](int i) {
      facades[i] = FrameworkFacade::getInstance();
      registries[i] = PluginsManager::getInstance();
    });
    for (int i = 0; i < kThreads; ++i) {
      ASSERT_NE(facades[i], nullptr);
      EXPECT_EQ(facades[i], facades[0]);
      EXPECT_EQ(registries[i], registries[0]);
    }
    delete facades[0];  // destroys the registry too
  }
}

TEST_F(Concurrency, RequestsReadTheRegistryWithoutLocks) {
  PluginRegistrationTable::setFactory("qel_storagevolume", createPlugin<OneObject>);
  FrameworkFacade& facade = startFacade();
  std::atomic<int> answers{0};
  runTogether(kThreads, [&](int i) {
    for (int n = 0; n < 50; ++n) {
      CIMObjectPath path("h", "ns", i % 2 ? "QEL_StorageVolume" : "qel_storagevolume", {});
      std::vector<CIMInstance> out;
      facade.enumerateInstances(path, out);
      answers += static_cast<int>(out.size());
    }
  });
  EXPECT_EQ(answers.load(), kThreads * 50);
}

TEST_F(Concurrency, NotifyDuringTeardownNeverDeliversAfterDeregistration) {
  startFacade();
  g_delivered = 0;
  FrameworkFacade::registerForEvent(countDelivery);
  m_subscription = true;
  std::atomic<bool> stop{false};
  std::atomic<bool> tornDown{false};
  std::atomic<int> lateDeliveries{0};
  std::vector<std::thread> notifiers;
  for (int i = 0; i < 4; ++i) {
    notifiers.emplace_back([&] {
      while (!stop.load()) {
        bool afterTeardown = tornDown.load();
        bool delivered = FrameworkFacade::notify(CIMInstance("CIM_InstModification"));
        if (afterTeardown && delivered) ++lateDeliveries;
      }
    });
  }
  std::thread subscriptions([&] {
    for (int n = 0; n < 200 && !stop.load(); ++n) m_subscription = n % 2 == 0;
    m_subscription = true;
  });
  while (g_delivered.load() == 0) std::this_thread::yield();
  subscriptions.join();
  // The CMPI entry layer's teardown: callback first, then the facade.
  FrameworkFacade::deRegisterForEvent();
  delete FrameworkFacade::getInstance();
  tornDown = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  stop = true;
  for (std::thread& t : notifiers) t.join();
  EXPECT_EQ(lateDeliveries.load(), 0);
  EXPECT_GT(g_delivered.load(), 0);
}

// The teardown while the object manager holds a delivery: it stops waiting
// after the bound (a manual clock runs it out at once), no delivery enters
// the removed callback, and the held one still leaves through the slot.
TEST_F(Concurrency, DeregistrationStopsWaitingForAHeldDelivery) {
  cimtest::PinnedClock clock(1700000000);
  g_heldInside = false;
  g_heldRelease = false;
  FrameworkFacade::registerForEvent(holdDelivery);
  m_subscription = true;
  std::thread held([] { FrameworkFacade::notify(CIMInstance("CIM_InstModification")); });
  while (!g_heldInside.load()) std::this_thread::yield();
  const uint64_t before = clock.clock().monotonicMs();
  EXPECT_FALSE(FrameworkFacade::deRegisterForEvent());
  EXPECT_GE(clock.clock().monotonicMs() - before, FrameworkFacade::kDeliveryDrainSeconds * 1000u);
  EXPECT_FALSE(FrameworkFacade::notify(CIMInstance("CIM_InstModification")));
  g_heldRelease = true;
  held.join();
  // Nothing inside any more: the next teardown ends at once.
  const uint64_t drained = clock.clock().monotonicMs();
  EXPECT_TRUE(FrameworkFacade::deRegisterForEvent());
  EXPECT_EQ(clock.clock().monotonicMs(), drained);
}

}  // namespace
