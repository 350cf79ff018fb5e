#pragma once
// ChunkPairing: finds the hard drives' chunks that have a given address, for
// the logical drive reader that pairs the two halves of every extent. The
// chunks below a controller are indexed once, on the first lookup, in tree
// order (drives as a pre-order walk finds them, each drive's chunks in child
// order), so reading many chunks stays linear in the size of the tree. The
// index is valid while no drive or drive chunk is added or removed.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class Chunk;
class RaidObject;

class ChunkPairing {
 public:
  // A hard drive and one of its direct chunk children.
  typedef std::pair<RaidObject*, Chunk*> Match;

  // root: the controller below which the hard drives are looked for; null
  // finds nothing.
  explicit ChunkPairing(RaidObject* root);

  // Every drive chunk whose address equals the given one (library type and
  // all eight identifiers), in tree order.
  const std::vector<Match>& find(const Addr2& address);

 private:
  // The library type and the eight identifiers as plain values (copying an
  // Addr2 by construction would drop its chunkID).
  struct Key {
    explicit Key(const Addr2& a);
    bool operator==(const Key& other) const;
    uint64_t ids[8];
    int type;
  };
  struct Hash {
    size_t operator()(const Key& key) const;
  };

  void index();
  void indexDrive(RaidObject* drive);

  RaidObject* root_;
  bool indexed_;
  std::unordered_map<Key, std::vector<Match>, Hash> byAddress_;
  std::vector<Match> none_;
};

STOR_NAMESPACE_END
