#include "rezapi/os/sync/CSemaHandle.h"

#include <errno.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "RaidLib/Util/SystemClock.h"
#include "rezapi/os/trace/FauxDebugFile.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

std::atomic<unsigned> nGlobalSemaCount{0};

unsigned nextSemaId() {
  unsigned id = nGlobalSemaCount.load();
  unsigned next;
  do {
    next = id >= 9999 ? 0 : id + 1;
  } while (!nGlobalSemaCount.compare_exchange_weak(id, next));
  return id;
}

uint64_t realMsSince(std::chrono::steady_clock::time_point start) {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace

CSemaHandle::CSemaHandle() : id_(nextSemaId()), semaAlive_(false), reserved_(0) {
  if (sem_init(&sema_, 0, 0) != 0) faos_Throw(REZ_STS_UX_SEMA_CREATE, "faos_CreateSemaphore");
  semaAlive_ = true;
  RezUxDbgFilePrintf(FAUX_SEMA, 3, "-- createSema %d\n", id_);
}

CSemaHandle::~CSemaHandle() {
  if (semaAlive_) sem_destroy(&sema_);
}

void CSemaHandle::Post() {
  if (sem_post(&sema_) != 0) faos_Throw(REZ_STS_UX_SEMA_POST, "faos_SetSemaphore");
}

void CSemaHandle::Wait(int ms, Limit limitIn) {
  const bool endless = ms == -1;
  const uint64_t limit = endless ? kEndlessMs : kBoundedMs;
  const bool realTimeToo = endless || limitIn == Limit::ClockAndRealTime;
  const auto realStart = std::chrono::steady_clock::now();
  uint64_t elapsed = 0;
  for (;;) {
    if (sem_trywait(&sema_) == 0) return;
    clockSleepMs(kPollMs);
    // A test clock sleeps in no time; the thread that posts still needs the CPU.
    std::this_thread::yield();
    elapsed += kPollMs;
    if (elapsed >= limit && (!realTimeToo || realMsSince(realStart) >= limit)) {
      RezUxDbgFilePrintf(FAUX_SEMA, 1, "-- waitSema %d: gave up after %lu ms (%lu ms of real time)\n", id_,
                         static_cast<unsigned long>(elapsed), static_cast<unsigned long>(realMsSince(realStart)));
      faos_Throw(REZ_STS_UX_SEMA_WAIT, "faos_WaitForSemaphore");
    }
  }
}

void CSemaHandle::DestroySystemSema() {
  if (!semaAlive_) return;
  if (sem_destroy(&sema_) != 0) faos_Throw(REZ_STS_UX_SEMA_DESTROY, "faos_DestroySemaphore");
  semaAlive_ = false;
}

int CSemaHandle::count() {
  int value = 0;
  if (sem_getvalue(&sema_, &value) != 0) return -1;
  return value;
}

STOR_NAMESPACE_END
