#include "rezapi/CTaskCallbackManager.h"

#include "rezapi/FaosSync.h"
#include "rezapi/RezStatus.h"

STOR_NAMESPACE_BEGIN

CTaskCallbackManager::CTaskCallbackManager() {
  hMutex = faos_CreateMutex("TaskCallbackManager");
  faos_WaitForAndGetMutex(hMutex);
  nEntries = 0;
  pEntries = nullptr;
  faos_ReleaseMutex(hMutex);
  try {
    hSema = faos_CreateSemaphore();
  } catch (...) {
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
  faos_WaitForAndGetMutex(hMutex);
  delete[] pEntries;
  pEntries = nullptr;
  nEntries = 0;
  faos_ReleaseMutex(hMutex);
}

STOR_NAMESPACE_END
