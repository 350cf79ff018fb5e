/*
 * Builds a recursive lock with a time limit on top of a plain pthread mutex. The owner's thread id
 * and nesting count are kept beside the system mutex, which is locked once at the outermost level
 * and unlocked when the last level ends. These fields are atomic because other threads read them
 * without holding the mutex.
 */
#include "rezapi/os/sync/CMutexHandle.h"

#include <stdlib.h>
#include <string.h>

#include "RaidLib/Util/SystemClock.h"
#include "rezapi/os/trace/FauxDebugFile.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

// Stands for no owner; Release puts it back before the system mutex is freed.
constexpr pthread_t kNoOwner = static_cast<pthread_t>(~static_cast<pthread_t>(0));
std::atomic<unsigned> nGlobalMutexCount{0};

unsigned nextMutexId() {
  unsigned id = nGlobalMutexCount.load();
  unsigned next;
  do {
    next = id >= 9999 ? 0 : id + 1;
  } while (!nGlobalMutexCount.compare_exchange_weak(id, next));
  return id;
}

}  // namespace

CMutexHandle::CMutexHandle(const char* name)
    : id_(nextMutexId()),
      name_(strdup(name != nullptr ? name : "")),
      mutexAlive_(false),
      bLocked_(0),
      lockCount_(0),
      ownerThread_(kNoOwner) {
  if (name_ == nullptr || pthread_mutex_init(&mutex_, nullptr) != 0) {
    // The destructor does not run after a throwing constructor, so the name is freed here.
    free(name_);
    name_ = nullptr;
    faos_Throw(REZ_STS_UX_MUTEX_CREATE, "faos_CreateMutex");
  }
  mutexAlive_ = true;
  RezUxDbgFilePrintf(FAUX_MUTEX, 3, "-- createMutex %d '%s'\n", id_, name_);
}

CMutexHandle::~CMutexHandle() {
  if (mutexAlive_) pthread_mutex_destroy(&mutex_);
  free(name_);
}

bool CMutexHandle::isOwnedByCaller() const { return pthread_equal(ownerThread_.load(), pthread_self()) != 0; }

int CMutexHandle::Lock() {
  // Only the owner can find its own identity here, so no lock is needed.
  if (isOwnedByCaller()) {
    ++lockCount_;
    return 1;
  }
  // Tries 2401 times with 2400 sleeps of 50 ms between them, so the last try comes after the full
  // 120000 ms.
  for (unsigned waits = 0;; ++waits) {
    if (pthread_mutex_trylock(&mutex_) == 0) break;
    if (waits == kMaxWaits) {
      RezUxDbgFilePrintf(FAUX_MUTEX, 1, "-- getMutex %d '%s': gave up after %u ms\n", id_, name_, kMaxWaits * kPollMs);
      faos_Throw(REZ_STS_UX_MUTEX_GET_LOCK, "faos_WaitForAndGetMutex");
    }
    clockSleepMs(kPollMs);
  }
  bLocked_ = 1;
  lockCount_ = 1;
  ownerThread_ = pthread_self();
  return 1;
}

int CMutexHandle::Release() {
  if (!isOwnedByCaller()) {
    RezUxDbgFilePrintf(FAUX_MUTEX, 2,
                       bLocked_.load() != 0
                           ? "- releaseMutex, MutexIsLocked by someone other than current thread: returning false\n"
                           : "- releaseMutex, unlock an unlocked mutex, should not happen: returning false\n");
    return 0;
  }
  // After two Lock calls the count is 2: the first Release lowers it to 1 and keeps the mutex, the
  // second goes on to unlock.
  if (lockCount_.load() > 1) {
    --lockCount_;
    return 1;
  }
  // The fields are reset while the mutex is still held. Reset after the unlock, they could wipe
  // out what the next owner has just stored.
  ownerThread_ = kNoOwner;
  lockCount_ = 0;
  bLocked_ = 0;
  if (pthread_mutex_unlock(&mutex_) != 0) faos_Throw(REZ_STS_UX_MUTEX_RELEASE, "faos_ReleaseMutex");
  return 1;
}

void CMutexHandle::DestroySystemMutex() {
  if (!mutexAlive_) return;
  // Destroying a held system mutex is undefined, so a held one is refused
  // here as the system would refuse it.
  if (bLocked_.load() != 0 || pthread_mutex_destroy(&mutex_) != 0) faos_Throw(REZ_STS_UX_MUTEX_DESTROY, "faos_DestroyMutex");
  // Keeps the destructor, or a second call, from destroying the mutex again.
  mutexAlive_ = false;
}

STOR_NAMESPACE_END
