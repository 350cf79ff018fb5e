// Removing a missing container by clearing the partitions it left, for
// containers the host cannot see.

#include "rezapi/exports/containers/change/RezDeletePhantomContainer.h"

#include <vector>

#include "rezapi/commands/partitions/CtMissingContainers.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/os/host/FauxHostDisk.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"

namespace {
}  // namespace

using namespace STORLIB_NS;

extern "C" REZ_EXPORT unsigned int deletePhantomContainerPartitions(void* handle, unsigned int container) {
  return RezRunExport("deletePhantomContainerPartitions", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [container](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // Container numbers up to this limit are never cleared here, only looked
                        // for.
                        const uint32_t limit = faux_HostContainerLimit(ctx);
                        bool referred = false;
                        // Holds copies of the values, because the cache elements may not be used
                        // once the mutex is released and the cache rebuilt.
                        struct Place {
                          uint32_t device;
                          uint64_t start, count;
                        };
                        std::vector<Place> places;
                        {
                          // The cache is refreshed before the pointer to it is taken and its mutex
                          // held. The hold ends with this block, ahead of the clearing commands
                          // that rebuild the cache.
                          CT_UpdateCache(ctx);
                          REZ_PARTITION_CACHE& cache = *CT_PartitionCacheOf(ctx);
                          CMutexHold hold(cache.mutex);
                          for (uint32_t i = 0; i < cache.count; ++i) {
                            const Partition& p = cache.elements[i].partition;
                            // A partition belongs to the container if either its primary or its
                            // secondary number matches.
                            if (p.PrimaryContainer() != container && p.SecondaryContainer() != container) continue;
                            referred = true;
                            // With a limit of 63, container 70 has its partitions collected, while
                            // container 10 is only marked as referred and returns success with
                            // nothing cleared.
                            if (container > limit) places.push_back({p.Device(), p.SS64(), p.SC64()});
                          }
                        }
                        // Each clearing reads the cache afresh (the one before
                        // rebuilt it).
                        for (const Place& place : places) CT_ClearDeadPartition(ctx, place.device, place.start, place.count);
                        if (referred) return REZ_STS_SUCCESS;
                        return REZ_STS_NO_CONTAINER;
                      });
}
