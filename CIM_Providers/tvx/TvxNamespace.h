#pragma once
// The tiering provider's own classes live beside its framework build
// (tvx::cim::fwf), so nothing of them meets the RAID provider's.
#include "CIM_Providers/framework/CimNamespace.h"

#define TVX_NAMESPACE_BEGIN CIM_FWF_NAMESPACE_BEGIN
#define TVX_NAMESPACE_END CIM_FWF_NAMESPACE_END
