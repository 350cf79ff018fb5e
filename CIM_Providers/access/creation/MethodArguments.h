#pragma once
// Readers of the reference arguments of the pool, volume, spare and parity
// methods, beside the scalar and array readers of RoutineArguments.h:
// the first argument of the name, of the expected type, else Refused.

#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/access/routines/RoutineArguments.h"

ACCESS_NAMESPACE_BEGIN

// The first argument of that name, without regard to case (CIM names, as a
// client writes them); false when there is none.
bool findArgument(const CIMMethodParam& in, const std::string& name, CIMProperty& argument);

// A reference or a reference array; its paths (none for a null value).
ArgumentRead readReferenceArgument(const CIMMethodParam& in, const std::string& name,
                                   std::vector<CIMObjectPath>& paths);

// The first string of the key of that name; false when absent or not text.
bool keyString(const CIMObjectPath& path, const std::string& name, std::string& value);
// The first string of the property of that name; false when absent.
bool propertyString(CIMInstance& instance, const std::string& name, std::string& value);

// The instances a path names, asked of the provider's own classes (none
// without a facade or a plug-in).
std::vector<CIMInstance> instancesOf(CIMObjectPath path);

ACCESS_NAMESPACE_END
