#pragma once
// The objects of one kind below a controller, in tree order, as their type.
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"

ACCESS_NAMESPACE_BEGIN

template <typename T>
std::vector<T*> objectsOfKind(STORLIB_NS::Adapter* controller, const char* kind) {
  STORLIB_NS::FilterCollection collection(controller);
  collection.apply(kind, false);
  std::vector<T*> objects;
  for (unsigned long i = 0; i < collection.size(); ++i) {
    objects.push_back(static_cast<T*>(collection.elementAt(static_cast<int>(i))));
  }
  return objects;
}

ACCESS_NAMESPACE_END
