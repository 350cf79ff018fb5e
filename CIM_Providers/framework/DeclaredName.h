#pragma once
// A method name as a client sent it, found among a class's declared names:
// CIM names compare without regard to case, and the class and its routines
// then go on with the name as declared.
#include <string>

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/framework/CommonFunctions.h"

CIM_FWF_NAMESPACE_BEGIN

inline const char* declaredText(const char* name) { return name; }
inline const char* declaredText(const std::string& name) { return name.c_str(); }

// The declared spelling of `asked` among `names` (const char* or
// std::string elements); null when the class declares no such name.
template <typename Names>
const char* declaredName(const Names& names, const std::string& asked) {
  for (const auto& name : names) {
    if (CommonFunctions::sameName(declaredText(name), asked)) return declaredText(name);
  }
  return nullptr;
}

CIM_FWF_NAMESPACE_END
