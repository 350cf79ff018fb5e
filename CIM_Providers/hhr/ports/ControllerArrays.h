#pragma once
// Reads of the parallel arrays of the controller views (one family per
// prefix; element k of every array of a family describes the same object),
// shared by the classes that build one instance per element.

#include <cstddef>
#include <optional>
#include <vector>

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

enum class ElementKind { Text, Number, NumberList, WideNumber };

struct ArrayProperty {
  const char* name;
  ElementKind kind;
  bool isKey;
};

// The controller views that hold arrays of `prefix`, the prefix removed.
// Code 1 "Failed to retrieve objects of <class>" without a cache, code 1
// "Failed to retrieve controller objects" when the cache's read fails (a read
// that finds no such view is no failure).
std::vector<CIMInstance> controllerArrays(const CIMObjectPath& path, const char* prefix);

// Element `position` of the array as a single value of the property
// (NumberList: a one-element uint16 list); absent when the array is shorter.
std::optional<CIMProperty> elementAt(const CIMProperty& array, const ArrayProperty& wanted, size_t position);

// The number of elements the array holds.
size_t elementCount(const CIMProperty& array, ElementKind kind);

HHR_NAMESPACE_END
