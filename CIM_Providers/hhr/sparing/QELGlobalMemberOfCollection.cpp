/*
 * Connects each controller's global redundancy set with the grouped chunks of its redundant pools.
 * From the set side it walks the cached pools, drops those without redundancy and collects the
 * chunks of the rest; the controller is the first part of the pool id. From the chunk side it
 * finds the chunk's pool among the cached ones, checks its redundancy and names the set from the
 * chunk's system name. The directions react differently to a failed pool query: pairs stay empty,
 * a set's members throw, and a chunk's sets are just logged.
 */
#include "CIM_Providers/hhr/sparing/QELGlobalMemberOfCollection.h"

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/extents/ExtentAssociation.h"
#include "CIM_Providers/hhr/extents/PoolRedundancy.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr const char* kSetPrefix = "GlobalRedundancySet_";
constexpr uint16_t kNoGroup = 65535;

// Every concrete pool with its values; false without a cache or when the
// query fails.
bool cachedPools(std::vector<CIMInstance>& pools) {
  InstanceCacheService* cache = StorageSide::cacheManager(true);
  return cache != nullptr && cache->getRepositoryObject(QEL_OBJ_CONCRETE_POOL, "SP", {}, false, pools) == 0;
}

// A pool without a RAID level is taken for one that keeps no redundancy.
bool isRedundantPool(const CIMInstance& pool) {
  // The level is tested for presence before it is used, so a pool without one is left out of the
  // pairs, the members and the sets alike.
  const std::optional<uint32_t> level = firstUint32(pool, "RAIDLevel");
  return level && isRedundantLevel(*level);
}

std::string poolIdOf(const CIMInstance& pool) {
  const std::vector<CIMProperty> keys = pool.getKeyPropertyList();
  return firstString(keys, "InstanceID").value_or(std::string());
}

}  // namespace

const SparingMembershipRow kGlobalMemberOfCollectionRow = {
    "QEL_GlobalMemberOfCollection",
    "QELGlobalMemberOfCollection",
    "QEL_GlobalStorageRedundancySet",
    "Collection",
    "QEL_ConcreteStorageExtent",
    "Member",
    true,
    MembershipTrace::EveryRequest,
};

void QELGlobalMemberOfCollection::everyPair(const CIMObjectPath& request, std::vector<Pair>& pairs) {
  std::vector<CIMInstance> pools;
  if (!cachedPools(pools)) return;
  for (const CIMInstance& pool : pools) {
    if (!isRedundantPool(pool)) continue;
    const std::string poolId = poolIdOf(pool);
    // Pool "0_1" belongs to controller "0" and so to "GlobalRedundancySet_0". Several pools of one
    // controller share this set.
    const CIMObjectPath set = setPath(request, kSetPrefix + CommonFunctions::getStringAt(poolId, 1));
    std::vector<CIMInstance> chunks;
    groupedChunksOf(request, poolId, "QEL_ConcreteStoragePoolView", chunks);
    for (const CIMInstance& chunk : chunks) pairs.push_back({set, chunk.getPath()});
  }
}

void QELGlobalMemberOfCollection::membersOf(const CIMObjectPath& set, std::vector<CIMInstance>& members) {
  const std::string setId = firstString({set.getKey("InstanceID")}, "InstanceID").value_or(std::string());
  const std::string controller = CommonFunctions::getStringAt(setId, 2);
  std::vector<CIMInstance> pools;
  if (!cachedPools(pools)) {
    throw CIMException(CIM_ERR_FAILED, "Failed to retrieve objects of %s", set.getClassName().c_str());
  }
  for (const CIMInstance& pool : pools) {
    if (!isRedundantPool(pool)) continue;
    const std::string poolId = poolIdOf(pool);
    // The whole controller text must match, so a request for controller "1" does not pick up pools
    // of controller "10". Chunks of all matching pools are gathered in the same list.
    if (CommonFunctions::getStringAt(poolId, 1) != controller) continue;
    groupedChunksOf(set, poolId, "QEL_ConcreteStoragePoolView", members);
  }
}

CIMObjectPath QELGlobalMemberOfCollection::setOf(const CIMObjectPath& request, const CIMInstance& member) {
  const std::string system = firstString(member, "SystemName").value_or(std::string());
  return setPath(request, kSetPrefix + CommonFunctions::getStringAt(system, 2));
}

bool QELGlobalMemberOfCollection::setsOfMember(CIMObjectPath& member, std::vector<CIMInstance>& sets) {
  CIMInstance extent;
  if (!fetchedExtent(member, extent)) dependentPathCorrupted();
  const std::optional<uint16_t> groupNum = firstUint16(extent, "GroupNum");
  if (!firstUint16(extent, "ChunkType") || !groupNum) dependentPathCorrupted();
  // A chunk outside a group has no global set; the request still succeeds.
  if (*groupNum == kNoGroup) return true;
  const std::optional<std::string> poolId = firstText(extent, "PoolId");
  if (!poolId) return false;
  // cachedPools answers false both for a missing cache and for a failed query. The cache is tested
  // separately here because the outcomes differ: without it the method returns false, while a
  // failed query is logged and the method goes on to return true unless a pool lacks its id.
  if (StorageSide::cacheManager(true) == nullptr) {
    KyvLogMsg(KYV_LOG_DEBUG, "Failed to retrieve objects of %s", member.getClassName().c_str());
    return false;
  }
  std::vector<CIMInstance> pools;
  if (!cachedPools(pools)) {
    KyvLogMsg(KYV_LOG_DEBUG, "Failed to retrieve objects of %s", member.getClassName().c_str());
  }
  for (const CIMInstance& pool : pools) {
    const std::optional<std::string> poolText = firstString(pool, "PoolID");
    // One pool without a "PoolID" value ends the search with false, even if later pools would
    // match. Sets added before it stay in the list.
    if (!poolText) return false;
    // The pool is matched by comparing its "PoolID" with the chunk's "PoolId" as text. The loop
    // does not stop at a match, so each further pool with the same id would add the set again.
    if (*poolText != *poolId || !isRedundantPool(pool)) continue;
    // Without its controller the chunk names no set; this pool adds none.
    if (!firstString(extent, "SystemName")) {
      KyvLogMsg(KYV_LOG_DEBUG, "Dependent ObjectPath Corrupted");
      continue;
    }
    appendFetched(setOf(member, extent), sets);
  }
  return true;
}

HHR_NAMESPACE_END
