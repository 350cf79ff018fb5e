#include "RaidModel/Interface/Logical/ChunkPairing.h"

#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Devices/HardDrive.h"

STOR_NAMESPACE_BEGIN

ChunkPairing::ChunkPairing(Adapter* adapter) : adapter_(adapter), gathered_(false) {}

ChunkPairing::Key::Key(const Addr2& a)
    : ids{a.adapterID, a.arrayID, a.logicalDriveID, a.channelID, a.deviceID, a.chunkID, a.itemID, a.sasPhyID},
      type(a.storlibType) {}

// The device and start sector differ first between the chunks of one
// controller, so they are compared first.
bool ChunkPairing::Key::operator==(const Key& other) const {
  if (ids[4] != other.ids[4] || ids[5] != other.ids[5] || type != other.type) return false;
  for (int i = 0; i < 8; ++i) {
    if (ids[i] != other.ids[i]) return false;
  }
  return true;
}

std::vector<ChunkPairing::Match> ChunkPairing::find(const Addr2& address) { return matches(address); }

const std::vector<ChunkPairing::Match>& ChunkPairing::matches(const Addr2& address) {
  if (!gathered_) gather();
  found_.clear();
  if (buckets_.empty()) return found_;
  const Key wanted(address);
  for (long i = buckets_[bucketOf(wanted)]; i >= 0; i = entries_[i].next) {
    if (entries_[i].key == wanted) found_.push_back(entries_[i].match);
  }
  return found_;
}

// A drive listed twice would give its chunks twice; pairing with the same
// chunk twice changes nothing, so no duplicate check is needed.
void ChunkPairing::gather() {
  gathered_ = true;
  if (adapter_ == nullptr) return;
  entries_.reserve(adapter_->hardDriveList.size() * 4);
  for (HardDrive* drive : adapter_->hardDriveList) {
    if (drive != nullptr) gatherDrive(drive);
  }
  buildBuckets();
}

size_t ChunkPairing::bucketOf(const Key& key) const {
  uint64_t h = static_cast<uint64_t>(key.type);
  for (uint64_t id : key.ids) h = (h ^ id) * 0x100000001b3ULL;
  return static_cast<size_t>(h ^ (h >> 29)) & (buckets_.size() - 1);
}

// Entries are linked back to front, so each bucket lists them in list order.
void ChunkPairing::buildBuckets() {
  if (entries_.empty()) return;
  size_t size = 1;
  while (size < entries_.size() * 2) size <<= 1;
  buckets_.assign(size, -1);
  for (long i = static_cast<long>(entries_.size()) - 1; i >= 0; --i) {
    long& head = buckets_[bucketOf(entries_[i].key)];
    entries_[i].next = head;
    head = i;
  }
}

void ChunkPairing::gatherDrive(RaidObject* drive) {
  for (RaidObject* child : drive->children) {
    if (child == nullptr || !child->isInstanceOf("Chunk")) continue;
    entries_.push_back(Entry{Key(child->getAddr2()), Match{drive, static_cast<Chunk*>(child)}, -1});
  }
}

STOR_NAMESPACE_END
