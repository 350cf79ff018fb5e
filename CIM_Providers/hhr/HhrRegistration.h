#pragma once
// Gives the registration rows of this folder's classes their factories; run
// before the framework fills its registry.

#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

void registerHhrPlugins();

HHR_NAMESPACE_END
