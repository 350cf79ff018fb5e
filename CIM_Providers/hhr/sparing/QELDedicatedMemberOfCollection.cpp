/*
 * Links each concrete pool's dedicated redundancy set to the pool's grouped chunks by translating
 * between pool ids and set ids. Going from sets to chunks, it takes the pool id out of the set id
 * and asks for that pool's chunks; going from a chunk to its set, it reads the chunk's group and
 * pool id and puts the prefix back. The pools come from the cache.
 */
#include "CIM_Providers/hhr/sparing/QELDedicatedMemberOfCollection.h"

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/extents/ExtentAssociation.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr const char* kSetPrefix = "RedundancySet_";
constexpr uint16_t kNoGroup = 65535;

}  // namespace

const SparingMembershipRow kDedicatedMemberOfCollectionRow = {
    "QEL_DedicatedMemberOfCollection",
    "QELDedicatedMemberOfCollection",
    "QEL_DedicatedStorageRedundancySet",
    "Collection",
    "QEL_ConcreteStorageExtent",
    "Member",
    true,
    MembershipTrace::Associators,
};

void QELDedicatedMemberOfCollection::everyPair(const CIMObjectPath& request, std::vector<Pair>& pairs) {
  InstanceCacheService* cache = StorageSide::cacheManager(true);
  if (cache == nullptr) {
    throw CIMException(CIM_ERR_FAILED, "Failed to retrieve objects of %s", request.getClassName().c_str());
  }
  std::vector<CIMInstance> pools;
  // A failed pool query yields no pairs, whereas a missing cache throws above.
  if (cache->getRepositoryObject(QEL_OBJ_CONCRETE_POOL, "SP", {}, true, pools) != 0) return;
  for (const CIMInstance& pool : pools) {
    const std::optional<std::string> poolId = firstString(pool, "InstanceID");
    if (!poolId) continue;
    const CIMObjectPath set = setPath(request, kSetPrefix + *poolId);
    std::vector<CIMInstance> chunks;
    groupedChunksOf(request, *poolId, "QEL_ConcreteStoragePoolView", chunks);
    for (const CIMInstance& chunk : chunks) pairs.push_back({set, chunk.getPath()});
  }
}

void QELDedicatedMemberOfCollection::membersOf(const CIMObjectPath& set, std::vector<CIMInstance>& members) {
  // The pool id is what follows the first "_" of the set id: "RedundancySet_0_1" gives "0_1".
  const std::string setId = firstString({set.getKey("InstanceID")}, "InstanceID").value_or(std::string());
  groupedChunksOf(set, CommonFunctions::getStringAt(setId, 2), "QEL_StoragePoolView", members);
}

CIMObjectPath QELDedicatedMemberOfCollection::setOf(const CIMObjectPath& request, const CIMInstance& member) {
  return setPath(request, kSetPrefix + firstText(member, "PoolId").value_or(std::string()));
}

bool QELDedicatedMemberOfCollection::setsOfMember(CIMObjectPath& member, std::vector<CIMInstance>& sets) {
  CIMInstance extent;
  if (!fetchedExtent(member, extent)) dependentPathCorrupted();
  const std::optional<uint16_t> groupNum = firstUint16(extent, "GroupNum");
  if (!groupNum) dependentPathCorrupted();
  // A chunk with group number 65535 belongs to no group, so it has no dedicated set. That is a
  // valid answer with nothing added, unlike the corrupted-path cases around it.
  if (*groupNum == kNoGroup) return true;
  const std::optional<std::string> poolId = firstText(extent, "PoolId");
  if (!poolId) dependentPathCorrupted();
  // The pool id is split at its first "_" and joined again: "0_1" gives "0" and "1", then
  // "RedundancySet_0_1".
  const std::string setId =
      kSetPrefix + CommonFunctions::getStringAt(*poolId, 1) + "_" + CommonFunctions::getStringAt(*poolId, 2);
  appendFetched(setPath(member, setId), sets);
  return true;
}

HHR_NAMESPACE_END
