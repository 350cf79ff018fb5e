// The test build's clock (ProviderTestClock.h) and the calls a test makes on it.
#include "tests/CIM_Providers/kalvorin/provider/ProviderTestClock.h"

#include <new>

namespace {

using kalvorintest::ProviderTestClock;

// Never destroyed, as the real clock: the provider's threads may still sleep
// on it while the process ends.
ProviderTestClock& testClock() {
  alignas(ProviderTestClock) static unsigned char storage[sizeof(ProviderTestClock)];
  static ProviderTestClock* const clock = new (storage) ProviderTestClock();
  return *clock;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void kalvorinTestUseManualClock() {
  CIM_NS::setSystemClock(&testClock());
}

extern "C" __attribute__((visibility("default"))) bool kalvorinTestHoldClock(int sleepers) {
  return testClock().hold(sleepers);
}

extern "C" __attribute__((visibility("default"))) bool kalvorinTestStepClock(uint64_t ms) {
  return testClock().step(ms);
}

extern "C" __attribute__((visibility("default"))) void kalvorinTestReleaseClock() { testClock().release(false); }

extern "C" __attribute__((visibility("default"))) void kalvorinTestReleaseClockInDueOrder() {
  testClock().release(true);
}
