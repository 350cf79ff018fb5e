#pragma once
// The text of a fixed-size character field of the object model, which may
// fill its whole array without a terminator.

#include <cstring>
#include <string>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_NAMESPACE_BEGIN

template <size_t N>
std::string fieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

inline std::string fieldText(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

CIM_NAMESPACE_END
