/*
 * Derives one redundancy set from each concrete pool and reports whether the pool has a dedicated
 * spare. A request is first turned into a cache query for all pools or a single one; each pool
 * then gives the set's key, and a live call for its chunk list gives the status. Enumeration runs
 * these steps itself instead of going through the non-key hook, because the two treat an
 * unreadable chunk list differently: enumeration skips the pool, the hook throws.
 */
#include "CIM_Providers/hhr/sparing/QELDedicatedStorageRedundancySet.h"

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/values/CIMMethodParam.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/drives/DriveViewReads.h"
#include "CIM_Providers/hhr/sparing/SetProperties.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr const char* kClassName = "QEL_DedicatedStorageRedundancySet";
constexpr const char* kSetPrefix = "RedundancySet";
constexpr uint16_t kSpareChunk = 3;
constexpr uint16_t kNoGroup = 65535;
constexpr uint16_t kSpareReady = 2;
constexpr uint16_t kNoSpare = 4;

// The pool id that a set's "InstanceID" names; absent when the request has
// no such key or the text does not begin with the set prefix and "_".
std::optional<std::string> requestedPool(const CIMObjectPath& path) {
  // The first key called "InstanceID" decides and later ones are not looked at. For
  // "RedundancySet_0_1" the text before the first "_" must equal the prefix, and the rest, "0_1",
  // is the pool id.
  for (const CIMProperty& key : path.getKeyBindings()) {
    if (!CommonFunctions::sameName(key.getName(), "InstanceID")) continue;
    std::optional<std::string> id = firstString({key}, "InstanceID");
    if (!id || id->find('_') == std::string::npos) return std::nullopt;
    if (CommonFunctions::getStringAt(*id, 1) != kSetPrefix) return std::nullopt;
    return CommonFunctions::getStringAt(*id, 2);
  }
  return std::nullopt;
}

// The chunk must be of type 3 and have group number 65535. One that lacks either value does not
// count as a spare.
bool isDedicatedSpare(CIMInstance& chunk) {
  const std::optional<uint16_t> type = firstUint16(chunk, "ChunkType");
  const std::optional<uint16_t> group = firstUint16(chunk, "GroupNum");
  return type && group && *type == kSpareChunk && *group == kNoGroup;
}

}  // namespace

std::optional<uint16_t> QELDedicatedStorageRedundancySet::redundancyStatus(CIMInstance& pool) {
  std::vector<CIMProperty> keys;
  // The chunk routine takes the pool's id under the key name "SPInstanceID", so a copy of the key
  // is renamed and the pool keeps its own. A pool without the key would send an empty key list;
  // enumeration has already thrown for such a pool.
  if (const CIMProperty* id = pool.getKeyPropertyByName("InstanceID")) {
    CIMProperty key = *id;
    key.setName("SPInstanceID");
    keys.push_back(key);
  }
  const CIMObjectPath poolPath = pool.getPath();
  const CIMObjectPath routinePath(poolPath.getHostName(), poolPath.getNameSpace(), "QEL_ConcreteStoragePoolView",
                                  keys);
  StorageGateway* gateway = StorageSide::gateway();
  const CIMMethodParam in;
  CIMMethodParam out;
  if (gateway == nullptr || gateway->execute(routinePath, "GetVDPartition", in, out) != 0) {
    KyvLogMsg(KYV_LOG_DEBUG, "GetPartition failed to get Concrete Extent");
    return std::nullopt;
  }
  std::vector<CIMInstance> chunks;
  // A routine that answers success without its list has found no chunk.
  if (const CIMProperty* partition = out.getArgumentByName("Partition")) {
    partition->getInstanceValue().getInstanceData(chunks);
  }
  // One spare is enough, so the search stops at the first. An empty list ends in 4, which differs
  // from the absent result of a failed call.
  for (CIMInstance& chunk : chunks) {
    if (isDedicatedSpare(chunk)) return kSpareReady;
  }
  return kNoSpare;
}

void QELDedicatedStorageRedundancySet::appendSetProperties(uint16_t status, std::vector<CIMProperty>& others) {
  others.push_back(setUint16("RedundancyStatus", status));
  others.push_back(setUint16Array("TypeOfSet", kSparingSetType));
  others.push_back(setUint32("MinNumberNeeded", 0));
  others.push_back(setUint32("MaxNumberSupported", 0));
}

void QELDedicatedStorageRedundancySet::getKeyAttributes(CIMInstance& pool, std::vector<CIMProperty>& keys) {
  const CIMProperty* id = pool.getKeyPropertyByName("InstanceID");
  // A missing key and a key without readable text both end in the same exception.
  const std::optional<std::string> text = id == nullptr ? std::nullopt : firstString({*id}, "InstanceID");
  if (!text) {
    KyvLogMsg(KYV_LOG_DEBUG, "getKeyAttributes Failed");
    throw CIMException(CIM_ERR_FAILED, "Mehtod call failed");
  }
  keys.push_back(stringProperty("InstanceID", std::string(kSetPrefix) + "_" + *text, true));
}

void QELDedicatedStorageRedundancySet::getNonKeyAttributes(CIMInstance& pool, std::vector<CIMProperty>& others) {
  const std::optional<uint16_t> status = redundancyStatus(pool);
  if (!status) throw CIMException(CIM_ERR_FAILED, "Mehtod call failed");
  appendSetProperties(*status, others);
}

void QELDedicatedStorageRedundancySet::getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& pools) {
  if (!CommonFunctions::sameName(path.getClassName(), kClassName)) return;
  std::vector<CIMProperty> filter;
  // Keys that name no valid set must select nothing. Without the early return the filter would
  // stay empty and the query would return every pool.
  if (!path.getKeyBindings().empty()) {
    const std::optional<std::string> pool = requestedPool(path);
    if (!pool) return;
    filter.push_back(stringProperty("InstanceID", *pool, true));
  }
  if (driveCacheOrThrow(path).getRepositoryObject(QEL_OBJ_CONCRETE_POOL, "SP", filter, true, pools) != 0) {
    KyvLogMsg(KYV_LOG_DEBUG, "getRepositoryObject Failed");
    // A failed query counts as no pools, so anything it may have left in the list is dropped
    // before callers use it.
    pools.clear();
  }
}

void QELDedicatedStorageRedundancySet::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out,
                                                          bool) {
  static const char* const operation = "enumerateInstances";
  std::vector<CIMInstance> pools;
  getRepositoryObjects(path, pools);
  if (pools.empty()) {
    KyvLogMsg(KYV_LOG_DEBUG, "%s :: Empty list returned for class %s", operation, path.getClassName().c_str());
  }
  for (CIMInstance& pool : pools) {
    std::vector<CIMProperty> keys;
    try {
      getKeyAttributes(pool, keys);
    } catch (const CIMException& e) {
      KyvLogMsg(KYV_LOG_ERROR, "%s :: %s", operation, e.getErrMessage().c_str());
      throw;
    }
    const std::optional<uint16_t> status = redundancyStatus(pool);
    // The status is read before the instance is built, so a skipped pool leaves no partial set
    // behind.
    if (!status) continue;
    std::vector<CIMProperty> others;
    appendSetProperties(*status, others);
    CIMInstance set;
    set.setPath(path);
    for (const CIMProperty& key : keys) set.addCimKeyBinding(key);
    for (const CIMProperty& other : others) set.addProperty(other);
    out.push_back(set);
  }
}

HHR_NAMESPACE_END
