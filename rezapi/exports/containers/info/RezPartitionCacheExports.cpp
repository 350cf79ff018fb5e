// The two exports that open the partition cache to callers.

#include "rezapi/exports/containers/info/RezPartitionCacheExports.h"

#include <stdlib.h>

#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"

using namespace STORLIB_NS;

extern "C" REZ_EXPORT unsigned int RezForcePartitionCacheUpdate(void* handle) {
  return RezRunExport("RezForcePartitionCacheUpdate", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [](REZAPI_CONTEXT* ctx) {
                        // The mark has to come before the update, which is what turns an ordinary
                        // refresh into a forced one.
                        CT_MarkCacheStale(CT_PartitionCacheOf(ctx));
                        return CT_UpdateCache(ctx);
                      });
}

extern "C" REZ_EXPORT unsigned int RezGetSortedPartitionList(void* handle, unsigned int* count,
                                                             REZ_PARTITION_CACHE_ELEMENT** list) {
  // The list's rebuild enters the context itself, so the frame only holds it.
  return RezRunLookupExport("RezGetSortedPartitionList", handle, [&](REZAPI_CONTEXT* ctx) -> unsigned int {
    // RezRunLookupExport is given no access class, unlike RezRunExport, so the query right is
    // tested here before the context is used.
    if (!rezAccessAllowed(RezAccessClass::Query, ctx->accessMode)) return rezAccessRefusal(RezAccessClass::Query);
    unsigned int n = 0;
    REZ_PARTITION_CACHE_ELEMENT* built = CT_GetSortedPartitionList(ctx, &n, 0);
    if (count != nullptr) *count = n;
    // Both outputs are optional. A given list pointer takes over the allocation; a caller that
    // only wants the count passes null, and the array is freed here instead of leaking.
    if (list != nullptr) {
      *list = built;
    } else {
      free(built);
    }
    return REZ_STS_SUCCESS;
  });
}
