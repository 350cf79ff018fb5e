#pragma once
// The RAID provider's storage access (instance cache, access helpers, result
// codes, observer registry) lives beside the provider's framework build and
// uses its CIM value types unqualified.
#include "CIM_Providers/framework/CimNamespace.h"

#define ACCESS_NAMESPACE_BEGIN namespace CIM_NS::access {
#define ACCESS_NAMESPACE_END }

namespace CIM_NS::access {
using namespace CIM_NS::fwf;
}
