#pragma once
// The RAID provider's classes of profile registration, the host system and
// the controller views live beside the provider's framework build and use its
// CIM value types unqualified.
#include "CIM_Providers/framework/CimNamespace.h"

#define HHR_NAMESPACE_BEGIN namespace CIM_NS::hhr {
#define HHR_NAMESPACE_END }

namespace CIM_NS::hhr {
using namespace CIM_NS::fwf;
}
