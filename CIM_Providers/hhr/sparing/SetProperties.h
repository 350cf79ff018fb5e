#pragma once
// Properties of the sparing classes: scalar and array values alike sit in a
// holder marked neither array nor null (an array is one by its type).

#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMProperty.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

constexpr uint16_t kSparingSetType = 5;

CIMProperty setUint16(const std::string& name, uint16_t value);
CIMProperty setUint16Array(const std::string& name, uint16_t value);
CIMProperty setUint16Array(const std::string& name, const std::vector<uint16_t>& values);
CIMProperty setUint32(const std::string& name, uint32_t value);

HHR_NAMESPACE_END
