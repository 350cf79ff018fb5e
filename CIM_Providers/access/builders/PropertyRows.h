#pragma once
// The three kinds of row the instance builders add: a key of the instance
// and of its view, a key of the view only, and a plain property.
#include <utility>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/instances/RezCIMInstanceWrapper.h"

ACCESS_NAMESPACE_BEGIN

template <typename T>
void addKey(rezCIMInstanceWrapper& instance, const char* name, T value) {
  instance.rezAddProp(name, std::move(value), true, true);
}
template <typename T>
void addViewKey(rezCIMInstanceWrapper& instance, const char* name, T value) {
  instance.rezAddProp(name, std::move(value), true, false);
}
template <typename T>
void add(rezCIMInstanceWrapper& instance, const char* name, T value) {
  instance.rezAddProp(name, std::move(value), false, false);
}

ACCESS_NAMESPACE_END
