#include "RaidModel/Interface/Tree/System.h"

// The System's indexed lookups. Each gives what the search from the top would
// give: the index is only trusted for a node that still holds the address,
// still hangs below this System and was the only holder of it when the index
// was built; any other lookup searches the tree as before.

STOR_NAMESPACE_BEGIN

RaidObject* System::indexedHolder(const Addr& address) {
  RaidObject* node = addressIndex.onlyHolder(*this, address);
  if (node == nullptr || !node->addr2.IsEqual(address) || !node->hasAncestor(this)) return nullptr;
  return node;
}

RaidObject* System::findDescendant(const Addr& address) {
  if (RaidObject* node = indexedHolder(address)) return node;
  return getChild(address, true);
}

RaidObject* System::findObject(const Addr& address) {
  // The search from the top compares the System itself first.
  if (addr2.IsEqual(address)) return this;
  if (RaidObject* node = indexedHolder(address)) return node;
  return getObjectHelper(address);
}

STOR_NAMESPACE_END
