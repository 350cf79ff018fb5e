/*
 * Decides whether a request to create a pool, change a pool or create a volume can be carried out,
 * reading its fields at fixed offsets and comparing them with the state. Each refusal function
 * answers 0 to accept or a status word to refuse, and leaves the state untouched. The order of the
 * checks decides which status a request with several faults gets: clashes with what the state
 * already holds come after malformed fields and unknown ids.
 */
#include "sim/jov/JovSimRequestChecks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "RaidLib/Util/ByteRecord.h"

namespace jovsim {

namespace {

using zelt::recordText;
using zelt::recordU16;
using zelt::recordU32;
using zelt::recordU64;
using zelt::recordU8;

// Fields of the pool creation request, the pool change request and the
// volume creation request.
constexpr size_t kPoolName = 0x38, kPoolMembers = 0x98, kPoolMemberSize = 36, kPoolMemberCount = 0x1B8,
                 kPoolCapacity = 0x1B9, kPoolChunk = 0x1C1, kPoolLevel = 0x1C9;
constexpr size_t kChangedPoolName = 0x39, kChangedPoolLevel = 0x99;
// Two 48-byte entries from 0xA0 end at 0x100, where the count byte sits. The pool and used offsets
// are relative to an entry.
constexpr size_t kVolumeMembers = 0xA0, kVolumeMemberSize = 48, kVolumeMemberCount = 0x100, kMemberPool = 0x00,
                 kMemberUsed = 0x24;
constexpr size_t kNameWidth = 32;

const Device* deviceNumbered(const State& state, uint32_t number) {
  for (const Device& d : state.devices) {
    if (d.number == number) return &d;
  }
  return nullptr;
}

const Pool* poolWithId(const State& state, uint32_t id) {
  for (const Pool& p : state.pools) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

// Pools record members by serial while requests name devices by number, so the caller looks the
// device up first.
bool isInAPool(const State& state, const std::string& serial) {
  return std::any_of(state.pools.begin(), state.pools.end(), [&](const Pool& p) {
    return std::any_of(p.members.begin(), p.members.end(), [&](const PoolMember& m) { return m.serial == serial; });
  });
}

// Whether another pool than `except` already carries the name.
bool nameInUse(const State& state, const std::string& name, uint32_t except) {
  return std::any_of(state.pools.begin(), state.pools.end(),
                     [&](const Pool& p) { return p.id != except && p.name == name; });
}

// A chunk size of the driver's table (4 KB to 32 MB, as 2^n sectors with bit
// n of the table's mask); 0 leaves the choice to the driver.
constexpr uint32_t kDriverChunkSizes = 0x1AF88;

bool isDriverChunkSize(uint64_t sectors) {
  if (sectors == 0) return true;
  // Exactly one bit must be set, or the search below would never end: 24 & 23 is 16, so 24 is
  // refused.
  if ((sectors & (sectors - 1)) != 0) return false;
  unsigned bit = 0;
  while ((uint64_t{1} << bit) != sectors) ++bit;
  // 8 sectors is bit 3, which the mask has; 4096 is bit 12, which it lacks. The bound on bit keeps
  // the shift within 32 bits.
  return bit < 32 && (kDriverChunkSizes & (1u << bit)) != 0;
}

// Passed as the exception when a pool is created, so that every name is compared; this relies on
// no pool having id 0.
constexpr uint32_t kNoPool = 0;

}  // namespace

bool isPoolLevel(uint8_t level) { return level == 1 || level == 3; }

uint32_t poolCreationRefusal(const State& state, const uint8_t* b) {
  const size_t count = recordU8(b, kPoolMemberCount);
  // The entries start at 0x98 and are 36 bytes each, so eight of them reach the count byte at
  // 0x1B8.
  if (count == 0 || count > kMaxPoolMembers || state.pools.size() >= kMaxPools) return kStatusBadParameters;
  if (!isPoolLevel(recordU8(b, kPoolLevel))) return kStatusBadParameters;
  std::vector<uint32_t> seen;
  uint64_t memberSectors = 0;
  bool memberInUse = false;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t number = recordU16(b, kPoolMembers + i * kPoolMemberSize);
    const Device* device = deviceNumbered(state, number);
    if (device == nullptr) return kStatusInvalidDevice;
    if (std::find(seen.begin(), seen.end(), number) != seen.end()) return kStatusBadParameters;
    seen.push_back(number);
    memberSectors += device->capacity;
    // Only noted here, so that a bad entry, capacity or chunk size found later still answers with
    // its own status.
    memberInUse = memberInUse || isInAPool(state, device->serial);
  }
  const uint64_t capacity = recordU64(b, kPoolCapacity);
  // The limit is the sum over the members: two devices of 1000 sectors allow at most 2000.
  if (capacity == 0 || capacity > memberSectors) return kStatusBadParameters;
  if (!isDriverChunkSize(recordU64(b, kPoolChunk))) return kStatusBadParameters;
  if (memberInUse) return kStatusFailed;
  if (nameInUse(state, recordText(b, kPoolName, kNameWidth), kNoPool)) return kStatusFailed;
  return 0;
}

uint32_t poolChangeRefusal(const State& state, const uint8_t* b, uint32_t poolId) {
  if (poolWithId(state, poolId) == nullptr) return kStatusInvalidDevice;
  if (!isPoolLevel(recordU8(b, kChangedPoolLevel))) return kStatusBadParameters;
  // The pool's own id is left out, so a change that keeps its name is not refused as a duplicate.
  if (nameInUse(state, recordText(b, kChangedPoolName, kNameWidth), poolId)) return kStatusFailed;
  return 0;
}

uint32_t volumeCreationRefusal(const State& state, const uint8_t* b) {
  const size_t count = recordU8(b, kVolumeMemberCount);
  if (count == 0 || count > kMaxVolumeMembers || state.volumes.size() >= kMaxVolumes) return kStatusBadParameters;
  std::vector<uint32_t> seen;
  bool overcommitted = false;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* member = b + kVolumeMembers + i * kVolumeMemberSize;
    const uint32_t poolId = recordU32(member, kMemberPool);
    const uint64_t used = recordU64(member, kMemberUsed);
    const Pool* pool = poolWithId(state, poolId);
    if (pool == nullptr) return kStatusInvalidDevice;
    if (std::find(seen.begin(), seen.end(), poolId) != seen.end() || used == 0) return kStatusBadParameters;
    seen.push_back(poolId);
    // The min keeps the subtraction from wrapping when used exceeds capacity: capacity 100 with
    // 120 used gives 0 free.
    const uint64_t free = pool->capacity - std::min(pool->used, pool->capacity);
    overcommitted = overcommitted || used > free;
  }
  // Answered after the loop, so an unknown or repeated pool in a later entry takes precedence over
  // lack of space.
  return overcommitted ? kStatusFailed : 0;
}

}  // namespace jovsim
