#pragma once
// appendEntry: appends a node to one of a node's lists (children, index
// lists). The first entry makes room for several: a drive or a logical drive
// lists a handful of chunks, and a list grown from one entry by doubling
// costs an allocation and a copy at every step.

#include <vector>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

constexpr unsigned int kFirstListRoom = 8;

template <typename T>
void appendEntry(std::vector<T*>& list, T* entry) {
  if (list.capacity() == 0) list.reserve(kFirstListRoom);
  list.push_back(entry);
}

STOR_NAMESPACE_END
