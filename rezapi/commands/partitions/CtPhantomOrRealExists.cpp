// Whether a container number is taken, by a configured container or by the
// partitions a missing one left behind.

#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/partitions/CtMissingContainers.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

int CT_PhantomOrRealExists(REZAPI_CONTEXT* ctx, unsigned int container, int skipNoDevice, unsigned int uid) {
  RezApiEntryExit trace("CT_PhantomOrRealExists");
  if (CT_CheckConflicts(ctx, container) != 0) return 1;
  CT_UpdateCache(ctx);
  REZ_PARTITION_CACHE* cache = CT_PartitionCacheOf(ctx);
  CMutexHold hold(cache->mutex);
  for (uint32_t i = 0; i < cache->count; ++i) {
    const REZ_PARTITION_CACHE_ELEMENT& e = cache->elements[i];
    const Partition& p = e.partition;
    if (e.isFree() || p.liesOnContainer()) continue;
    if (skipNoDevice != 0 && p.Device() == 0xFFFFFFFFu) continue;
    uint32_t elementUid = 0;
    // A uid of 0 is an unknown one and names no container.
    if (uid != 0 && CT_GetContainerUIDFromPartition(ctx, &p, &elementUid, 0) == REZ_STS_SUCCESS && elementUid == uid) {
      return 1;
    }
    if (p.PrimaryContainer() == container && p.PrimaryMembers() != 0) return 1;
    if (p.SecondaryContainer() == container && p.SecondaryMembers() != 0) return 1;
    if (p.pairWord() != 0 && (p.PairContainerB() == container || p.PairContainerA() == container)) return 1;
  }
  return 0;
}

STOR_NAMESPACE_END
