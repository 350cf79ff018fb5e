#pragma once
// The framework facade for classes that fetch other classes' instances; a
// missing facade is a failed request, not a crash.

#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

// Code 1 "Framework Facade not available" when there is none.
FrameworkFacade& requiredFacade();

HHR_NAMESPACE_END
