// Closing a controller handle.

#include <stdlib.h>

#include "rezapi/AifThread.h"
#include "rezapi/CtContainerCaches.h"
#include "rezapi/FauxAifChannel.h"
#include "rezapi/FauxOpenSup.h"
#include "rezapi/FaosSync.h"
#include "rezapi/HandleTable.h"
#include "rezapi/RezApiContext.h"
#include "rezapi/RezApiEntryExit.h"
#include "rezapi/RezBlinkManager.h"
#include "rezapi/RezOpenAdapter.h"
#include "rezapi/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr unsigned int REZ_STS_NO_HOST_DRIVER_TYPE = 59;
constexpr uint32_t kCloseNotice = 2;

// Runs one teardown step; the first status any step throws is kept and the
// close goes on, since the handle is already gone.
template <class Step>
void runStep(unsigned int& first, Step&& step) {
  try {
    step();
  } catch (REZ_STATUS status) {
    if (first == REZ_STS_SUCCESS) first = status;
  }
}

}  // namespace

void RezCloseLocalAdapter(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("RezCloseLocalAdapter");
  delete ctx->pBlinkManager;
  ctx->pBlinkManager = nullptr;
  if (ctx->bNoHostDriver != 0) faos_Throw(REZ_STS_NO_HOST_DRIVER_TYPE, "RezCloseLocalAdapter");
  faos_CloseChannelToAdapter(ctx);
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" REZ_EXPORT unsigned int RezCloseAdapter(void* handle) {
  RezApiEntryExit trace("RezCloseAdapter");
  REZAPI_CONTEXT* ctx = nullptr;
  try {
    ctx = UtilGetContextFromHandle(handle);
  } catch (REZ_STATUS status) {
    return status;
  }
  if (ctx == nullptr) return REZ_STS_INVALID_HANDLE;
  // New calls on the handle get 9 from here on.
  UtilDeleteHandle(handle);

  unsigned int status = REZ_STS_SUCCESS;
  if (ctx->bNoAifThread == 0) {
    runStep(status, [&] { AIF_StopThreadProcessing(ctx); });
  } else if (ctx->hAifExitSema != nullptr) {
    runStep(status, [&] { faos_DestroySemaphore(ctx->hAifExitSema); });
    ctx->hAifExitSema = nullptr;
  }
  // The blink workers send through the API mutex: they end before it is held.
  delete ctx->pBlinkManager;
  ctx->pBlinkManager = nullptr;

  // Wait for a call that was already inside the context to leave it. A call
  // that never leaves keeps the context: freeing it under that call would be
  // worse than losing it.
  bool holding = false;
  if (ctx->hApiMutex != nullptr) {
    try {
      faos_WaitForAndGetMutex(ctx->hApiMutex);
      holding = true;
    } catch (REZ_STATUS stuck) {
      return stuck;
    }
  }
  if (ctx->pAifPollChannel != nullptr) {
    runStep(status, [&] { faos_CloseAIFReceiveChannel(ctx, ctx->pAifPollChannel); });
    ctx->pAifPollChannel = nullptr;
  }
  runStep(status, [&] { RezCloseLocalAdapter(ctx); });

  if ((ctx->generalCallbackMask & kCloseNotice) != 0 && ctx->fnGeneralCallback != nullptr) {
    RezApiEntryExit callbackTrace("callback-from-RezRegisterGeneralCallback");
    if (ctx->fnGeneralCallback(handle, kCloseNotice, nullptr, ctx->pGeneralCallbackContext) == 0) {
      ctx->generalCallbackMask &= ~kCloseNotice;
    }
  }
  free(ctx->pConnectorMap);
  ctx->pConnectorMap = nullptr;
  ctx->nConnectorMapSize = 0;
  releaseContainerCaches(ctx);

  if (holding) runStep(status, [&] { faos_ReleaseMutex(ctx->hApiMutex); });
  delete ctx;
  return status;
}
