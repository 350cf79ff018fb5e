/*
 * Builds the numeric properties of the sparing classes, pairing each value with the type tag that
 * tells readers whether it is a scalar or an array.
 */
#include "CIM_Providers/hhr/sparing/SetProperties.h"

HHR_NAMESPACE_BEGIN

CIMProperty setUint16(const std::string& name, uint16_t value) {
  return CIMProperty(name, CIMValue<unsigned short>(value, false, false), false, PDT_UINT16, false);
}

// One value under an array type tag. A braced list with a single element, such as {5}, also
// selects this overload, since converting to a plain number ranks above building a vector.
CIMProperty setUint16Array(const std::string& name, uint16_t value) {
  return CIMProperty(name, CIMValue<unsigned short>(value, false, false), false, PDT_UINT16_ARRAY, false);
}

CIMProperty setUint16Array(const std::string& name, const std::vector<uint16_t>& values) {
  // An empty vector gives an array without elements, still marked not null.
  return CIMProperty(name, CIMValue<unsigned short>(std::vector<unsigned short>(values.begin(), values.end()), false,
                                                    false),
                     false, PDT_UINT16_ARRAY, false);
}

CIMProperty setUint32(const std::string& name, uint32_t value) {
  return CIMProperty(name, CIMValue<unsigned int>(value, false, false), false, PDT_UINT32, false);
}

HHR_NAMESPACE_END
