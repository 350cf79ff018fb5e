/*
 * Maps full addresses to the nodes below a root, under one mutex. onlyHolder decides whether the
 * map is still usable, rebuilds it through add when enough lookups have asked for it, and then
 * looks the address up.
 */
#include "RaidModel/Interface/Tree/AddressIndex.h"

#include <functional>

#include "RaidModel/Interface/Tree/RaidObject.h"

STOR_NAMESPACE_BEGIN

bool AddressIndex::Key::operator==(const Key& other) const {
  for (int i = 0; i < 7; ++i)
    if (ids[i] != other.ids[i]) return false;
  return chunk == other.chunk;
}

size_t AddressIndex::KeyHash::operator()(const Key& key) const {
  size_t hash = std::hash<BLOCK_T>()(key.chunk);
  for (STORID_T id : key.ids) hash = hash * 1000003u ^ std::hash<STORID_T>()(id);
  return hash;
}

AddressIndex::Key AddressIndex::keyOf(const Addr& address) {
  return Key{{address.adapterID, address.arrayID, address.logicalDriveID, address.channelID, address.deviceID,
              address.itemID, address.sasPhyID},
             address.chunkID};
}

void AddressIndex::invalidate() {
  std::lock_guard<std::mutex> guard(lock);
  current = false;
  staleLookups = 0;
  holders.clear();
}

void AddressIndex::add(const RaidObject& node) {
  for (const RaidObject* child : node.children) {
    // The mark makes the node's destructor raise raidObjectsReleased, which is how a later lookup
    // notices that a listed node is gone.
    child->heldByAddressIndex.store(true, std::memory_order_relaxed);
    auto [entry, fresh] = holders.emplace(keyOf(child->addr2), const_cast<RaidObject*>(child));
    // emplace keeps the existing entry, so a second holder turns it to null and a third leaves it
    // null.
    if (!fresh) entry->second = nullptr;
    add(*child);
  }
}

RaidObject* AddressIndex::onlyHolder(const RaidObject& root, const Addr& address) {
  std::lock_guard<std::mutex> guard(lock);
  // Read before the build, so that a release counted during the build makes the next lookup see a
  // difference.
  const uint64_t released = raidObjectsReleased.load();
  if (!current || released != releasedAtBuild) {
    // A tree that changes between every few lookups is searched: building
    // the index then would cost more than the searches it spares.
    current = false;
    // With a limit of 4, the first three stale lookups return null and the fourth rebuilds.
    // invalidate sets the count back to 0.
    if (++staleLookups < kSearchesBeforeRebuild) return nullptr;
    holders.clear();
    add(root);
    current = true;
    releasedAtBuild = released;
    staleLookups = 0;
  }
  auto found = holders.find(keyOf(address));
  return found != holders.end() ? found->second : nullptr;
}

STOR_NAMESPACE_END
