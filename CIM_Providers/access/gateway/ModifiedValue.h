#pragma once
// The first value of a changed property, read as the CIM type its name
// calls for (boolean, uint8, uint16, uint32 or string).

#include <cstdint>
#include <string>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/framework/values/CIMProperty.h"

ACCESS_NAMESPACE_BEGIN

struct ModifiedValue {
  bool flag = false;
  uint32_t number = 0;
  std::string text;
};

// False when the property has another type or no value.
bool readModifiedValue(const CIMProperty& property, Primitive_DataType type, ModifiedValue& value);

ACCESS_NAMESPACE_END
