#pragma once
// The tiering adapter's pools, volumes and logical devices in tree order, as
// the commands that change or read one of them by its number walk them.

#include <vector>

#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"

// The objects of that kind ("VirtualPool", "VirtualVolume", "LogicalDevice")
// below the adapter, in tree order. The view is released before returning, so
// the pointers stay valid only as long as the tree.
template <typename T>
std::vector<T*> tieringObjectsOf(zelt::ZeltAdapter* adapter, const char* kind) {
  std::vector<T*> found;
  if (adapter == nullptr) return found;
  zelt::FilterCollection view(adapter);
  view.apply(kind, false);
  for (unsigned long i = 0; i < view.size(); ++i) {
    if (auto* object = dynamic_cast<T*>(view.elementAt(static_cast<int>(i)))) found.push_back(object);
  }
  return found;
}

// The first object whose number (`numberOf`) is `number`; null when none is.
template <typename T, typename NumberOf>
T* firstNumbered(const std::vector<T*>& objects, unsigned int number, NumberOf numberOf) {
  for (T* object : objects) {
    if (numberOf(*object) == number) return object;
  }
  return nullptr;
}
