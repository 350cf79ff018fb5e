#pragma once
// What the framework needs of the instance cache: the cached instances of an
// object type that match a key list, seen through a class prefix.

#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/framework/values/CIMProperty.h"
#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/framework/QelObjectType.h"

CIM_FWF_NAMESPACE_BEGIN

class InstanceCacheService {
 public:
  // Appends to `out` the instances of `type` whose properties equal every key
  // (looked up under prefix + name); with a prefix each instance is reduced
  // to the prefixed properties, the prefix cut off. keysOnly reduces them to
  // their keys. 0 found, 1 nothing matched, 3 no entry for the type, 8 lock
  // failure.
  virtual uint32_t getRepositoryObject(_eQELObjectType type, std::string prefix, std::vector<CIMProperty> keys,
                                       bool keysOnly, std::vector<CIMInstance>& out) = 0;

 protected:
  ~InstanceCacheService() = default;
};

CIM_FWF_NAMESPACE_END
