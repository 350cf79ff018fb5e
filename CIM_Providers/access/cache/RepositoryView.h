#pragma once
// The class views that the cache serves from its fat instances: the whole
// instances, their keys, or the properties under one class prefix with the
// prefix cut off (view keys becoming keys), optionally matched by keys.

#include <string>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/framework/values/CIMInstance.h"

ACCESS_NAMESPACE_BEGIN

struct ViewRequest {
  const std::string& prefix;
  const std::vector<CIMProperty>& keys;
  bool keysOnly;
};

// Fills `out` from the stored instances of one type as the request asks.
// False when keys were given and `out` is empty afterwards (it may have held
// instances before the call).
bool appendView(const std::vector<CIMInstance>& stored, const ViewRequest& request, std::vector<CIMInstance>& out);

ACCESS_NAMESPACE_END
