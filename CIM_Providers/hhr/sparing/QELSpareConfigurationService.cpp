/*
 * Publishes one spare configuration service for each cached controller and dispatches the sparing
 * and parity methods called on it. A method call is checked against a fixed name list, run as a
 * routine, and reduced to success, failed or not offered. Instance requests take a separate path:
 * readSparingControllers selects the controllers and getKeyAttributes derives the service's keys
 * from each one's name.
 */
#include "CIM_Providers/hhr/sparing/QELSpareConfigurationService.h"

#include <array>
#include <optional>

#include "CIM_Providers/framework/DeclaredName.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/MethodOutcome.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/sparing/SparingControllers.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr const char* kClassName = "QEL_SpareConfigurationService";

// RebuildStorageExtent is offered but has no routine: it always fails.
const std::array<std::string, 5> kMethods = {"AssignSpares", "UnassignSpares", "CheckParityConsistency",
                                             "RebuildStorageExtent", "RepairParity"};

}  // namespace

uint32_t QELSpareConfigurationService::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                                    const CIMMethodParam& in, CIMMethodParam& out) {
  KyvLogMsg(KYV_LOG_DEBUG, "Entering QELSpareConfigurationService::invokeMethod");
  // The name check comes first, so an unlisted name reaches no routine and gets a different code
  // from a routine that failed.
  const char* declared = declaredName(kMethods, methodName);
  if (declared == nullptr) {
    logMethodNotSupported(methodName, path);
    return kMethodNotOffered;
  }
  uint32_t result = 0;
  // Two kinds of failure meet here: the routine could not be run, or it ran and left a non-zero
  // result. Both are logged and answered with the same code, so the routine's own number does not
  // reach the client.
  if (runRoutine(path, declared, in, out, result) && result == 0) return 0;
  logMethodFailed(methodName, path);
  return kMethodFailed;
}

void QELSpareConfigurationService::getKeyAttributes(CIMInstance& controller, std::vector<CIMProperty>& keys) {
  keys.push_back(stringProperty("SystemCreationClassName", "QEL_ControllerComputerSystem", true));
  const std::optional<std::string> name = firstString(controller, "Name");
  if (!name) return;
  keys.push_back(stringProperty("SystemName", *name, true));
  // For "qelController_1" this is "SpareConfigService_1", the form that getRepositoryObjects takes
  // apart again.
  keys.push_back(stringProperty("Name", "SpareConfigService_" + sparingControllerNumber(*name), true));
  keys.push_back(stringProperty("CreationClassName", kClassName, true));
}

void QELSpareConfigurationService::getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& controllers) {
  readSparingControllers(path, kClassName, "Name", controllers);
}

HHR_NAMESPACE_END
