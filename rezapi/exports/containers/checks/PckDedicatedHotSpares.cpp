// Whether each drive offered as a dedicated spare has a free area that can
// take the container's largest partition.

#include <algorithm>

#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/devices/RezBlinkManager.h"
#include "rezapi/exports/devices/RezFailoverSpace.h"
#include "rezapi/os/trace/RezThrow.h"
#include "rezapi/commands/devices/ScsiDevice.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr uint64_t SECTOR = 512;

// The largest free area of the drive in bytes, from the partition cache
// (whose mutex the caller holds); free space at sector 0 does not count.
uint64_t largestFreeArea(const REZ_PARTITION_CACHE& cache, uint32_t device) {
  uint64_t largest = 0;
  for (uint32_t i = 0; i < cache.count; ++i) {
    const REZ_PARTITION_CACHE_ELEMENT& e = cache.elements[i];
    if (e.kind() != PCE_FREE || e.partition.Device() != device || e.partition.SS64() == 0) continue;
    largest = std::max(largest, e.partition.SC64() * SECTOR);
  }
  return largest;
}

}  // namespace

void PCK_ValidateContainerDedicatedHotSpares(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER* container,
                                             unsigned int count, const REZ_STORAGE_DEVICE* devices) {
  RezApiEntryExit trace("PCK_ValidateContainerDedicatedHotSpares");
  if (container == nullptr || (count != 0 && devices == nullptr)) {
    faos_Throw(REZ_STS_BAD_PARAMETER, "PCK_ValidateContainerDedicatedHotSpares");
  }
  uint64_t largestPartition = 0;
  PCK_InternalGetContainersMaxPartitionSize(ctx, container, &largestPartition);
  CT_UpdateCache(ctx);
  REZ_PARTITION_CACHE* cache = CT_PartitionCacheOf(ctx);
  CMutexHold hold(cache->mutex);
  for (unsigned int i = 0; i < count; ++i) {
    const uint32_t id = SCSI_GetInternalID(ctx, &devices[i]);
    CT_GetSliceFromDriveHandle(ctx, id, 1, nullptr);
    if (largestPartition > largestFreeArea(*cache, id)) {
      faos_Throw(REZ_STS_SPARE_TOO_SMALL, "PCK_ValidateContainerDedicatedHotSpares");
    }
  }
}

STOR_NAMESPACE_END
