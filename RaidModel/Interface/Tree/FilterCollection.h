#pragma once
// FilterCollection: a flat, ordered view of a subtree (its root, then every
// node below it breadth first) that can be narrowed to one kind of node,
// optionally sorted by that kind's key, or to what a caller's filter accepts.
// It holds pointers only and is invalid once the tree changes.

#include <cstdint>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class RaidFilter;
class RaidObject;

// Bits an application may set to have the views trace to the standard error
// stream: 0x10 construction, 0x20 destruction, 0x10-0x80 every operation.
extern uint64_t universalDebugFlag;

class FilterCollection {
 public:
  typedef bool (*CompareFunction)(const RaidObject*, const RaidObject*);

  explicit FilterCollection(RaidObject* root);
  virtual ~FilterCollection();
  FilterCollection(const FilterCollection&) = delete;
  FilterCollection& operator=(const FilterCollection&) = delete;

  // Keeps what the filter accepts; the collection deletes the filter.
  virtual FilterCollection& apply(RaidFilter* filter);
  // Keeps the nodes of that kind; with sort, orders them by the kind's key.
  virtual FilterCollection& apply(char* className, bool sort);
  virtual void sort(CompareFunction compare);
  // Back to the whole subtree.
  virtual FilterCollection& resetFilters();

  FilterCollection& apply(const char* className, bool sort) { return apply(const_cast<char*>(className), sort); }

  unsigned long size();
  RaidObject* elementAt(int index);
  void repackResultSet();

  RaidObject* pRoot;
  std::vector<RaidObject*> resultSet;
  std::vector<RaidObject*> workSet;
};

STOR_NAMESPACE_END
