/*
 * Turns a name and a value into a cached property. Each helper fixes the C++ value type, the
 * matching PDT constant and the flags, so that call sites cannot mix them up. Array helpers pass
 * true as the second CIMValue argument and single-value helpers pass false. The functions are
 * inline because several source files may include them.
 */
#pragma once
// The property kinds the cache builders store in the seeded views: keys
// (of the instance and of the view), plain values and arrays.
#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMProperty.h"

namespace hhrviews {

using CIM_NS::fwf::CIMProperty;
using CIM_NS::fwf::CIMValue;

// A key of the cached instance and of its view.
inline CIMProperty key(const std::string& name, const std::string& value) {
  // The two true arguments outside CIMValue are the key flags; the other helpers pass false for
  // both.
  return CIMProperty(name, CIMValue<std::string>(value, false, false), true, CIM_NS::fwf::PDT_STRING, true);
}
inline CIMProperty text(const std::string& name, const std::string& value) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), false, CIM_NS::fwf::PDT_STRING, false);
}
inline CIMProperty texts(const std::string& name, const std::vector<std::string>& values) {
  // The array mark does not depend on the length, so a vector with one value or none still makes
  // an array property.
  return CIMProperty(name, CIMValue<std::string>(values, true, false), false, CIM_NS::fwf::PDT_STRING_ARRAY, false);
}
inline CIMProperty flag(const std::string& name, bool value) {
  return CIMProperty(name, CIMValue<bool>(value, false, false), false, CIM_NS::fwf::PDT_BOOLEAN, false);
}
inline CIMProperty u8(const std::string& name, unsigned char value) {
  return CIMProperty(name, CIMValue<unsigned char>(value, false, false), false, CIM_NS::fwf::PDT_UINT8, false);
}
inline CIMProperty u16(const std::string& name, unsigned short value) {
  // The parameter is 16 bits wide, so a larger argument is cut down before it gets here: 65537
  // would arrive as 1.
  return CIMProperty(name, CIMValue<unsigned short>(value, false, false), false, CIM_NS::fwf::PDT_UINT16, false);
}
inline CIMProperty s16(const std::string& name, short value) {
  return CIMProperty(name, CIMValue<short>(value, false, false), false, CIM_NS::fwf::PDT_SINT16, false);
}
inline CIMProperty u16s(const std::string& name, const std::vector<unsigned short>& values) {
  return CIMProperty(name, CIMValue<unsigned short>(values, true, false), false, CIM_NS::fwf::PDT_UINT16_ARRAY,
                     false);
}
inline CIMProperty u32(const std::string& name, unsigned int value) {
  return CIMProperty(name, CIMValue<unsigned int>(value, false, false), false, CIM_NS::fwf::PDT_UINT32, false);
}
inline CIMProperty u64(const std::string& name, unsigned long long value) {
  return CIMProperty(name, CIMValue<unsigned long long>(value, false, false), false, CIM_NS::fwf::PDT_UINT64, false);
}

}  // namespace hhrviews
