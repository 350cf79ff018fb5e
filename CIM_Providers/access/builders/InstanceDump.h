#pragma once
// A cached instance as text, one line per property in the instance's order:
// "name|type|instanceKey|viewKey|values", type the CIM type code, the two
// flags as 0 or 1, values comma-separated (texts in double quotes, booleans
// true or false). Golden files of the builders are written in this form.

#include <string>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/framework/values/CIMInstance.h"

ACCESS_NAMESPACE_BEGIN

std::string dumpInstance(const CIMInstance& instance);
std::string dumpProperty(const CIMProperty& property);

ACCESS_NAMESPACE_END
