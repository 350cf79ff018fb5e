#pragma once
// The record of an ended job, read from the job's properties in their order.
// A later property overrides an earlier one; names not listed are skipped, so
// are properties whose value list is empty. "PercentComplete" above 94 counts
// as done: the status becomes "Completed" with 100, else "Failed" with the
// value as it is.

#include <vector>

#include "CIM_Providers/framework/CompletedJob.h"
#include "CIM_Providers/framework/values/CIMProperty.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

_CompletedJob completedJobFrom(const std::vector<CIMProperty>& properties);

HHR_NAMESPACE_END
