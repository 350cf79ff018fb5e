// Recursive mutexes behind opaque handles.
#include <pthread.h>

#include <atomic>
#include <new>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/os/KyvStaticMutex.h"

namespace {

// The depth counts the owner's nested locks, so that a delete can refuse a
// held mutex without asking the C library to destroy it while locked.
struct KyvMutex {
  pthread_mutex_t mutex;
  std::atomic<int> depth{0};
};

KyvMutex* mutexFromHandle(KyvMutexHandle handle) { return static_cast<KyvMutex*>(handle); }

// KyvMutexInitIn builds the block inside the caller's raw bytes, so a larger or more strictly
// aligned block must stop the build here rather than overrun the storage.
static_assert(sizeof(KyvMutex) <= sizeof(KyvStaticMutexStorage) && alignof(KyvMutex) <= 16,
              "a mutex fits its static storage");

// A recursive mutex made in the block.
bool initRecursive(KyvMutex* block) {
  pthread_mutexattr_t attr;
  bool ok = pthread_mutexattr_init(&attr) == 0;
  // The type must be set before the mutex is made from the attributes; a default mutex need not
  // let its owner lock it again.
  ok = ok && pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0;
  ok = ok && pthread_mutex_init(&block->mutex, &attr) == 0;
  pthread_mutexattr_destroy(&attr);
  return ok;
}

}  // namespace

KyvMutexHandle KyvMutexInitIn(KyvStaticMutexStorage* storage) {
  // Placement new starts the depth at 0 and allocates nothing, so the handle points into the
  // storage, which must outlive every use.
  KyvMutex* block = new (storage->bytes) KyvMutex;
  return initRecursive(block) ? block : nullptr;
}

extern "C" {

KyvMutexHandle KyvMutexInit(void) {
  KyvMutex* block = new (std::nothrow) KyvMutex;
  if (block == nullptr) return nullptr;
  if (!initRecursive(block)) {
    delete block;
    return nullptr;
  }
  return block;
}

KyvReturnCode KyvMutexLock(KyvMutexHandle handle) {
  if (handle == nullptr) return KYV_BAD_ARGUMENT;
  KyvMutex* m = mutexFromHandle(handle);
  if (pthread_mutex_lock(&m->mutex) != 0) return KYV_FAILURE;
  // Counted only once the lock is held: an owner that locks twice brings the depth to 2 and must
  // unlock twice.
  m->depth.fetch_add(1);
  return KYV_SUCCESS;
}

KyvReturnCode KyvMutexTryLock(KyvMutexHandle handle) {
  if (handle == nullptr) return KYV_BAD_ARGUMENT;
  KyvMutex* m = mutexFromHandle(handle);
  if (pthread_mutex_trylock(&m->mutex) != 0) return KYV_FAILURE;
  m->depth.fetch_add(1);
  return KYV_SUCCESS;
}

KyvReturnCode KyvMutexUnlock(KyvMutexHandle handle) {
  if (handle == nullptr) return KYV_BAD_ARGUMENT;
  KyvMutex* m = mutexFromHandle(handle);
  // The count drops while the mutex is still held, so a successful unlock is the last touch of the
  // block; afterwards another thread may lock or delete it. A refused unlock puts the count back.
  m->depth.fetch_sub(1);
  if (pthread_mutex_unlock(&m->mutex) != 0) {
    m->depth.fetch_add(1);
    return KYV_FAILURE;
  }
  return KYV_SUCCESS;
}

KyvReturnCode KyvMutexDelete(KyvMutexHandle* handle) {
  if (handle == nullptr || *handle == nullptr) return KYV_BAD_ARGUMENT;
  KyvMutex* m = mutexFromHandle(*handle);
  // A refused delete leaves both the block and the caller's handle usable. The check does not keep
  // new lockers out, so callers must have stopped using the mutex.
  if (m->depth.load() != 0) return KYV_FAILURE;
  if (pthread_mutex_destroy(&m->mutex) != 0) return KYV_FAILURE;
  delete m;
  *handle = nullptr;
  return KYV_SUCCESS;
}

}  // extern "C"
