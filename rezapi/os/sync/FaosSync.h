#pragma once
// The OS layer's mutexes, semaphores, threads, sleeping and time, reached by
// opaque handles. Failures are thrown as REZ_STATUS values.

#include <pthread.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// Mutexes (CMutexHandle).
void* faos_CreateMutex(const char* name);
int faos_WaitForAndGetMutex(void* handle);
int faos_ReleaseMutex(void* handle);
int faos_DestroyMutex(void* handle);

// Holds an OS-layer mutex for one scope. Taking it throws like
// faos_WaitForAndGetMutex (486 when the wait runs out); a failure to release
// it at the end of the scope is dropped, as a destructor cannot report it.
class FaosMutexLock {
 public:
  explicit FaosMutexLock(void* mutex) : mutex_(mutex) { faos_WaitForAndGetMutex(mutex_); }
  ~FaosMutexLock() {
    try {
      faos_ReleaseMutex(mutex_);
    } catch (...) {
    }
  }
  FaosMutexLock(const FaosMutexLock&) = delete;
  FaosMutexLock& operator=(const FaosMutexLock&) = delete;

 private:
  void* mutex_;
};

// Semaphores (CSemaHandle).
void* faos_CreateSemaphore();
int faos_SetSemaphore(void* handle);
// ms -1 waits up to 0xFFFFFFFF ms; any other value, 0 included, 5000 ms.
int faos_WaitForSemaphore(void* handle, int ms);
// The same wait for a post by another thread of this process: its limit
// passes in real time as well as on the clock in use (CSemaHandle::Limit).
int faos_WaitForThreadSemaphore(void* handle, int ms);
int faos_ResetSemaphore(void* handle);
int faos_DestroySemaphore(void* handle);

// Threads and sleeping.
pthread_t faos_CreateThread(void* (*start)(void*), void* arg);
void faos_SwitchThread();
int faos_GrantThreadOwnership(int owner);
void faos_Sleep(unsigned ms);

// Time.
struct FAOS_TIME_INFO {
  uint16_t year;
  uint16_t month;
  uint16_t dayOfWeek;
  uint16_t day;
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
  uint16_t millisecond;
};
static_assert(sizeof(FAOS_TIME_INFO) == 16, "eight 16-bit fields");

// Seconds since the epoch, moved by the local zone's offset unless utc is set,
// and that offset in minutes east of UTC. 0, or -1 when the clock cannot be read.
int faos_GetEpochTimeAndBias(int utc, unsigned* epoch, int* biasMinutes);
void faos_GetTime(int utc, FAOS_TIME_INFO* out);

STOR_NAMESPACE_END
