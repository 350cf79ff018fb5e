#include "rezapi/vocabulary/RezApiContext.h"

#include <stdlib.h>

#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

REZAPI_CONTEXT::REZAPI_CONTEXT() {
  hCtrUidMutex = faos_CreateMutex("CtrUidMutex");
  try {
    hScratchMutex = faos_CreateMutex("ScratchMutex");
  } catch (...) {
    faos_DestroyMutex(hCtrUidMutex);
    throw;
  }
  nCtrUids = 0;
  pCtrUids = nullptr;
}

REZAPI_CONTEXT::~REZAPI_CONTEXT() {
  // Each step is guarded alone: a failing destroy must not keep the later
  // resources from being released.
  try {
    if (hApiMutex != nullptr) faos_DestroyMutex(hApiMutex);
  } catch (REZ_STATUS) {
  }
  hApiMutex = nullptr;

  delete[] pOnlineLogicalDevices;
  delete[] pOfflineLogicalDevices;
  delete[] pOnlineUids;
  delete[] pOfflineInfo;
  pOnlineLogicalDevices = pOfflineLogicalDevices = pOnlineUids = pOfflineInfo = nullptr;

  if (pQelIoConfig != nullptr && fnReleaseQelIoConfig != nullptr) fnReleaseQelIoConfig(pQelIoConfig);
  pQelIoConfig = nullptr;

  try {
    FaosMutexLock lock(hScratchMutex);
    free(pScratchBuffer);
    pScratchBuffer = nullptr;
  } catch (REZ_STATUS) {
  }
  try {
    faos_DestroyMutex(hScratchMutex);
  } catch (REZ_STATUS) {
  }

  nCtrUids = 0;
  free(pCtrUids);
  pCtrUids = nullptr;
  try {
    faos_DestroyMutex(hCtrUidMutex);
  } catch (REZ_STATUS) {
  }
  // The task-callback manager removes its callbacks and destroys its
  // semaphore and mutex as the last member to go.
}

STOR_NAMESPACE_END
