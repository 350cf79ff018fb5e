#include "rezapi/os/sync/CSemaHandle.h"

#include <errno.h>

#include <atomic>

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

void CSemaHandle::Wait(int ms) {
  uint64_t limit = ms == -1 ? kEndlessMs : kBoundedMs;
  uint64_t elapsed = 0;
  for (;;) {
    if (sem_trywait(&sema_) == 0) return;
    clockSleepMs(kPollMs);
    elapsed += kPollMs;
    if (elapsed >= limit) {
      RezUxDbgFilePrintf(FAUX_SEMA, 1, "-- waitSema %d: gave up after %lu ms\n", id_, static_cast<unsigned long>(elapsed));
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
