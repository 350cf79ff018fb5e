#pragma once
// A recursive mutex with a bounded, polled wait: the owner may take it again,
// any other thread polls every 50 ms and gives up with 486 after 120000 ms, so
// a holder that never lets go cannot hang its waiters.

#include <pthread.h>
#include <stdint.h>

#include <atomic>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class CMutexHandle {
 public:
  // Polls of 50 ms before a wait gives up (120000 ms).
  static constexpr unsigned kPollMs = 50;
  static constexpr unsigned kMaxWaits = 2400;

  // Throws 485 when the system mutex cannot be initialised.
  explicit CMutexHandle(const char* name);
  ~CMutexHandle();
  CMutexHandle(const CMutexHandle&) = delete;
  CMutexHandle& operator=(const CMutexHandle&) = delete;

  // 1, recursively for the owner; throws 486 when the wait runs out.
  int Lock();
  // 1 when released (or one nesting level dropped), 0 for a caller that is not
  // the owner; throws 487 when the system unlock fails.
  int Release();
  // Destroys the system mutex; throws 488 when that fails (for example while
  // the mutex is held). Afterwards only the destructor may run.
  void DestroySystemMutex();

  unsigned id() const { return id_; }
  const char* name() const { return name_; }
  bool isLocked() const { return bLocked_.load() != 0; }
  unsigned lockCount() const { return lockCount_.load(); }
  bool isOwnedByCaller() const;

 private:
  unsigned id_;
  char* name_;
  pthread_mutex_t mutex_;
  bool mutexAlive_;
  std::atomic<uint32_t> bLocked_;
  std::atomic<uint32_t> lockCount_;
  std::atomic<pthread_t> ownerThread_;
};

STOR_NAMESPACE_END
