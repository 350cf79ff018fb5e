// Reader-writer locks behind opaque handles.
#include <pthread.h>

#include <atomic>
#include <new>

#include "CIM_Providers/framework/os/KyvOs.h"

namespace {

// Holders are counted so that a destroy refuses a lock that is still held
// (the C library would destroy it regardless).
struct KyvReadWriteLock {
  pthread_rwlock_t lock;
  std::atomic<int> holders{0};
};

KyvReadWriteLock* lockFromHandle(KyvReadWriteLockHandle handle) { return static_cast<KyvReadWriteLock*>(handle); }

// Shared path of read and write locking: the caller passes the pthread function that takes the
// lock, and a null handle is rejected before it is called.
KyvReturnCode acquire(KyvReadWriteLockHandle handle, int (*take)(pthread_rwlock_t*)) {
  if (handle == nullptr) return KYV_BAD_ARGUMENT;
  KyvReadWriteLock* l = lockFromHandle(handle);
  if (take(&l->lock) != 0) return KYV_FAILURE;
  // Readers hold the lock together, so three of them make the count 3; a writer makes it 1.
  l->holders.fetch_add(1);
  return KYV_SUCCESS;
}

// Serves readers and writers alike, because pthread_rwlock_unlock releases whichever kind of hold
// there is.
KyvReturnCode release(KyvReadWriteLockHandle handle) {
  if (handle == nullptr) return KYV_BAD_ARGUMENT;
  KyvReadWriteLock* l = lockFromHandle(handle);
  // Lowered before the unlock, so that after a successful one this thread no longer touches the
  // block, which another may then destroy. A failed unlock restores the count.
  l->holders.fetch_sub(1);
  if (pthread_rwlock_unlock(&l->lock) != 0) {
    l->holders.fetch_add(1);
    return KYV_FAILURE;
  }
  return KYV_SUCCESS;
}

}  // namespace

extern "C" {

KyvReturnCode KyvReadWriteLockInit(KyvReadWriteLockHandle* handle) {
  if (handle == nullptr) return KYV_BAD_ARGUMENT;
  KyvReadWriteLock* block = new (std::nothrow) KyvReadWriteLock;
  *handle = block;
  if (block == nullptr) return KYV_NO_MEMORY;
  if (pthread_rwlock_init(&block->lock, nullptr) != 0) return KYV_FAILURE;
  return KYV_SUCCESS;
}

KyvReturnCode KyvReadWriteLock_ReadLock(KyvReadWriteLockHandle handle) { return acquire(handle, pthread_rwlock_rdlock); }

KyvReturnCode KyvReadWriteLock_ReadUnLock(KyvReadWriteLockHandle handle) { return release(handle); }

KyvReturnCode KyvReadWriteLock_WriteLock(KyvReadWriteLockHandle handle) { return acquire(handle, pthread_rwlock_wrlock); }

KyvReturnCode KyvReadWriteLock_WriteUnLock(KyvReadWriteLockHandle handle) { return release(handle); }

KyvReturnCode KyvReadWriteLockDestroy(KyvReadWriteLockHandle* handle) {
  if (handle == nullptr || *handle == nullptr) return KYV_BAD_ARGUMENT;
  KyvReadWriteLock* l = lockFromHandle(*handle);
  // With holders left, the lock and the handle stay as they were and the destroy can be tried
  // again later. Threads still waiting are not counted, so callers must make sure there are none.
  if (l->holders.load() != 0) return KYV_FAILURE;
  if (pthread_rwlock_destroy(&l->lock) != 0) return KYV_FAILURE;
  delete l;
  *handle = nullptr;
  return KYV_SUCCESS;
}

}  // extern "C"
