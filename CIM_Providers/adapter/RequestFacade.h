#pragma once
// The facade a request works through.
#include "CIM_Providers/adapter/AdapterNamespace.h"
#include "CIM_Providers/framework/FrameworkFacade.h"

CIM_ADAPTER_NAMESPACE_BEGIN

// The facade, made when missing; without one, logs and throws the adapter's
// failure (code 24) "Failed to Create FrameworkFacade Instance".
fwf::FrameworkFacade& requestFacade();

CIM_ADAPTER_NAMESPACE_END
