#pragma once
// dropEntry: takes every entry that is the given node out of a list of nodes.

#include <algorithm>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "RaidModel/Interface/Tree/RaidObject.h"

STOR_NAMESPACE_BEGIN

template <typename T>
void dropEntry(std::vector<T*>& list, const RaidObject* node) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [node](T* p) { return static_cast<const RaidObject*>(p) == node; }),
             list.end());
}

STOR_NAMESPACE_END
