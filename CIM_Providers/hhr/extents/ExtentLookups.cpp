/*
 * Makes key-less result paths and finds instance plug-ins for the direct lookups.
 */
#include "CIM_Providers/hhr/extents/ExtentLookups.h"

HHR_NAMESPACE_BEGIN

namespace {
constexpr const char* kProviderNamespace = "root/kyv/qel/smi_15";
}  // namespace

CIMObjectPath extentPath(const CIMObjectPath& request, const std::string& className) {
  return CIMObjectPath(request.getHostName(), kProviderNamespace, className, {});
}

AbstractInstanceProviderPlugin* instancePlugin(PluginsManager& registry, const std::string& className) {
  // A dynamic_cast of null is null, so callers need one test for both failures.
  return dynamic_cast<AbstractInstanceProviderPlugin*>(registry.getPlugin(className));
}

HHR_NAMESPACE_END
