/*
 * Decides which access modes may run an export, and serialises the exports on one context through
 * its API mutex and the bInApi flag. In serialised modes the flag changes only under the mutex,
 * which lets enter tell a re-entry on the same thread from a free context; in the unserialised
 * modes only the flag changes. The wait pair opens this bracket in the middle of an export, and
 * rezLeaveExport closes it and frees the scratch buffer.
 */
#include "rezapi/exports/frame/RezApiFrame.h"

#include <stdlib.h>

#include "rezapi/os/sync/FaosSync.h"

STOR_NAMESPACE_BEGIN

bool rezAccessAllowed(RezAccessClass accessClass, uint32_t accessMode) {
  switch (accessClass) {
    case RezAccessClass::Query:
      return accessMode <= REZ_ACC_UTILITY;
    case RezAccessClass::Change:
      return accessMode == REZ_ACC_READ_WRITE || accessMode == REZ_ACC_LL_READ_WRITE || accessMode == REZ_ACC_UTILITY;
    case RezAccessClass::FibPassThrough:
      return accessMode == REZ_ACC_READ_WRITE || accessMode == REZ_ACC_LL_READ_ONLY ||
             accessMode == REZ_ACC_LL_READ_WRITE || accessMode == REZ_ACC_UTILITY;
  }
  return false;
}

unsigned int rezAccessRefusal(RezAccessClass accessClass) {
  switch (accessClass) {
    case RezAccessClass::Query:
      return REZ_STS_QUERY_ACCESS_REQUIRED;
    case RezAccessClass::Change:
      return REZ_STS_CHANGE_ACCESS_REQUIRED;
    case RezAccessClass::FibPassThrough:
      return REZ_STS_FIB_ACCESS_REQUIRED;
  }
  return REZ_STS_GENERAL_FAILURE;
}

bool rezIsUnserialisedMode(uint32_t accessMode) {
  return accessMode == REZ_ACC_LL_READ_ONLY || accessMode == REZ_ACC_UTILITY;
}

void RezApiContextEntry::enter() {
  if (rezIsUnserialisedMode(context_->accessMode)) {
    context_->bInApi = 1;
    entered_ = true;
    return;
  }
  faos_WaitForAndGetMutex(context_->hApiMutex);
  // Set only once the wait has succeeded, so leave does nothing after a wait that threw.
  entered_ = true;
  // An owner clears the flag before it lets the mutex go, so a 1 seen here was set by this same
  // thread.
  if (context_->bInApi.load() == 1) {
    // Re-entry from inside another export of this context on this thread.
    faos_ReleaseMutex(context_->hApiMutex);
    return;
  }
  context_->bInApi = 1;
  owned_ = true;
}

void RezApiContextEntry::leave() {
  if (!entered_) return;
  entered_ = false;
  if (rezIsUnserialisedMode(context_->accessMode)) {
    context_->bInApi = 0;
    return;
  }
  if (!owned_) return;
  owned_ = false;
  // Cleared while the mutex is still held: after the release another thread may enter at once, and
  // a late 0 would wipe out its 1.
  context_->bInApi = 0;
  faos_ReleaseMutex(context_->hApiMutex);
}

void rezLeaveApiForWait(REZAPI_CONTEXT* context) {
  context->bInApi = 0;
  if (!rezIsUnserialisedMode(context->accessMode)) faos_ReleaseMutex(context->hApiMutex);
}

void rezReturnToApiAfterWait(REZAPI_CONTEXT* context) {
  if (!rezIsUnserialisedMode(context->accessMode)) faos_WaitForAndGetMutex(context->hApiMutex);
  context->bInApi = 1;
}

void rezReleaseScratch(REZAPI_CONTEXT* context) {
  FaosMutexLock lock(context->hScratchMutex);
  free(context->pScratchBuffer);
  context->pScratchBuffer = nullptr;
}

unsigned int rezLeaveExport(RezApiContextEntry& entry, REZAPI_CONTEXT* context) {
  unsigned int status = REZ_STS_SUCCESS;
  try {
    entry.leave();
  } catch (REZ_STATUS thrown) {
    status = thrown;
  }
  try {
    rezReleaseScratch(context);
  } catch (REZ_STATUS thrown) {
    // The scratch buffer is released even when leave threw, but the earlier failure is the one
    // reported.
    if (status == REZ_STS_SUCCESS) status = thrown;
  }
  return status;
}

STOR_NAMESPACE_END
