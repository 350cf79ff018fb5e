#pragma once
// Sets the factories of the sparing associations between redundancy sets
// and chunk extents, and of the failover membership.

#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

void registerSparingMembershipPlugins();

HHR_NAMESPACE_END
