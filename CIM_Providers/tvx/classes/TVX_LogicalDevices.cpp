/*
 * Answers one instance with the number of logical devices as a uint32, counted from what
 * TVX_LogicalDevice::collect lists.
 */
#include "CIM_Providers/tvx/classes/TvxCountInstance.h"
#include "CIM_Providers/tvx/classes/TvxProviderClasses.h"

TVX_NAMESPACE_BEGIN

void TVX_LogicalDevices::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  appendCountInstance<unsigned int>("TVX_LogicalDevices", "NumberOfLogicalDevices", &TVX_LogicalDevice::collect, path,
                                    out);
}

TVX_NAMESPACE_END
