#pragma once
// What the direct associator lookups share: the paths they give their
// results and the instance plug-in of an end class.

#include <string>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/framework/PluginsManager.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

// The host of the request, the provider's namespace and the class; no keys
// (setPath keeps an instance's own keys).
CIMObjectPath extentPath(const CIMObjectPath& request, const std::string& className);

// The registered instance plug-in of the class; null when there is none or
// it is of another kind.
AbstractInstanceProviderPlugin* instancePlugin(PluginsManager& registry, const std::string& className);

HHR_NAMESPACE_END
