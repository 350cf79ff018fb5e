#pragma once
// The first value of a changed property, read as the CIM type its name
// calls for (boolean, uint8, uint16, uint32 or string).

#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/framework/values/CIMProperty.h"

ACCESS_NAMESPACE_BEGIN

struct ModifiedValue {
  bool flag = false;
  uint32_t number = 0;
  std::string text;
};

// False when the property has another type or no value.
bool readModifiedValue(const CIMProperty& property, Primitive_DataType type, ModifiedValue& value);

// A changed property that no setting serves but that the object has, with
// the object's own value: a key, or a property of the cached instance
// (read-only ones among them). A client that hands the whole instance back
// sends those too; they are passed over. A name the object does not have, or
// such a property with another value (a change of a key or a read-only
// property), refuses the request.
bool isPassedOver(const CIMProperty& change, const std::vector<CIMProperty>& keys, CIMInstance& cached);

ACCESS_NAMESPACE_END
