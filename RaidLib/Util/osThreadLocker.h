#pragma once
// A recursive mutex: the thread that holds it may lock it again, and each lock
// needs its own unlock.

#include <pthread.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class osThreadLocker {
 public:
  osThreadLocker();
  ~osThreadLocker();
  osThreadLocker(const osThreadLocker&) = delete;
  osThreadLocker& operator=(const osThreadLocker&) = delete;

  void Lock();
  void UnLock();
  // True when the mutex was taken without waiting.
  bool TryLock();

  pthread_mutex_t mutex;
};

STOR_NAMESPACE_END
