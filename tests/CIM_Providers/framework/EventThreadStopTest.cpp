// The bounded join of an event thread that the object manager holds inside
// an indication delivery.
#include "CIM_Providers/framework/EventThreadStop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/Subscription.h"
#include "CIM_Providers/framework/values/CIMInstance.h"
#include "tests/CIM_Providers/framework/TestClock.h"

namespace cimtest {
namespace {

using namespace CIM_NS::fwf;

std::atomic<bool> releaseDelivery{false};
std::atomic<bool> insideDelivery{false};

// The object manager holding the delivery until the test lets it go.
bool heldDelivery(CIMInstance&) {
  insideDelivery = true;
  while (!releaseDelivery.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

// An event thread that delivers one indication, its clock reads ahead of
// the stopping thread's.
void* deliverAhead(void* clock) {
  static_cast<ThreadAheadClock*>(clock)->putCallerAhead();
  FrameworkFacade::notify(CIMInstance("QEL_AlertIndication"));
  return nullptr;
}

// A delivery stamped after the stop read the clock (it began just then) has
// just begun: the join waits the held-delivery bound before it leaves the
// thread, rather than leaving it at once as held for ages.
TEST(EventThreadStop, ADeliveryStampedAfterTheStopReadTheClockHasJustBegun) {
  ThreadAheadClock clock(50);
  m_subscription = true;
  releaseDelivery = false;
  insideDelivery = false;
  ASSERT_TRUE(FrameworkFacade::registerForEvent(heldDelivery));
  KyvThreadHandle thread = KyvThreadCreate(deliverAhead, &clock);
  ASSERT_NE(thread, nullptr);
  while (!insideDelivery.load()) std::this_thread::yield();
  const uint64_t before = clock.behindMs();
  EXPECT_FALSE(joinEventThread(thread, "test event"));
  EXPECT_GE(clock.behindMs() - before, kHeldDeliveryWaitMs);
  releaseDelivery = true;
  KyvWaitForThreadTerminate(thread);
  FrameworkFacade::deRegisterForEvent();
  m_subscription = false;
}

}  // namespace
}  // namespace cimtest
