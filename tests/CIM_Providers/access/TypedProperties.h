/*
 * Wraps a plain C++ value in a CIMValue and that in a CIMProperty, so a test can write an argument
 * list in one line per property. Each helper fixes the pair of C++ type and PDT code, which have
 * to agree; calling the helper of the wanted width matters more than the literal passed. The
 * functions are inline and share no state.
 */
#pragma once
// Non-key properties of one value and CIM type, as a client hands them over
// in a method's arguments or a modified instance.

#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMProperty.h"

namespace accesstest {

using CIM_NS::fwf::CIMProperty;
using CIM_NS::fwf::CIMValue;

inline CIMProperty boolean(const char* name, bool value) {
  return CIMProperty(name, CIMValue<bool>(value, false, false), false, CIM_NS::fwf::PDT_BOOLEAN, false);
}
inline CIMProperty uint8(const char* name, unsigned char value) {
  return CIMProperty(name, CIMValue<unsigned char>(value, false, false), false, CIM_NS::fwf::PDT_UINT8, false);
}
inline CIMProperty uint16(const char* name, unsigned short value) {
  return CIMProperty(name, CIMValue<unsigned short>(value, false, false), false, CIM_NS::fwf::PDT_UINT16, false);
}
inline CIMProperty uint32(const char* name, unsigned int value) {
  return CIMProperty(name, CIMValue<unsigned int>(value, false, false), false, CIM_NS::fwf::PDT_UINT32, false);
}
inline CIMProperty uint64(const char* name, unsigned long long value) {
  return CIMProperty(name, CIMValue<unsigned long long>(value, false, false), false, CIM_NS::fwf::PDT_UINT64, false);
}
inline CIMProperty text(const char* name, const char* value) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), false, CIM_NS::fwf::PDT_STRING, false);
}
// Uses the same CIMValue<std::string> as text(); the true flag and PDT_STRING_ARRAY together mark
// it as an array, even for a single element.
inline CIMProperty texts(const char* name, std::vector<std::string> values) {
  return CIMProperty(name, CIMValue<std::string>(values, true, false), false, CIM_NS::fwf::PDT_STRING_ARRAY, false);
}

}  // namespace accesstest
