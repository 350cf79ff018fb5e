/*
 * Finds the cached controllers behind a request on a per-controller sparing class. The id in the
 * request is cut down to its controller number, which is put behind the controller view's own
 * prefix and used as the cache filter.
 */
#include "CIM_Providers/hhr/sparing/SparingControllers.h"

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/drives/DriveViewReads.h"

HHR_NAMESPACE_BEGIN

namespace {

// The first string of the first key binding so named (in any case); empty
// without one.
std::string firstKeyText(const CIMObjectPath& path, const char* idKey) {
  for (const CIMProperty& key : path.getKeyBindings()) {
    if (!CommonFunctions::sameName(key.getName(), idKey)) continue;
    // The search ends at the first binding of that name even if it holds no string; a later one is
    // not tried.
    return firstString({key}, idKey).value_or(std::string());
  }
  return std::string();
}

}  // namespace

std::string sparingControllerNumber(const std::string& controllerName) {
  return CommonFunctions::getStringAt(controllerName, 2);
}

void readSparingControllers(const CIMObjectPath& path, const char* className, const char* idKey,
                            std::vector<CIMInstance>& controllers) {
  if (!CommonFunctions::sameName(path.getClassName(), className)) return;
  std::vector<CIMProperty> filter;
  if (!path.getKeyBindings().empty()) {
    const std::string id = firstKeyText(path, idKey);
    // "SpareConfigService_1" gives "1" and so "qelController_1". The test for "_" is needed
    // because sparingControllerNumber returns the whole text without one, and a bare id "1" would
    // then select controller 1.
    const std::string number = id.find('_') == std::string::npos ? std::string() : sparingControllerNumber(id);
    filter.push_back(stringProperty("Name", "qelController_" + number, true));
  }
  if (driveCacheOrThrow(path).getRepositoryObject(QEL_OBJ_CONTROLLER, "CS", filter, true, controllers) != 0) {
    KyvLogMsg(KYV_LOG_DEBUG, "getRepositoryObject Failed");
    // A failed query must not leave a partial list; this also drops whatever the caller had in the
    // vector before.
    controllers.clear();
  }
}

HHR_NAMESPACE_END
