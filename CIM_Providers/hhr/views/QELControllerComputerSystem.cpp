/*
 * Runs the one method Rescan on a controller and translates between this class's key names and the
 * prefixed names of the cached controllers. invokeMethod refuses other names, then gives the
 * routine a renamed copy of the path. getViewClassKeys makes the same translation for the key
 * "Name" alone, and the constructor registers for controller changes.
 */
#include "CIM_Providers/hhr/views/QELControllerComputerSystem.h"

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/MethodOutcome.h"
#include "CIM_Providers/hhr/views/ObserverRegistration.h"

HHR_NAMESPACE_BEGIN

namespace {

// The path as the controller view names the same controller: each key given
// the class prefix ("Name" becomes "CSName"), the name the Rescan routine
// reads its controller from.
CIMObjectPath withViewKeyNames(const CIMObjectPath& path) {
  // Works on copies, so the caller's path keeps its own key names.
  std::vector<CIMProperty> keys = path.getKeyBindings();
  for (CIMProperty& key : keys) key.setName("CS" + key.getName());
  CIMObjectPath named(path);
  named.setKeyBindings(keys);
  return named;
}

}  // namespace

QELControllerComputerSystem::QELControllerComputerSystem() { registerObserver(QEL_OBJ_CONTROLLER, this); }

uint32_t QELControllerComputerSystem::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                                   const CIMMethodParam& in, CIMMethodParam& out) {
  if (!CommonFunctions::sameName(methodName, "Rescan")) {
    logMethodNotSupported(methodName, path);
    return kMethodNotOffered;
  }
  uint32_t result = 0;
  // Both tests are needed: result starts at 0, which alone would read as success when the routine
  // could not be run.
  if (runRoutine(withViewKeyNames(path), "Rescan", in, out, result) && result == 0) return 0;
  logMethodFailed(methodName, path);
  return kMethodFailed;
}

bool QELControllerComputerSystem::getViewClassKeys(CIMObjectPath& path, std::vector<CIMProperty>& keys) {
  KyvLogMsg(KYV_LOG_DEBUG, "Entering %s::%s", "QELControllerComputerSystem.cpp", "getViewClassKeys");
  for (CIMProperty key : path.getKeyBindings()) {
    // Later keys called "Name" are ignored, because the first one ends the loop.
    if (key.getName() != "Name") continue;
    key.setName("CSName");
    keys.push_back(key);
    return true;
  }
  KyvLogMsg(KYV_LOG_DEBUG, "Exiting %s::%s", "QELControllerComputerSystem.cpp", "getViewClassKeys");
  return false;
}

HHR_NAMESPACE_END
