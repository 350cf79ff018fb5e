// The partition cache of a context: marked stale by configuration changes,
// rebuilt by the next reader, with the container uid cache refilled beside
// it; and the two exports that open it to callers.

#include "rezapi/commands/partitions/CtPartitionCache.h"

#include <stdlib.h>

#include <new>

#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

// The serialisation an export would do: the API mutex unless the mode is
// unserialised, kept only when no export of this thread holds the context.
class CacheEntry {
 public:
  explicit CacheEntry(REZAPI_CONTEXT* ctx) : ctx_(ctx) {
    if (rezIsUnserialisedMode(ctx->accessMode) || ctx->hApiMutex == nullptr) return;
    faos_WaitForAndGetMutex(ctx->hApiMutex);
    if (ctx->bInApi.load() == 1) {
      faos_ReleaseMutex(ctx->hApiMutex);
      return;
    }
    ctx->bInApi = 1;
    owned_ = true;
  }
  ~CacheEntry() {
    if (!owned_) return;
    ctx_->bInApi = 0;
    try {
      faos_ReleaseMutex(ctx_->hApiMutex);
      // The scratch buffer belongs to the outermost call: only an owner
      // releases it, never an export this rebuild runs inside of.
      rezReleaseScratch(ctx_);
    } catch (REZ_STATUS) {
    }
  }
  CacheEntry(const CacheEntry&) = delete;
  CacheEntry& operator=(const CacheEntry&) = delete;

 private:
  REZAPI_CONTEXT* ctx_;
  bool owned_ = false;
};

class UidCacheHold {
 public:
  explicit UidCacheHold(REZAPI_CONTEXT* ctx) : ctx_(ctx) { faos_WaitForAndGetMutex(ctx->hCtrUidMutex); }
  ~UidCacheHold() {
    try {
      faos_ReleaseMutex(ctx_->hCtrUidMutex);
    } catch (REZ_STATUS) {
    }
  }

 private:
  REZAPI_CONTEXT* ctx_;
};

bool hasUidEntry(const REZAPI_CONTEXT* ctx, uint32_t container, uint32_t owner) {
  for (uint32_t i = 0; i < ctx->nCtrUids; ++i) {
    if (ctx->pCtrUids[i].container == container && ctx->pCtrUids[i].ownerSerial == owner) return true;
  }
  return false;
}

void appendUid(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t uid, uint32_t owner) {
  auto* grown = static_cast<REZ_CTR_UID*>(realloc(ctx->pCtrUids, (ctx->nCtrUids + 1) * sizeof(REZ_CTR_UID)));
  if (grown == nullptr) faos_Throw(REZ_STS_CT_NO_MEMORY, "CT_UpdateCache");
  ctx->pCtrUids = grown;
  ctx->pCtrUids[ctx->nCtrUids++] = REZ_CTR_UID{container, uid, owner};
}

void learnUid(REZAPI_CONTEXT* ctx, const Partition& p, uint32_t container, uint32_t slot) {
  if (hasUidEntry(ctx, container, p.OwnerId())) return;
  uint32_t uid = 0;
  if (CT_GetContainerUIDFromPartition(ctx, &p, &uid, slot) != REZ_STS_SUCCESS) uid = 0;
  appendUid(ctx, container, uid, p.OwnerId());
}

void refillUidCache(REZAPI_CONTEXT* ctx, const REZ_PARTITION_CACHE& cache) {
  UidCacheHold hold(ctx);
  free(ctx->pCtrUids);
  ctx->pCtrUids = nullptr;
  ctx->nCtrUids = 0;
  for (uint32_t i = 0; i < cache.count; ++i) {
    const Partition& p = cache.elements[i].partition;
    if ((p.PrimaryType() == 0 && p.SecondaryType() == 0) || !p.isRunning()) continue;
    learnUid(ctx, p, p.PrimaryContainer(), 0);
    if (p.SecondaryType() != 0) learnUid(ctx, p, p.SecondaryContainer(), 1);
  }
}

}  // namespace

REZ_PARTITION_CACHE* CT_PartitionCacheOf(REZAPI_CONTEXT* ctx) {
  if (ctx->pPartitionCache == nullptr) {
    ctx->pPartitionCache = new (std::nothrow) REZ_PARTITION_CACHE();
    if (ctx->pPartitionCache == nullptr) faos_Throw(REZ_STS_CT_NO_MEMORY, "CT_UpdateCache");
  }
  return ctx->pPartitionCache;
}

void CT_InvalidateCache(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("CT_InvalidateCache");
  if (ctx->pPartitionCache != nullptr) CT_MarkCacheStale(ctx->pPartitionCache);
  if (ctx->bConfigChangeCallback != 0 && ctx->fnConfigChange != nullptr) ctx->fnConfigChange(ctx->pConfigChangeContext);
}

void CT_MarkCacheStale(REZ_PARTITION_CACHE* cache) {
  cache->generation.fetch_add(1);
  cache->valid = 0;
}

unsigned int CT_UpdateCache(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("CT_UpdateCache");
  CacheEntry entry(ctx);
  REZ_PARTITION_CACHE* cache = CT_PartitionCacheOf(ctx);
  CMutexHold hold(cache->mutex);
  if (cache->valid != 0) return REZ_STS_SUCCESS;
  free(cache->elements);
  cache->elements = nullptr;
  cache->count = 0;
  cache->cursor = 0xFFFFFFFFu;
  unsigned int count = 0;
  const uint32_t generation = cache->generation.load();
  cache->elements = CT_GetSortedPartitionList(ctx, &count, 0);
  cache->count = count;
  // A change announced while the list was read may be missing from it.
  cache->valid = cache->generation.load() == generation ? 1 : 0;
  refillUidCache(ctx, *cache);
  return REZ_STS_SUCCESS;
}

uint32_t CT_CachedUid(REZAPI_CONTEXT* ctx, uint32_t container) {
  UidCacheHold hold(ctx);
  const uint32_t owner = ctx->generalInfo.serialNumber(0);
  for (uint32_t i = 0; i < ctx->nCtrUids; ++i) {
    if (ctx->pCtrUids[i].container == container && ctx->pCtrUids[i].ownerSerial == owner) return ctx->pCtrUids[i].uid;
  }
  return 0;
}

STOR_NAMESPACE_END
