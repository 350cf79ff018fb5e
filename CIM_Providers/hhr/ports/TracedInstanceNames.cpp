/*
 * Lists instance names by running the plugin's own enumeration on the same path and keeping only
 * the paths, so keys narrow the names just as they narrow the instances.
 */
#include "CIM_Providers/hhr/ports/TracedInstanceNames.h"

#include <string>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"

HHR_NAMESPACE_BEGIN

void tracedInstanceNames(AbstractInstanceProviderPlugin& plugin, const char* className, CIMObjectPath& path,
                         std::vector<CIMObjectPath>& out) {
  const std::string name = std::string(className) + "::enumerateInstanceNames()";
  KyvTrace(("Entering " + name).c_str());
  // Collected locally first, so out stays untouched when the enumeration throws.
  std::vector<CIMInstance> instances;
  try {
    plugin.enumerateInstances(path, instances, false);
  } catch (CIMException& e) {
    KyvTrace(("Exiting " + name).c_str());
    throw CIMException(e.getErrCode(), e.getErrMessage());
  }
  // Paths are appended in enumeration order, after whatever out already holds.
  for (const CIMInstance& instance : instances) out.push_back(instance.getPath());
  KyvTrace(("Exiting " + name).c_str());
}

HHR_NAMESPACE_END
