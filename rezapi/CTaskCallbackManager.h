#pragma once
// The registry of task-progress callbacks that each adapter context embeds:
// its entries, the semaphore its waiters use and the mutex that guards it.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class CTaskCallbackManager {
 public:
  // Creates the mutex and, under it, clears the counters; then the semaphore.
  // A failure releases what was made and propagates.
  CTaskCallbackManager();
  // Removes every callback, then destroys the semaphore and the mutex.
  ~CTaskCallbackManager();
  CTaskCallbackManager(const CTaskCallbackManager&) = delete;
  CTaskCallbackManager& operator=(const CTaskCallbackManager&) = delete;

  // Removes every registered callback (a task of 0 stands for all of them).
  void RemoveAllCallbacks();

  uint32_t nEntries = 0;
  unsigned char* pEntries = nullptr;  // nEntries records, allocated with new[]
  void* hSema = nullptr;
  void* hMutex = nullptr;
};

STOR_NAMESPACE_END
