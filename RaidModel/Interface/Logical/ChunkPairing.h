#pragma once
// ChunkPairing: finds the hard drives' chunks that have a given address, for
// the logical drive reader that pairs the two halves of every extent. The
// direct chunk children of the controller's hard drives (its hard-drive index
// list, which a configuration read fills in tree order) are gathered once, on
// the first lookup, into one flat list: reading a logical drive visits the
// drives once however many chunks it has, and never walks the rest of the
// tree. The list is valid while no drive or drive chunk is added, removed or
// readdressed.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class Adapter;
class Chunk;
class RaidObject;

class ChunkPairing {
 public:
  // A hard drive and one of its direct chunk children.
  struct Match {
    RaidObject* drive;
    Chunk* chunk;
  };

  // The controller whose hard drives are looked at; null finds nothing.
  explicit ChunkPairing(Adapter* adapter);

  // Every drive chunk whose address equals the given one (library type and
  // all eight identifiers), in tree order.
  std::vector<Match> find(const Addr2& address);
  // The same in a list kept by the pairing, valid until the next lookup: a
  // reader pairing every chunk of a configuration allocates it once.
  const std::vector<Match>& matches(const Addr2& address);

 private:
  // The library type and the eight identifiers as plain values (copying an
  // Addr2 by construction would drop its chunkID).
  struct Key {
    explicit Key(const Addr2& a);
    bool operator==(const Key& other) const;
    uint64_t ids[8];
    int type;
  };
  struct Entry {
    Key key;
    Match match;
    long next;  // the next entry of the same bucket, in list order; -1 ends
  };

  void gather();
  void gatherDrive(RaidObject* drive);
  void buildBuckets();
  size_t bucketOf(const Key& key) const;

  Adapter* adapter_;
  bool gathered_;
  std::vector<Entry> entries_;
  std::vector<long> buckets_;  // first entry of each bucket; a power of two long
  std::vector<Match> found_;
};

STOR_NAMESPACE_END
