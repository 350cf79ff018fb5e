/*
 * Describes one tiering pool in the caller's instance, or refuses it with 3. Both refusals come
 * before the first property is added, so an instance answered with 3 is left as it was and the
 * caller can drop it.
 */
#include "CIM_Providers/tvx/builders/VandrellProVirtualPool.h"

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/tvx/builders/tvxMethodTrace.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"

TVX_NAMESPACE_BEGIN

unsigned int VandrellProVirtualPool::InsertVirtualPoolInfo(zelt::ZeltVirtualPool* pool, tvxCIMInstanceWrapper& out) {
  tvxMethodTrace trace("VandrellProVirtualPool::InsertVirtualPoolInfo");
  // This test must come first, because the next one already calls into the pool.
  if (pool == nullptr) return 3;
  if (pool->isDataCacheInternalPool()) {
    KyvLogMsg(KYV_LOG_DEBUG, "The Pool %s is an internal pool created for CachedLD, hence ignoring it",
              pool->getName());
    return 3;
  }
  out.tvxAddProp("CreationClassName", "TVX_VirtualPool", true, true);
  out.tvxAddProp("Name", pool->getName(), true, true);
  out.tvxAddProp("PoolStatus", static_cast<unsigned int>(pool->getStatus()), false, false);
  out.tvxAddProp("Description", pool->getDescription(), false, false);
  out.tvxAddProp("VirtualPoolId", static_cast<unsigned int>(pool->getVirtualPoolID()), false, false);
  // Both member counts are cut to 8 bits, so 256 would read as 0; chunk size and capacities are
  // passed as 64-bit values.
  out.tvxAddProp("NumberOfLogicalDevice", static_cast<unsigned char>(pool->getNumberofValidLDs()), false, false);
  out.tvxAddProp("NumberOfVirtualVolume", static_cast<unsigned char>(pool->getNumberofValidVDs()), false, false);
  out.tvxAddProp("ChunkSize", static_cast<unsigned long long>(pool->getChunkSize()), false, false);
  out.tvxAddProp("TierLevel", static_cast<unsigned char>(pool->getLevel()), false, false);
  out.tvxAddProp("CapacityInSectors", static_cast<unsigned long long>(pool->getCapacity()), false, false);
  out.tvxAddProp("UsedCapacityInSectors", static_cast<unsigned long long>(pool->getUsedCapacity()), false, false);
  return 0;
}

TVX_NAMESPACE_END
