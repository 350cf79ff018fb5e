#pragma once
// AddressIndex: the nodes below a tree's root by their full address (the
// eight identifiers that Addr::IsEqual compares), so that a lookup need not
// search the tree from the top. It is rebuilt on the first lookup after any
// node was added below the root or removed, or any node anywhere was
// destroyed (so it never names a freed node), and never answers alone: a
// lookup checks that the node it names still holds the address and still
// hangs below the root, and otherwise searches as before. An address held by
// several nodes is marked as such, and those lookups search the tree, which
// decides between them by its order.

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class RaidObject;

class AddressIndex {
 public:
  // Forgets the tree: the next lookup rebuilds the index.
  void invalidate();
  // The node the index holds for the address: null when no node or several
  // nodes held it when the index was built. An out-of-date index answers
  // null to the first lookups after a change, then is rebuilt from the nodes
  // below root.
  RaidObject* onlyHolder(const RaidObject& root, const Addr& address);

 private:
  struct Key {
    STORID_T ids[7];
    BLOCK_T chunk;
    bool operator==(const Key& other) const;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };
  static Key keyOf(const Addr& address);
  void add(const RaidObject& node);

  std::mutex lock;
  static constexpr unsigned kSearchesBeforeRebuild = 4;
  bool current = false;
  uint64_t releasedAtBuild = 0;
  unsigned staleLookups = 0;
  // Null for an address that several nodes hold.
  std::unordered_map<Key, RaidObject*, KeyHash> holders;
};

STOR_NAMESPACE_END
