/*
 * Runs a controller's methods through the controller method table and builds the view's keys from
 * an event. invokeMethod looks the name up, runs the routine under the table's name and maps a
 * non-zero result by the method's group. getKeysFromEventKeys joins a fixed class name with the
 * event's controller name. The constructor registers for controller changes.
 */
#include "CIM_Providers/hhr/views/QELControllerComputerSystemView.h"

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/MethodOutcome.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/views/ControllerMethodTable.h"
#include "CIM_Providers/hhr/views/ObserverRegistration.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr const char* kExitLine = "Exiting QEL_ControllerView::invokeMethod()";

}  // namespace

QELControllerComputerSystemView::QELControllerComputerSystemView() { registerObserver(QEL_OBJ_CONTROLLER, this); }

uint32_t QELControllerComputerSystemView::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                                       const CIMMethodParam& in, CIMMethodParam& out) {
  KyvTrace("Entering QEL_ControllerView::invokeMethod()");
  const ControllerMethod* method = controllerMethod(methodName);
  if (method == nullptr) {
    logMethodNotSupported(methodName, path);
    KyvTrace(kExitLine);
    return kMethodNotOffered;
  }
  uint32_t result = 0;
  // The routine gets the table's spelling of the name, while the log lines keep the client's.
  if (!runRoutine(path, method->name, in, out, result)) {
    logMethodFailed(methodName, path);
    KyvTrace(kExitLine);
    return kMethodFailed;
  }
  if (result == 0) {
    KyvTrace(kExitLine);
    return 0;
  }
  const uint32_t value = controllerMethodValue(method->group, result);
  // A failure with a value of its own goes back to the client without the failure log line.
  if (value != kMethodFailed) return value;
  logMethodFailed(methodName, path);
  KyvTrace(kExitLine);
  return kMethodFailed;
}

bool QELControllerComputerSystemView::getKeysFromEventKeys(std::vector<CIMProperty>& eventKeys,
                                                           std::vector<CIMProperty>& keys) {
  KyvTrace("Enter QELControllerComputerSystemView :: getKeysFromEventKeys()");
  // Added before the search, so keys already holds this entry when the method returns false.
  keys.push_back(stringProperty("CSCreationClassName", "QEL_ControllerComputerSystem", true));
  for (const CIMProperty& key : eventKeys) {
    if (key.getName() != "CSName") continue;
    keys.push_back(key);
    KyvTrace("Exit QELControllerComputerSystemView :: getKeysFromEventKeys()");
    return true;
  }
  KyvTrace("Exit QELControllerComputerSystemView :: getKeysFromEventKeys() with error");
  return false;
}

HHR_NAMESPACE_END
