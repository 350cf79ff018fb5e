/*
 * Derives one pool from each cached controller: getRepositoryObjects fetches the controllers, and
 * the attribute methods turn one into a pool. The controller number links the steps: it is taken
 * from "CSName", shown as "InstanceID" and, on a keyed request, put back behind "qelController_"
 * to find the controller. The sizes are summed from the cached physical drives whenever the
 * non-key properties are built, which costs a further cache read per controller.
 */
#include "CIM_Providers/hhr/pools/QEL_PrimordialStoragePool.h"

#include <optional>

#include "CIM_Providers/access/routines/RoutineArguments.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/drives/DriveViewReads.h"
#include "CIM_Providers/hhr/pools/ForwardedMethod.h"

HHR_NAMESPACE_BEGIN

namespace {

const ForwardingClass kForwarding{"QEL_PrimordialStoragePool",
                                  {"GetAvailableExtents", "GetSupportedSizes", "GetSupportedSizeRange"},
                                  false,
                                  false};

// The first string of the last "InstanceID" key; absent when no key is so
// named.
std::optional<std::string> lastInstanceIdKey(const CIMObjectPath& path) {
  std::optional<std::string> id;
  for (const CIMProperty& key : path.getKeyBindings()) {
    if (!CommonFunctions::sameName(key.getName(), "InstanceID")) continue;
    // Later keys overwrite earlier ones. A key without a string value gives an empty string, not
    // an absent one, so the caller does not raise the improper-key error for it.
    id = firstString({key}, "InstanceID").value_or("");
  }
  return id;
}

// Empty keys ask for every controller. A failed read leaves an empty list and logs the caller's
// line, which lets the two kinds of request be told apart in the log.
void readControllers(InstanceCacheService& cache, std::vector<CIMProperty> keys, std::vector<CIMInstance>& objects,
                     const char* absentLine) {
  if (cache.getRepositoryObject(QEL_OBJ_CONTROLLER, "", std::move(keys), true, objects) == 0) return;
  objects.clear();
  KyvLogMsg(KYV_LOG_DEBUG, "%s", absentLine);
}

std::optional<uint64_t> firstUint64(const CIMInstance& drive, const char* name) {
  const std::optional<CIMProperty> value = firstValueAs(drive, name, name, PDT_UINT64);
  if (!value) return std::nullopt;
  // Relies on firstValueAs giving a property with at least one value whenever it gives one;
  // front() on an empty list would be undefined.
  return value->getUint64Value().m_data.front();
}

struct ManagedSpace {
  uint64_t total = 0;
  uint64_t remaining = 0;
};

// Bytes over the drives that carry all three sizes; the others add nothing.
ManagedSpace managedSpaceOf(const std::vector<CIMInstance>& drives) {
  ManagedSpace space;
  for (const CIMInstance& drive : drives) {
    const std::optional<uint64_t> blockSize = firstUint64(drive, "SEBlockSize");
    const std::optional<uint64_t> blocks = firstUint64(drive, "SENumberOfBlocks");
    const std::optional<uint64_t> consumable = firstUint64(drive, "SEConsumableBlocks");
    // A drive that lacks one size is left out of both sums, so the total and the remaining space
    // cover the same drives.
    if (!blockSize || !blocks || !consumable) continue;
    // A drive with 512-byte blocks, 1000 blocks in all and 400 consumable adds 512000 to the total
    // and 204800 to the remaining space.
    space.total += *blockSize * *blocks;
    space.remaining += *blockSize * *consumable;
  }
  return space;
}

// Fetches the cache itself, because the attribute methods get only the controller and no request
// path to hand to driveCacheOrThrow. A failed read gives no drives, so the pool shows 0 for both
// sizes; a missing cache raises.
std::vector<CIMInstance> drivesOfController(const std::string& number) {
  InstanceCacheService* cache = StorageSide::cacheManager(true);
  if (cache == nullptr) throw CIMException(CIM_ERR_FAILED, "Failed to retrieve objects of");
  std::vector<CIMInstance> drives;
  if (cache->getRepositoryObject(QEL_OBJ_PHYSICAL_DEVICE, "",
                                 {stringProperty("DDSystemName", "qelController_" + number, true)}, false,
                                 drives) != 0) {
    drives.clear();
    KyvLogMsg(KYV_LOG_DEBUG, "No Disk Drives present in the cache");
  }
  return drives;
}

}  // namespace

uint32_t QEL_PrimordialStoragePool::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                                 const CIMMethodParam& in, CIMMethodParam& out) {
  return forwardMethod(kForwarding, path, methodName, in, out);
}

void QEL_PrimordialStoragePool::getKeyAttributes(CIMInstance& controller, std::vector<CIMProperty>& keys) {
  const std::optional<std::string> csName = firstString(controller, "CSName");
  if (!csName) return;
  keys.push_back(stringProperty("InstanceID", CommonFunctions::getStringAt(*csName, 2), true));
}

void QEL_PrimordialStoragePool::getNonKeyAttributes(CIMInstance& controller, std::vector<CIMProperty>& props) {
  // The same test as for the key, so a controller without "CSName" adds neither key nor
  // properties, and its drives are not read.
  const std::optional<std::string> csName = firstString(controller, "CSName");
  if (!csName) return;
  // "qelController_2" gives "2", hence the names "PrimordialPool_2" and the "PoolId" "2". The
  // number also selects the drives by their "DDSystemName".
  const std::string number = CommonFunctions::getStringAt(*csName, 2);
  props.push_back(stringProperty("ElementName", "PrimordialPool_" + number));
  props.push_back(stringProperty("Name", "PrimordialPool_" + number));
  props.push_back(stringProperty("PoolId", number));
  const ManagedSpace space = managedSpaceOf(drivesOfController(number));
  props.push_back(uint64Property("TotalManagedSpace", space.total));
  props.push_back(uint64Property("RemainingManagedSpace", space.remaining));
  props.push_back(booleanProperty("Primordial", true));
}

void QEL_PrimordialStoragePool::getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) {
  if (path.getKeyBindings().empty()) {
    readControllers(driveCacheOrThrow(path), {}, objects, "No primordial pool is present in the cache");
    return;
  }
  const std::optional<std::string> id = lastInstanceIdKey(path);
  if (!id) {
    throw CIMException(CIM_ERR_KEY_NOT_PROPER, "Key is not proper for  %s getInstance", path.getClassName().c_str());
  }
  // The key holds the bare number, so an underscore is put before it to give the parser the ending
  // of a controller name: "3" is parsed as "_3".
  uint16_t controller = 0;
  // The controller number is the whole key: "1_7" or "x" numbers none.
  if (!CIM_NS::access::parseControllerName("_" + *id, controller)) {
    // Returns before the cache is fetched, so such an id gets an empty answer even when there is
    // no cache.
    KyvLogMsg(KYV_LOG_DEBUG, "QEL_PrimordialStoragePool :: InstanceID %s numbers no controller", id->c_str());
    return;
  }
  InstanceCacheService& cache = driveCacheOrThrow(path);
  // The cache key is built from the parsed number, not from the client's text: 3 asks for
  // "qelController_3".
  readControllers(cache, {stringProperty("CSName", "qelController_" + std::to_string(controller), true)}, objects,
                  "Required primordial pool not present in the cache");
}

HHR_NAMESPACE_END
