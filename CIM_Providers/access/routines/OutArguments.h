/*
 * Wraps one value, or a whole vector, in a CIMProperty and appends it to a method's
 * out-parameters.
 */
#pragma once
// Out-arguments as the routines append them: not keys, not null.

#include <string>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/framework/values/CIMMethodParam.h"

ACCESS_NAMESPACE_BEGIN

template <typename T>
void addOutArgument(CIMMethodParam& out, const std::string& name, Primitive_DataType type, const T& value) {
  out.addArgument(CIMProperty(name, CIMValue<T>(value, false, false), false, type, false));
}

template <typename T>
void addOutArray(CIMMethodParam& out, const std::string& name, Primitive_DataType type, const std::vector<T>& values) {
  // The caller must pass an array type code here, since nothing checks type against the vector.
  out.addArgument(CIMProperty(name, CIMValue<T>(values, true, false), false, type, false));
}

ACCESS_NAMESPACE_END
