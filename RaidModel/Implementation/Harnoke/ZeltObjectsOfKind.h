#pragma once
// Visits the objects of one kind below a node (the node included), in tree
// order, as the tiering classes they are; objects of another class are
// passed over.

#include <memory>

#include "RaidModel/Interface/Tree/FilterCollection.h"

STOR_NAMESPACE_BEGIN

template <typename Object, typename Visit>
void forEachOfKind(RaidObject* root, const char* kind, Visit visit) {
  if (root == nullptr) return;
  auto objects = std::make_unique<FilterCollection>(root);
  objects->apply(kind, false);
  for (unsigned long i = 0; i < objects->size(); ++i) {
    if (auto* object = dynamic_cast<Object*>(objects->elementAt(static_cast<int>(i)))) visit(*object);
  }
}

STOR_NAMESPACE_END
