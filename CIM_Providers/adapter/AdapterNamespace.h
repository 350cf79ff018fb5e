#pragma once
// The CMPI entry layer lives beside the provider's framework build.
#include "CIM_Providers/framework/CimNamespace.h"

#define CIM_ADAPTER_NAMESPACE_BEGIN namespace CIM_NS::adap::cmpi {
#define CIM_ADAPTER_NAMESPACE_END }
