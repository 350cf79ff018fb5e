#include "CIM_Providers/framework/EventThreadStop.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>

#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/TeardownGate.h"
#include "CIM_Providers/framework/os/KyvThreadDetach.h"
#include "RaidLib/Util/SystemClock.h"

CIM_FWF_NAMESPACE_BEGIN

namespace {

constexpr uint64_t kLookMs = 10;

// The handles of the threads left to the process's end: they stay, as the
// threads do, detached since nobody will join them.
constexpr size_t kLeftThreads = 8;
std::atomic<KyvThreadHandle> leftThreads[kLeftThreads];
std::atomic<bool> threadsLeft{false};
std::atomic<bool> moduleKept{false};

void keepLeft(KyvThreadHandle thread) {
  KyvDetachThread(thread);
  for (std::atomic<KyvThreadHandle>& slot : leftThreads) {
    KyvThreadHandle empty = nullptr;
    if (slot.compare_exchange_strong(empty, thread)) return;
  }
}

// The identifier as the module log's lines write it.
unsigned logId(uint64_t thread) { return static_cast<unsigned>(thread & 0xFFFFFFFFu); }

uint64_t realMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// The moment the provider's stop under way began, on both clocks; read
// while the process ends, so nothing here has a destructor. Written by the
// one stopping thread before the flag is raised.
std::atomic<uint64_t> stopBeganMs{0};
std::atomic<uint64_t> stopBeganRealMs{0};
std::atomic<bool> stopBoundRuns{false};

bool goneBy(uint64_t startMs, uint64_t startRealMs, uint64_t boundMs) {
  return msElapsed(startMs, clockMonotonicMs()) >= boundMs && msElapsed(startRealMs, realMs()) >= boundMs;
}

}  // namespace

StopDeadline::StopDeadline() : m_startMs(clockMonotonicMs()), m_startRealMs(realMs()) {}

bool StopDeadline::passed() const {
  if (goneBy(m_startMs, m_startRealMs, kStopWaitMs)) return true;
  return stopBoundRuns.load() && goneBy(stopBeganMs.load(), stopBeganRealMs.load(), kProviderStopWaitMs);
}

void StopDeadline::stopBoundBegins() {
  stopBeganMs.store(clockMonotonicMs());
  stopBeganRealMs.store(realMs());
  stopBoundRuns.store(true);
}

void StopDeadline::stopBoundEnds() { stopBoundRuns.store(false); }

uint64_t StopDeadline::elapsedMs() const {
  const uint64_t stopBegan = stopBeganMs.load();
  const bool inAStop = stopBoundRuns.load() && stopBegan <= m_startMs;
  return msElapsed(inAStop ? stopBegan : m_startMs, clockMonotonicMs());
}

KyvThreadHandle startOwnThread(KyvThreadStart entry, void* argument, const char* name) {
  if (TeardownGate::processEnding()) {
    KyvLogMsg(KYV_LOG_ERROR, "The %s thread is not started: the process is ending", name);
    return nullptr;
  }
  return KyvThreadCreate(entry, argument);
}

void noteOwnThreadLeft(const char* what) {
  if (!threadsLeft.exchange(true)) keepModuleLoaded();
  KyvLogMsg(KYV_LOG_ERROR, "The provider's stop left %s running: what it can reach stays until the process ends",
            what);
}

bool ownThreadsLeft() { return threadsLeft.load(); }

// Opened again with RTLD_NODELETE, the module stays mapped (its statics
// undestroyed) until the process ends.
void keepModuleLoaded() {
  if (moduleKept.exchange(true)) return;
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&keepModuleLoaded), &self) == 0 || self.dli_fname == nullptr) return;
  if (dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "The provider's module could not be kept loaded for a thread left inside it");
  }
}

bool joinEventThread(KyvThreadHandle thread, const char* name) { return joinEventThread(thread, name, StopDeadline()); }

bool joinEventThread(KyvThreadHandle thread, const char* name, const StopDeadline& deadline) {
  if (thread == nullptr) return true;
  const uint64_t id = KyvThreadIdOf(thread);
  const uint64_t stopAt = clockMonotonicMs();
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
      noteOwnThreadLeft(name);
      return false;
    }
    // A thread in a delivery that has not yet had its wait is left as well
    // once the stop's time is up.
    if (deadline.passed()) {
      KyvLogMsg(KYV_LOG_ERROR,
                "The %s thread %8X has not ended %llu ms after the stop began; it is left to end on its own",
                name, logId(id), static_cast<unsigned long long>(deadline.elapsedMs()));
      keepLeft(thread);
      noteOwnThreadLeft(name);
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
