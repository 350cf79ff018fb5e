#include "CIM_Providers/framework/EventThreadStop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>

#include "CIM_Providers/framework/FrameworkFacade.h"
#include "RaidLib/Util/SystemClock.h"

CIM_FWF_NAMESPACE_BEGIN

namespace {

constexpr uint64_t kLookMs = 10;

// The handles of the threads left to the process's end: they stay, as the
// threads do.
constexpr size_t kLeftThreads = 8;
std::atomic<KyvThreadHandle> leftThreads[kLeftThreads];

void keepLeft(KyvThreadHandle thread) {
  for (std::atomic<KyvThreadHandle>& slot : leftThreads) {
    KyvThreadHandle empty = nullptr;
    if (slot.compare_exchange_strong(empty, thread)) return;
  }
}

// The identifier as the module log's lines write it.
unsigned logId(uint64_t thread) { return static_cast<unsigned>(thread & 0xFFFFFFFFu); }

}  // namespace

bool joinEventThread(KyvThreadHandle thread, const char* name) {
  if (thread == nullptr) return true;
  const uint64_t id = KyvThreadIdOf(thread);
  const uint64_t stopAt = clockMonotonicMs();
  const auto stopAtReal = std::chrono::steady_clock::now();
  bool told = false;
  for (;;) {
    if (KyvTryJoinThread(thread) == KYV_SUCCESS) return true;
    const uint64_t now = clockMonotonicMs();
    const uint64_t deliveringSince = FrameworkFacade::deliveringSinceMs(id);
    // The delivery may have begun after `now` was read: it has just begun.
    if (deliveringSince != 0 && msElapsed(std::max(stopAt, deliveringSince), now) >= kHeldDeliveryWaitMs) {
      KyvLogMsg(KYV_LOG_ERROR,
                "The %s thread %8X is held inside an indication delivery by the CIM server for %llu ms; the stop "
                "goes on after %llu ms and leaves the thread to the process's end",
                name, logId(id), static_cast<unsigned long long>(msElapsed(deliveringSince, now)),
                static_cast<unsigned long long>(msElapsed(stopAt, now)));
      keepLeft(thread);
      return false;
    }
    const auto realMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stopAtReal).count();
    if (deliveringSince == 0 && static_cast<uint64_t>(realMs) >= kThreadEndWaitMs) {
      KyvLogMsg(KYV_LOG_ERROR,
                "The %s thread %8X has not ended %llu ms after the stop; it is left to the process's end", name,
                logId(id), static_cast<unsigned long long>(realMs));
      keepLeft(thread);
      return false;
    }
    if (!told && deliveringSince != 0) {
      told = true;
      KyvLogMsg(KYV_LOG_INFO, "Waiting up to %u ms for the %s thread %8X, inside an indication delivery for %llu ms",
                static_cast<unsigned>(kHeldDeliveryWaitMs), name, logId(id),
                static_cast<unsigned long long>(msElapsed(deliveringSince, now)));
    }
    clockSleepMs(kLookMs);
  }
}

CIM_FWF_NAMESPACE_END
