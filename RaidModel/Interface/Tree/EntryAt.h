#pragma once
// entryAt: the n-th node of a list of nodes, null past its end.

#include <vector>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

template <typename T>
T* entryAt(const std::vector<T*>& list, unsigned long n) {
  return n < list.size() ? list[n] : nullptr;
}

STOR_NAMESPACE_END
