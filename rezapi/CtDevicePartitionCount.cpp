/*
 * Counts this controller's partitions on one drive by turning the drive's bus, target and LUN into
 * a handle and comparing it with the refreshed partition cache under the cache's mutex.
 */
#include "rezapi/CtDevicePartitionCount.h"

#include "rezapi/CtPartition.h"
#include "rezapi/CtPartitionCache.h"
#include "rezapi/RezApiContext.h"
#include "rezapi/RezApiEntryExit.h"
#include "rezapi/ScsiDevice.h"

STOR_NAMESPACE_BEGIN

uint32_t CT_GetNumberOfPartitionsAlreadyOnDevice(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device) {
  RezApiEntryExit trace("CT_GetNumberOfPartitionsAlreadyOnDevice");
  if (device == nullptr) return 0;
  const uint32_t handle = RezApiGetDevtFromBLT(ctx, static_cast<int>(device->word[REZ_DEVICE_BUS]),
                                               static_cast<int>(device->word[REZ_DEVICE_TARGET]),
                                               static_cast<int>(device->word[REZ_DEVICE_LUN]));
  CT_UpdateCache(ctx);
  REZ_PARTITION_CACHE* cache = CT_PartitionCacheOf(ctx);
  CMutexHold hold(cache->mutex);
  const uint32_t owner = ctx->generalInfo.serialNumber(0);
  uint32_t single = 0;
  bool shared = false;
  for (uint32_t i = 0; i < cache->count; ++i) {
    const Partition& p = cache->elements[i].partition;
    // A partition starting at sector 0 is left out of the count, as is one with another owner id.
    if (p.OwnerId() != owner || p.Device() != handle || p.SS64() == 0) continue;
    if (p.relation106() != 0) {
      shared = true;
    } else {
      ++single;
    }
  }
  // Three single and two shared partitions give 4.
  return single + (shared ? 1 : 0);
}

STOR_NAMESPACE_END
