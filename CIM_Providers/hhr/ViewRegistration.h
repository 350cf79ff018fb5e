#pragma once
// Gives the flattened views of drives, pools and volumes and their
// associations their factories.

#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

void registerViewPlugins();

HHR_NAMESPACE_END
