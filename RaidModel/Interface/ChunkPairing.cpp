/*
 * Answers address lookups from a hash map that the first find() fills. index() walks the tree
 * below the root and hands each hard drive to indexDrive(), which files its direct chunks under
 * their addresses.
 */
#include "RaidModel/Interface/ChunkPairing.h"

#include <unordered_set>

#include "RaidModel/Interface/Chunk.h"
#include "RaidModel/Interface/RaidObject.h"

STOR_NAMESPACE_BEGIN

ChunkPairing::ChunkPairing(RaidObject* root) : root_(root), indexed_(false) {}

ChunkPairing::Key::Key(const Addr2& a)
    : ids{a.adapterID, a.arrayID, a.logicalDriveID, a.channelID, a.deviceID, a.chunkID, a.itemID, a.sasPhyID},
      type(a.storlibType) {}

bool ChunkPairing::Key::operator==(const Key& other) const {
  if (type != other.type) return false;
  for (int i = 0; i < 8; ++i) {
    if (ids[i] != other.ids[i]) return false;
  }
  return true;
}

// Covers the same type and identifiers as operator==, so equal keys hash alike. Mixing in the
// running value makes an identifier's position count.
size_t ChunkPairing::Hash::operator()(const Key& key) const {
  size_t h = std::hash<int>()(key.type);
  for (uint64_t v : key.ids) h ^= std::hash<uint64_t>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

const std::vector<ChunkPairing::Match>& ChunkPairing::find(const Addr2& address) {
  if (!indexed_) index();
  auto it = byAddress_.find(Key(address));
  return it == byAddress_.end() ? none_ : it->second;
}

// Pre-order over the subtree below the root: each node, then its children.
// A node reachable twice is indexed once.
void ChunkPairing::index() {
  // Set before the walk, so a null root is not examined again either.
  indexed_ = true;
  if (root_ == nullptr) return;
  std::unordered_set<const RaidObject*> seen;
  // The vector serves as a stack, so children go in reversed: for A, B the pushes are B, A and A
  // is popped first.
  std::vector<RaidObject*> pending(root_->children.rbegin(), root_->children.rend());
  while (!pending.empty()) {
    RaidObject* node = pending.back();
    pending.pop_back();
    if (node == nullptr) continue;
    if (node->isInstanceOf("HardDrive") && seen.insert(node).second) indexDrive(node);
    pending.insert(pending.end(), node->children.rbegin(), node->children.rend());
  }
}

void ChunkPairing::indexDrive(RaidObject* drive) {
  for (RaidObject* child : drive->children) {
    if (child == nullptr || !child->isInstanceOf("Chunk")) continue;
    // Chunks sharing an address collect in one list, in the order found.
    byAddress_[Key(child->getAddr2())].push_back(Match(drive, static_cast<Chunk*>(child)));
  }
}

STOR_NAMESPACE_END
