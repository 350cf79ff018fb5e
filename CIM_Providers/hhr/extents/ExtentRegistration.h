#pragma once
// Sets the factories of the extent and sparing classes.

#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

void registerExtentPlugins();

HHR_NAMESPACE_END
