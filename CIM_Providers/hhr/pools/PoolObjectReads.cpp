/*
 * Reads cached pool objects for a request and chooses the read by the path's keys: without keys it
 * takes the whole object type, otherwise it carries the value of the first "InstanceID" key over
 * to the key name the cache uses, which the caller supplies. A missing cache raises an exception,
 * while a read that reports failure only logs a line and leaves an empty list.
 */
#include "CIM_Providers/hhr/pools/PoolObjectReads.h"

#include <optional>
#include <string>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/PropertyValues.h"

HHR_NAMESPACE_BEGIN

namespace {

// The first key named "InstanceID" (in any case), if any.
const CIMProperty* instanceIdKey(const std::vector<CIMProperty>& keys) {
  for (const CIMProperty& key : keys) {
    if (CommonFunctions::sameName(key.getName(), "InstanceID")) return &key;
  }
  return nullptr;
}

void readAll(const CIMObjectPath& path, _eQELObjectType type, std::vector<CIMInstance>& objects) {
  InstanceCacheService* cache = StorageSide::cacheManager(true);
  if (cache == nullptr) {
    throw CIMException(CIM_ERR_FAILED, "Failed to retrieve objects of %s", path.getClassName().c_str());
  }
  if (cache->getRepositoryObject(type, "", {}, false, objects) == 0) return;
  // Drops anything a failed read may have left, so the caller never sees a partial list.
  objects.clear();
  KyvLogMsg(KYV_LOG_DEBUG, "No concrete pool is present in the cache");
}

void readOne(const CIMObjectPath& path, _eQELObjectType type, const char* cacheKey, const CIMProperty& key,
             std::vector<CIMInstance>& objects) {
  // A key of another type or without a value names no pool.
  const std::optional<std::string> id = firstString({key}, key.getName());
  // Fetched before the id is tested, so a missing cache raises even when the key has no usable
  // value.
  InstanceCacheService* cache = StorageSide::cacheManager(true);
  if (cache == nullptr) {
    throw CIMException(CIM_ERR_FAILED, "Failed to retrieve cache pointer for %s", path.getClassName().c_str());
  }
  // With cacheKey "SPInstanceID" and a requested "InstanceID" of "7", the cache is asked for
  // SPInstanceID = "7". Without an id it is not asked at all, and the answer is empty.
  if (id && cache->getRepositoryObject(type, "", {stringProperty(cacheKey, *id, true)}, false, objects) == 0) return;
  objects.clear();
  KyvLogMsg(KYV_LOG_DEBUG, "Required concrete pool not present in the cache");
}

}  // namespace

void readPoolObjects(const CIMObjectPath& path, _eQELObjectType type, const char* cacheKey,
                     std::vector<CIMInstance>& objects) {
  const std::vector<CIMProperty> keys = path.getKeyBindings();
  if (keys.empty()) {
    readAll(path, type, objects);
    return;
  }
  const CIMProperty* key = instanceIdKey(keys);
  // Other keys alone do not fall back to reading every object.
  if (key == nullptr) {
    throw CIMException(CIM_ERR_KEY_NOT_PROPER, "Key is not proper for  %s getInstance", path.getClassName().c_str());
  }
  readOne(path, type, cacheKey, *key, objects);
}

HHR_NAMESPACE_END
