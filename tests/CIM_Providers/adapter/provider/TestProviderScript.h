#pragma once
// What the test provider's plug-ins answer, set by the tests through the
// library's cmpiTestScript(), and what they were asked (the journal).
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct TestProviderScript {
  std::mutex lock;
  // The storage side answers; false makes the framework start fail.
  bool storageStarts = true;
  // Registered-profile instances found at start: 0 none, 1 only SMI-S, 2 both.
  int profilesFound = 2;
  // Instance plug-in.
  uint32_t throwCode = 0;  // thrown by every plug-in operation when not 0
  std::string throwMessage;
  int instanceCount = 3;
  int unsupportedAt = -1;  // this instance carries a reference-array property
  // Method plug-in.
  uint32_t methodReturn = 0;
  bool methodOutArgs = false;
  // The storage side runs an event thread that hands indications to the
  // framework in a loop from its start until it is terminated.
  bool eventThread = false;
  // Milliseconds the event thread waits between indications; 0 only yields.
  std::atomic<int> eventIntervalMs{0};
  std::atomic<int> notified{0};   // indications the event thread handed over
  std::atomic<int> delivered{0};  // of which the framework delivered
  // Calls seen by the plug-ins, one line each.
  std::vector<std::string> journal;

  void note(const std::string& line) {
    std::lock_guard<std::mutex> guard(lock);
    journal.push_back(line);
  }
  std::vector<std::string> takeJournal() {
    std::lock_guard<std::mutex> guard(lock);
    std::vector<std::string> out;
    out.swap(journal);
    return out;
  }
};

extern "C" {
typedef TestProviderScript* (*CmpiTestScriptFn)();
// Hands an indication of the given namespace to the framework's notify, on
// the calling thread; the framework's answer.
typedef bool (*CmpiTestNotifyFn)(const char* nameSpace);
typedef int (*CmpiTestSubscriptionsFn)();
// The framework's delivery flag.
typedef bool (*CmpiTestSubscribedFn)();
// Whether an adapter object is published.
typedef bool (*CmpiTestAdapterPublishedFn)();
// The provider's clock seam: a manual clock, and its milliseconds so far.
typedef void (*CmpiTestUseManualClockFn)();
typedef uint64_t (*CmpiTestClockMsFn)();
// The late-wake clock (LateWakeClock.cpp): installed, held, its sleepers,
// and the late wake that lets them go.
typedef void (*CmpiTestUseLateWakeClockFn)();
typedef void (*CmpiTestHoldClockFn)();
typedef int (*CmpiTestClockSleepersFn)();
typedef void (*CmpiTestWakeLateFn)(uint64_t lateByMs);
}
