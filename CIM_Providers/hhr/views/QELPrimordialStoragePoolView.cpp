/*
 * Makes primordial pool instances out of cached controllers, with nothing stored between requests.
 * getRepositoryObjects selects the controllers, and getKeyAttributes and getNonKeyAttributes turn
 * such a controller into the pool's properties. Both take the pool id from the number in the
 * controller's "CSName". The space figures need a second cache read, for the drives whose system
 * name carries that number.
 */
#include "CIM_Providers/hhr/views/QELPrimordialStoragePoolView.h"

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/InstanceCacheService.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/associations/MatchRule.h"

HHR_NAMESPACE_BEGIN

namespace {

// Throws instead of returning null, so a caller can use the result unchecked.
InstanceCacheService* cacheFor(const std::string& className) {
  InstanceCacheService* cache = StorageSide::cacheManager(true);
  if (cache == nullptr) throw CIMException(CIM_ERR_FAILED, "Failed to retrieve objects of %s", className.c_str());
  return cache;
}

// The controller number text of a cached controller ("3" of
// "qelController_3"); absent without "CSName".
std::optional<std::string> controllerNumberText(const CIMInstance& controller) {
  std::optional<std::string> name = firstString(controller, "CSName");
  if (!name) return std::nullopt;
  // Part 2 is the text after the underscore; it is passed on as text and not checked to be a
  // number.
  return CommonFunctions::getStringAt(*name, 2);
}

}  // namespace

void QELPrimordialStoragePoolView::getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) {
  const std::string className = path.getClassName();
  const std::vector<CIMProperty> keys = path.getKeyBindings();
  std::vector<CIMProperty> filter;
  // A path without keys leaves the filter empty and so selects all controllers. With keys, a
  // missing "SPInstanceID" is an error, but one without a readable number just finds nothing.
  if (!keys.empty()) {
    const CIMProperty* pool = findProperty(keys, "SPInstanceID");
    if (pool == nullptr) throw CIMException(CIM_ERR_KEY_NOT_PROPER, "Key is not proper for  %s getInstance", className.c_str());
    std::optional<std::string> text = firstString(keys, "SPInstanceID");
    uint32_t controller = 0;
    if (!text || !readStrictNumber(CommonFunctions::getStringAt(*text, 1), controller)) {
      KyvLogMsg(KYV_LOG_DEBUG, "Required primordial pool not present in the cache");
      return;
    }
    filter.push_back(stringProperty("CSName", "qelController_" + std::to_string(controller), true));
  }
  InstanceCacheService* cache = cacheFor(className);
  if (cache->getRepositoryObject(QEL_OBJ_CONTROLLER, "", filter, true, objects) != 0) {
    // Empties the whole vector, including entries the caller had put there before.
    objects.clear();
    KyvLogMsg(KYV_LOG_DEBUG, filter.empty() ? "No primordial pool is present in the cache"
                                            : "Required primordial pool not present in the cache");
  }
}

void QELPrimordialStoragePoolView::getKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& keys) {
  std::optional<std::string> number = controllerNumberText(object);
  // A controller without "CSName" gets no key.
  if (number) keys.push_back(stringProperty("SPInstanceID", *number, true));
}

void QELPrimordialStoragePoolView::getNonKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& properties) {
  std::optional<std::string> number = controllerNumberText(object);
  if (!number) return;
  properties.push_back(stringProperty("SPElementName", "PrimordialPool_" + *number));
  properties.push_back(stringProperty("SPPoolID", *number));
  InstanceCacheService* cache = StorageSide::cacheManager(true);
  if (cache == nullptr) throw CIMException(CIM_ERR_FAILED, "Failed to retrieve objects of");
  std::vector<CIMInstance> drives;
  if (cache->getRepositoryObject(QEL_OBJ_PHYSICAL_DEVICE, "",
                                 {stringProperty("DDSystemName", "qelController_" + *number, true)}, false,
                                 drives) != 0) {
    // A failed read counts as no drives: the pool keeps its properties and reports 0 for both
    // sums.
    drives.clear();
    KyvLogMsg(KYV_LOG_DEBUG, "No Disk Drives present in the cache");
  }
  uint64_t total = 0;
  uint64_t remaining = 0;
  for (const CIMInstance& drive : drives) {
    // A drive with blocks of 512 bytes, 1000 blocks and 200 consumable ones adds 512000 to total
    // and 102400 to remaining. A missing value counts as 0, so a drive without a block size adds
    // nothing.
    const uint64_t blockSize = firstUint64(drive, "SEBlockSize").value_or(0);
    total += blockSize * firstUint64(drive, "SENumberOfBlocks").value_or(0);
    remaining += blockSize * firstUint64(drive, "SEConsumableBlocks").value_or(0);
  }
  properties.push_back(uint64Property("SPTotalManagedSpace", total));
  properties.push_back(uint64Property("SPRemainingManagedSpace", remaining));
}

HHR_NAMESPACE_END
