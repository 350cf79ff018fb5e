#include "rezapi/exports/frame/RezReleaseContext.h"

#include <stdlib.h>

#include "rezapi/transport/AifThread.h"
#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/os/driver/FauxAifChannel.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/devices/RezBlinkManager.h"
#include "rezapi/exports/adapter/RezOpenAdapter.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

namespace {

// Runs one step; the first status any step throws is kept and the release
// goes on, since nothing can use the context any more.
template <class Step>
void runStep(unsigned int& first, Step&& step) {
  try {
    step();
  } catch (REZ_STATUS status) {
    if (first == REZ_STS_SUCCESS) first = status;
  } catch (...) {
    if (first == REZ_STS_SUCCESS) first = REZ_STS_GENERAL_FAILURE;
  }
}

void destroySemaphore(void*& sema) {
  void* owned = sema;
  sema = nullptr;
  if (owned != nullptr) faos_DestroySemaphore(owned);
}

}  // namespace

unsigned int RezReleaseContext(REZAPI_CONTEXT* ctx) {
  if (ctx->hAdapter != nullptr) UtilDeleteHandle(ctx->hAdapter);
  UtilWaitUntilUnheld(ctx);

  unsigned int status = REZ_STS_SUCCESS;
  if (ctx->bAifThreadStarted != 0 && ctx->bNoAifThread == 0) {
    runStep(status, [&] { AIF_StopThreadProcessing(ctx); });
  }
  runStep(status, [&] { destroySemaphore(ctx->hAifExitSema); });
  runStep(status, [&] { destroySemaphore(ctx->hAifStartSema); });
  if (ctx->pAifPollChannel != nullptr) {
    runStep(status, [&] { faos_CloseAIFReceiveChannel(ctx, ctx->pAifPollChannel); });
    ctx->pAifPollChannel = nullptr;
  }
  // Deletes the blink manager (its workers end first), then closes the channel.
  runStep(status, [&] { RezCloseLocalAdapter(ctx); });

  free(ctx->pConnectorMap);
  ctx->pConnectorMap = nullptr;
  ctx->nConnectorMapSize = 0;
  releaseContainerCaches(ctx);

  runStep(status, [&] { delete ctx; });
  return status;
}

STOR_NAMESPACE_END
