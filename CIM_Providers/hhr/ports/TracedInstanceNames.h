#pragma once
// The names of a class that builds its instances itself: the paths of what
// its enumeration yields, between "Entering/Exiting <class>::
// enumerateInstanceNames()" trace lines; a CIMException of the enumeration
// is traced on the way out and thrown on with the same code and message.

#include <vector>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

void tracedInstanceNames(AbstractInstanceProviderPlugin& plugin, const char* className, CIMObjectPath& path,
                         std::vector<CIMObjectPath>& out);

HHR_NAMESPACE_END
