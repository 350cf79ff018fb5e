/*
 * Presents one configuration service per cached controller and forwards its methods for pools and
 * elements. Without keys a request reads every controller; with keys, the number in the last
 * "Name" key alone selects the controller, and the other keys play no part in the lookup.
 * getKeyAttributes puts that same number into "Name", so a name from an enumeration leads back to
 * its controller.
 */
#include "CIM_Providers/hhr/pools/QEL_StorageConfigurationService.h"

#include <optional>

#include "CIM_Providers/access/routines/RoutineArguments.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/drives/DriveViewReads.h"
#include "CIM_Providers/hhr/pools/ForwardedMethod.h"

HHR_NAMESPACE_BEGIN

namespace {

// Both flags are true here: each call is logged at information level, and a missing gateway is
// answered before the name is checked. An unoffered name therefore gets 5 without a gateway and 1
// with one.
const ForwardingClass kForwarding{
    "QEL_StorageConfigurationService",
    {"CreateOrModifyStoragePool", "DeleteStoragePool", "CreateOrModifyElementFromStoragePool", "ReturnToStoragePool",
     "CreateOrModifyElementFromElements"},
    true,
    true};

// The first string of the last "Name" key; absent when no key is so named.
std::optional<std::string> lastNameKey(const CIMObjectPath& path) {
  std::optional<std::string> name;
  for (const CIMProperty& key : path.getKeyBindings()) {
    if (!CommonFunctions::sameName(key.getName(), "Name")) continue;
    std::vector<std::string> values;
    key.getStringValue().getStringData(values);
    // The last matching key wins. A key without a value gives an empty string, which the caller
    // keeps apart from a missing key: only the missing one raises.
    name = values.empty() ? std::string() : values.front();
  }
  return name;
}

void readControllers(InstanceCacheService& cache, std::vector<CIMProperty> keys, std::vector<CIMInstance>& objects) {
  if (cache.getRepositoryObject(QEL_OBJ_CONTROLLER, "", std::move(keys), true, objects) == 0) return;
  // Empties the list after a failed read, so the request is answered with no instances instead of
  // leftovers.
  objects.clear();
  KyvLogMsg(KYV_LOG_DEBUG, "QEL_StorageConfigurationService :: no controller in the cache answers the request");
}

}  // namespace

uint32_t QEL_StorageConfigurationService::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                                       const CIMMethodParam& in, CIMMethodParam& out) {
  return forwardMethod(kForwarding, path, methodName, in, out);
}

void QEL_StorageConfigurationService::getKeyAttributes(CIMInstance& controller, std::vector<CIMProperty>& keys) {
  const std::optional<std::string> csName = firstString(controller, "CSName");
  // Without "CSName" none of the keys is added, since both "Name" and "SystemName" depend on it.
  if (!csName) return;
  const std::string number = CommonFunctions::getStringAt(*csName, 2);
  // For "qelController_1" this gives "StorageConfigurationService_1". The number must stay behind
  // the underscore, because getRepositoryObjects parses it back out of the whole name.
  keys.push_back(stringProperty("Name", "StorageConfigurationService_" + number, true));
  keys.push_back(stringProperty("SystemName", *csName, true));
  keys.push_back(stringProperty("CreationClassName", "QEL_StorageConfigurationService", true));
  keys.push_back(stringProperty("SystemCreationClassName", "QEL_ControllerComputerSystem", true));
}

void QEL_StorageConfigurationService::getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) {
  if (path.getKeyBindings().empty()) {
    readControllers(driveCacheOrThrow(path), {}, objects);
    return;
  }
  const std::optional<std::string> name = lastNameKey(path);
  if (!name) {
    throw CIMException(CIM_ERR_KEY_NOT_PROPER, "Key is not proper for  %s getInstance", path.getClassName().c_str());
  }
  uint16_t controller = 0;
  if (!CIM_NS::access::parseControllerName(*name, controller)) {
    // An unusable name is answered with no instances, not an error, and before the cache is
    // fetched.
    KyvLogMsg(KYV_LOG_DEBUG, "QEL_StorageConfigurationService :: Name %s numbers no controller", name->c_str());
    return;
  }
  InstanceCacheService& cache = driveCacheOrThrow(path);
  // "StorageConfigurationService_1" parses to 1, so the cache is asked for the controller whose
  // "CSName" is "qelController_1".
  readControllers(cache, {stringProperty("CSName", "qelController_" + std::to_string(controller), true)}, objects);
}

HHR_NAMESPACE_END
