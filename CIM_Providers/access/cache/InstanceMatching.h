#pragma once
// The rules by which the cache matches instances: against a key list (every
// key found by name and equal), and against another instance (a duplicate
// carries equal values for all of the new instance's key properties).

#include <string>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/framework/values/CIMInstance.h"

ACCESS_NAMESPACE_BEGIN

// Every key is found by name (without regard to case) in the instance and
// equals it (type, key flag, values). An empty key list matches every
// instance.
bool matchesKeys(const CIMInstance& instance, const std::vector<CIMProperty>& keys);

// Every key found as prefix + its name (the name without regard to case) in
// the instance with an equal value (values compared by the key's type; flags
// are not compared).
bool matchesViewKeys(const CIMInstance& instance, const std::string& prefix, const std::vector<CIMProperty>& keys);

// The stored instance already holds the new one, given by its key list: each
// key-flag property of the new instance is found by name in it and equal. A
// new instance without key properties duplicates any stored one.
bool isDuplicateOf(const CIMInstance& stored, const std::vector<CIMProperty>& candidateKeys);

ACCESS_NAMESPACE_END
