#pragma once
// Single-valued properties of the sparing collections: scalar and array
// values alike carry one value in a holder marked neither array nor null.

#include <cstdint>
#include <string>

#include "CIM_Providers/framework/values/CIMProperty.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

constexpr uint16_t kSparingSetType = 5;

CIMProperty setUint16(const std::string& name, uint16_t value);
CIMProperty setUint16Array(const std::string& name, uint16_t value);
CIMProperty setUint32(const std::string& name, uint32_t value);

HHR_NAMESPACE_END
