#pragma once
// The decimal number at the start of a settings or catalogue value, as
// strtol reads it (leading blanks and a sign allowed), kept in 32 bits; 0
// when the value has no leading digits.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_NAMESPACE_BEGIN

inline int32_t leadingNumber(const std::string& value) {
  return static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
}

CIM_NAMESPACE_END
