/*
 * Sets up and tears down the callback registry. The constructor and RemoveAllCallbacks change the
 * entries and their count under hMutex, so the mutex is created first and destroyed last.
 */
#include "rezapi/CTaskCallbackManager.h"

#include "rezapi/FaosSync.h"
#include "rezapi/RezStatus.h"

STOR_NAMESPACE_BEGIN

CTaskCallbackManager::CTaskCallbackManager() {
  hMutex = faos_CreateMutex("TaskCallbackManager");
  {
    FaosMutexLock lock(hMutex);
    nEntries = 0;
    pEntries = nullptr;
  }
  try {
    hSema = faos_CreateSemaphore();
  } catch (...) {
    // The destructor does not run after a throwing constructor, so the mutex must go here.
    faos_DestroyMutex(hMutex);
    throw;
  }
}

CTaskCallbackManager::~CTaskCallbackManager() {
  try {
    RemoveAllCallbacks();
    faos_DestroySemaphore(hSema);
    faos_DestroyMutex(hMutex);
  } catch (REZ_STATUS) {
    // A destructor reports nothing; the debug file has the line.
  }
}

void CTaskCallbackManager::RemoveAllCallbacks() {
  FaosMutexLock lock(hMutex);
  delete[] pEntries;
  pEntries = nullptr;
  nEntries = 0;
}

STOR_NAMESPACE_END
