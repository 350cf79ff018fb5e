/*
 * Creates a context's pending pool list on first use and frees the container caches that the
 * context holds. Each pointer is cleared after its release, so a second call finds nothing left to
 * free and a later use starts afresh. The context itself stays alive.
 */
#include "rezapi/commands/containers/CtContainerCaches.h"

#include <stdlib.h>

#include <new>

#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

REZ_PENDING_POOL_LIST& CT_PendingPoolListOf(REZAPI_CONTEXT* ctx) {
  if (ctx->pPendingPoolList == nullptr) {
    ctx->pPendingPoolList = new (std::nothrow) REZ_PENDING_POOL_LIST();
    if (ctx->pPendingPoolList == nullptr) faos_Throw(91, "CT_PendingPoolListOf");
  }
  return *ctx->pPendingPoolList;
}

void releaseContainerCaches(REZAPI_CONTEXT* ctx) {
  if (ctx->pPartitionCache != nullptr) {
    free(ctx->pPartitionCache->elements);
    delete ctx->pPartitionCache;
    ctx->pPartitionCache = nullptr;
  }
  free(ctx->pCtrUids);
  ctx->pCtrUids = nullptr;
  ctx->nCtrUids = 0;
  if (ctx->pPhantomCache != nullptr) {
    delete[] ctx->pPhantomCache->entries;
    if (ctx->pPhantomCache->hMutex != nullptr) {
      // A failure to destroy the mutex arrives as a thrown REZ_STATUS; it is swallowed so that the
      // caches after this one are still freed.
      try {
        faos_DestroyMutex(ctx->pPhantomCache->hMutex);
      } catch (REZ_STATUS) {
      }
    }
    delete ctx->pPhantomCache;
    ctx->pPhantomCache = nullptr;
  }
  if (ctx->pDeadPartitions != nullptr) {
    free(ctx->pDeadPartitions->entries);
    delete ctx->pDeadPartitions;
    ctx->pDeadPartitions = nullptr;
  }
  delete ctx->pPendingPoolList;
  ctx->pPendingPoolList = nullptr;
  if (ctx->pQelIoConfig != nullptr && ctx->fnReleaseQelIoConfig != nullptr) ctx->fnReleaseQelIoConfig(ctx->pQelIoConfig);
  ctx->pQelIoConfig = nullptr;
}

STOR_NAMESPACE_END
