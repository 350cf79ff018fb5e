#pragma once
// The read shared by the classes made afresh from one cached logical-drive
// or storage-volume instance per pool: every instance of the object type
// when the request has no keys, else the one whose cache key equals the
// request's "InstanceID".

#include <vector>

#include "CIM_Providers/framework/QelObjectType.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

// Code 20 when the request has keys but none named "InstanceID"; code 1
// without a cache. An absent object is an empty answer, not an error.
void readPoolObjects(const CIMObjectPath& path, _eQELObjectType type, const char* cacheKey,
                     std::vector<CIMInstance>& objects);

HHR_NAMESPACE_END
