/*
 * Flattens a tree into resultSet and narrows that list step by step. The constructor fills it
 * through resetFilters; each apply sets rejected entries to null and lets repackResultSet close
 * the gaps. Successive calls therefore combine, so that a node must pass all of them, until
 * resetFilters starts again from pRoot. workSet is scratch space for the repacking.
 */
#include "RaidModel/Interface/Tree/FilterCollection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "RaidModel/Interface/Tree/FilterSortOrder.h"
#include "RaidModel/Interface/Tree/RaidFilter.h"
#include "RaidModel/Interface/Tree/RaidObject.h"

STOR_NAMESPACE_BEGIN

uint64_t universalDebugFlag = 0;

namespace {

const uint64_t kTraceConstruct = 0x10;
const uint64_t kTraceDestruct = 0x20;
// The union is 0xf0, so 0x40 alone traces the operations but neither construction nor destruction.
const uint64_t kTraceOperations = 0x10 | 0x20 | 0x40 | 0x80;

bool tracesOperations() { return (universalDebugFlag & kTraceOperations) != 0; }

}  // namespace

FilterCollection::FilterCollection(RaidObject* root) : pRoot(root) {
  if (universalDebugFlag & kTraceConstruct) std::fprintf(stderr, "Constructing FilterCollection\n");
  resetFilters();
}

FilterCollection::~FilterCollection() {
  if (universalDebugFlag & kTraceDestruct) std::fprintf(stderr, "Destructing FilterCollection\n");
}

FilterCollection& FilterCollection::resetFilters() {
  if (tracesOperations()) std::fprintf(stderr, "FilterCollection::resetFilters()\n");
  resultSet.clear();
  resultSet.push_back(pRoot);
  // The list is its own queue: children are appended while it is walked. The index and the fresh
  // size() are needed because push_back may move the storage and invalidate iterators. A root with
  // children A and B, and C below A, gives root, A, B, C.
  for (size_t i = 0; i < resultSet.size(); ++i) {
    const RaidObject* node = resultSet[i];
    if (node == nullptr) continue;
    const unsigned long count = node->getChildCount();
    for (unsigned long c = 0; c < count; ++c) resultSet.push_back(node->getChild(static_cast<int>(c)));
  }
  // Removes null entries, so a null root ends as an empty view.
  repackResultSet();
  return *this;
}

// Copies the survivors out and back in their present order, so filtering does not disturb the tree
// order.
void FilterCollection::repackResultSet() {
  if (tracesOperations()) std::fprintf(stderr, "FilterCollection::repackResultSet\n");
  workSet.clear();
  for (RaidObject* node : resultSet) {
    if (node != nullptr) workSet.push_back(node);
  }
  resultSet.clear();
  resultSet.insert(resultSet.end(), workSet.begin(), workSet.end());
}

FilterCollection& FilterCollection::apply(char* className, bool sortResult) {
  if (tracesOperations()) std::fprintf(stderr, "FilterCollection::apply(%s)\n", className != nullptr ? className : "");
  for (RaidObject*& node : resultSet) {
    if (node != nullptr && !node->isInstanceOf(className)) node = nullptr;
  }
  repackResultSet();
  // The order is chosen by the requested name, not by the type of each node; a name without an
  // order leaves the list as it is.
  if (sortResult) sort(filterSortOrder(className));
  return *this;
}

FilterCollection& FilterCollection::apply(RaidFilter* filter) {
  if (tracesOperations()) std::fprintf(stderr, "FilterCollection::apply(RaidFilter*)\n");
  if (filter == nullptr) return *this;
  for (RaidObject*& node : resultSet) {
    if (node != nullptr && !filter->accept_object(node)) node = nullptr;
  }
  // The filter must come from new and must not be used after this call. A null filter returned
  // earlier and left the view unchanged.
  delete filter;
  repackResultSet();
  return *this;
}

void FilterCollection::sort(CompareFunction compare) {
  if (compare == nullptr || resultSet.empty()) return;
  // std::sort is not stable, so nodes with equal keys may change places. The comparison must be a
  // strict ordering, false for equal nodes.
  std::sort(resultSet.begin(), resultSet.end(),
            [compare](const RaidObject* a, const RaidObject* b) { return compare(a, b); });
}

unsigned long FilterCollection::size() {
  if (tracesOperations()) std::fprintf(stderr, "FilterCollection::size\n");
  return resultSet.size();
}

RaidObject* FilterCollection::elementAt(int index) {
  if (tracesOperations()) std::fprintf(stderr, "FilterCollection::elementAt(%d)\n", index);
  if (index < 0 || static_cast<size_t>(index) >= resultSet.size()) return nullptr;
  return resultSet[index];
}

STOR_NAMESPACE_END
