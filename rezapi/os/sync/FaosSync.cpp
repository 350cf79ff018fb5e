/*
 * Gives the layer plain functions over mutexes, semaphores, detached threads, sleeping and the
 * clock. A create call hands out a heap object as a void pointer, later calls cast it back, and
 * the matching destroy call deletes it, so a handle is dead after that. The casts are unchecked: a
 * handle must go back to the family that made it. Waiting or posting on a null handle throws,
 * while releasing or destroying one is harmless.
 */
#include "rezapi/os/sync/FaosSync.h"

#include <time.h>

#include <new>

#include "RaidLib/Util/SystemClock.h"
#include "rezapi/os/sync/CMutexHandle.h"
#include "rezapi/os/sync/CSemaHandle.h"
#include "rezapi/os/trace/FauxDebugFile.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

void* faos_CreateMutex(const char* name) { return new CMutexHandle(name); }

int faos_WaitForAndGetMutex(void* handle) {
  if (handle == nullptr) faos_Throw(REZ_STS_UX_MUTEX_GET_LOCK, "faos_WaitForAndGetMutex");
  return static_cast<CMutexHandle*>(handle)->Lock();
}

int faos_ReleaseMutex(void* handle) {
  if (handle == nullptr) return 0;
  return static_cast<CMutexHandle*>(handle)->Release();
}

int faos_DestroyMutex(void* handle) {
  if (handle == nullptr) return 0;
  auto* mutex = static_cast<CMutexHandle*>(handle);
  // The system mutex goes first, while the wrapper that reaches it still exists. The result 1
  // means a mutex was destroyed, 0 that the handle was null.
  mutex->DestroySystemMutex();
  delete mutex;
  return 1;
}

void* faos_CreateSemaphore() { return new CSemaHandle(); }

int faos_SetSemaphore(void* handle) {
  if (handle == nullptr) faos_Throw(REZ_STS_UX_SEMA_POST, "faos_SetSemaphore");
  static_cast<CSemaHandle*>(handle)->Post();
  return 1;
}

namespace {
int waitForSemaphore(void* handle, int ms, CSemaHandle::Limit limit) {
  if (handle == nullptr) faos_Throw(REZ_STS_UX_SEMA_WAIT, "faos_WaitForSemaphore");
  static_cast<CSemaHandle*>(handle)->Wait(ms, limit);
  return 1;
}
}  // namespace

int faos_WaitForSemaphore(void* handle, int ms) { return waitForSemaphore(handle, ms, CSemaHandle::Limit::Clock); }

int faos_WaitForThreadSemaphore(void* handle, int ms) {
  return waitForSemaphore(handle, ms, CSemaHandle::Limit::ClockAndRealTime);
}

int faos_ResetSemaphore(void* handle) {
  // Nothing is taken from the semaphore, so posts made before the reset still count for later
  // waits. A null handle is logged as -1.
  RezUxDbgFilePrintf(FAUX_SEMA, 3, "-- resetSema %d: count left as it is\n",
                     handle != nullptr ? static_cast<int>(static_cast<CSemaHandle*>(handle)->id()) : -1);
  return 1;
}

int faos_DestroySemaphore(void* handle) {
  if (handle == nullptr) return 1;
  auto* sema = static_cast<CSemaHandle*>(handle);
  sema->DestroySystemSema();
  delete sema;
  return 1;
}

pthread_t faos_CreateThread(void* (*start)(void*), void* arg) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) faos_Throw(REZ_STS_UX_THREAD_CREATE, "faos_CreateThread");
  pthread_t thread{};
  // A detached thread frees its own resources when it ends and must not be joined. The pthread
  // calls return their error instead of setting errno, so rc carries it past the destroy of attr,
  // which has to run on success and failure alike before the throw.
  int rc = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (rc == 0) rc = pthread_create(&thread, &attr, start, arg);
  pthread_attr_destroy(&attr);
  if (rc != 0) faos_Throw(REZ_STS_UX_THREAD_CREATE, "faos_CreateThread");
  RezUxDbgFilePrintf(FAUX_THREAD, 3, "-- createThread %lu\n", static_cast<unsigned long>(thread));
  return thread;
}

void faos_SwitchThread() { faos_Sleep(50); }

int faos_GrantThreadOwnership(int) { return 1; }

void faos_Sleep(unsigned ms) { clockSleepMs(ms); }

int faos_GetEpochTimeAndBias(int utc, unsigned* epoch, int* biasMinutes) {
  time_t seconds = clockNow();
  if (seconds == static_cast<time_t>(-1)) return -1;
  int bias = 0;
  if (utc == 0) {
    // The offset of the converted time itself, so daylight saving counts in
    // every zone (a zone whose standard offset is 0 included).
    struct tm local {};
    if (localtime_r(&seconds, &local) == nullptr) return -1;
    bias = static_cast<int>(local.tm_gmtoff / 60);
  }
  // In a zone one hour east, tm_gmtoff 3600 gives a bias of 60, and 1000000 becomes 1003600. With
  // utc set the bias is 0 and the seconds stay as read. Either output pointer may be null.
  if (epoch != nullptr) *epoch = static_cast<unsigned>(seconds + static_cast<time_t>(bias) * 60);
  if (biasMinutes != nullptr) *biasMinutes = bias;
  return 0;
}

void faos_GetTime(int utc, FAOS_TIME_INFO* out) {
  if (out == nullptr) return;
  // One reading supplies both the seconds and the milliseconds, so they belong to the same
  // instant.
  timeval now = clockWallTime();
  time_t seconds = now.tv_sec;
  struct tm parts {};
  if (utc != 0) {
    gmtime_r(&seconds, &parts);
  } else {
    localtime_r(&seconds, &parts);
  }
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 become year 2024 and month 3.
  out->year = static_cast<uint16_t>(parts.tm_year + 1900);
  out->month = static_cast<uint16_t>(parts.tm_mon + 1);
  out->dayOfWeek = static_cast<uint16_t>(parts.tm_wday);
  out->day = static_cast<uint16_t>(parts.tm_mday);
  out->hour = static_cast<uint16_t>(parts.tm_hour);
  out->minute = static_cast<uint16_t>(parts.tm_min);
  out->second = static_cast<uint16_t>(parts.tm_sec);
  out->millisecond = static_cast<uint16_t>(now.tv_usec / 1000);
}

STOR_NAMESPACE_END
