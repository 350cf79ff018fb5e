/*
 * Carries out one driver request on the in-memory State, using a single buffer for both request
 * and reply. applyRequest picks a handler by the shape's code: read requests write records into
 * the buffer, while change requests take their fields from it and alter pools, volumes or devices.
 * The returned number is the request's status, 0 for success. Handlers that create or modify
 * pools, and the one that creates volumes, call a refusal check before touching the state and then
 * use looked-up pointers directly, so those checks must come first. Pools and volumes refer to
 * each other by id and pools to devices by serial, never by pointer.
 */
#include "sim/jov/JovSimDriver.h"

#include <string.h>

#include <algorithm>

#include "RaidLib/Util/ByteRecord.h"
#include "sim/jov/JovSimRequestChecks.h"

namespace jovsim {

namespace {

using zelt::recordText;
using zelt::recordU16;
using zelt::recordU32;
using zelt::recordU64;
using zelt::recordU8;
using zelt::setRecordU16;
using zelt::setRecordU32;
using zelt::setRecordU64;
using zelt::setRecordU8;

// The second number of a row is either the first again or the first less the 56 header bytes, as
// in 272 and 216. Lengths must match the offsets used below: 47164 is 56 header bytes, 256 device
// records of 184 bytes and a 4-byte count. A new code needs a row here and a case in applyRequest.
const RequestShape kRequests[] = {
    {0x1011, 272, 216},     // daemon information
    {0x1002, 47164, 47164}, // logical devices
    {0x100C, 4669, 4669},   // pools
    {0x100D, 729, 729},     // volumes
    {0x1006, 467, 411},     // create pool
    {0x1008, 56, 0},        // delete pool
    {0x100E, 154, 98},      // modify pool
    {0x1009, 336, 336},     // create volume
    {0x100B, 56, 0},        // delete volume
    {0x100F, 166, 110},     // modify volume
    {0x1014, 56, 0},        // flush volume
    {0x1017, 216, 160},     // volume statistics
    {0x1024, 71738, 71738}, // events
    {0x1025, 56, 0},        // clear a logical device's metadata
    {0x1031, 56, 0},        // reset volume statistics
};

// Requests name their object here, and the create handlers write the new object's id back to the
// same place.
constexpr size_t kObjectId = 0x10;

// Writes a reply text: NUL-terminated inside its field, or, under the
// unterminated-text fault, filling the whole field with no NUL.
class TextWriter {
 public:
  // Copies the one flag it needs, so the writer does not depend on the faults object afterwards.
  explicit TextWriter(const ReplyFaults& faults) : unterminated_(faults.unterminatedTexts) {}
  void put(uint8_t* record, size_t offset, size_t width, const std::string& text) const {
    char* field = reinterpret_cast<char*>(record + offset);
    memset(field, 0, width);
    // One byte is kept for the NUL, so the 8-byte wwid field carries at most 7 characters. A width
    // of 0 would wrap around; each field must be at least one byte wide.
    size_t length = std::min(text.size(), width - 1);
    memcpy(field, text.data(), length);
    if (unterminated_) {
      // Under the fault the padding and the NUL's byte become '#': "ab" in a field of 8 reads
      // ab######.
      for (size_t i = length; i < width; ++i) field[i] = '#';
    }
  }

 private:
  bool unterminated_;
};

template <typename T>
T countField(size_t count, const ReplyFaults& faults) {
  // The fault gives the largest value of the field's type, 255 for one byte and 65535 for two. The
  // outer cast is needed because ~ on a small type yields a negative int.
  return faults.countsPastArrays ? static_cast<T>(~T(0)) : static_cast<T>(count);
}

// The pointer leads into the vector, so adding or erasing a pool makes it invalid. The same holds
// for findVolume and findDevice with their own lists.
Pool* findPool(State& state, uint32_t id) {
  auto it = std::find_if(state.pools.begin(), state.pools.end(), [&](const Pool& p) { return p.id == id; });
  return it == state.pools.end() ? nullptr : &*it;
}

Volume* findVolume(State& state, uint32_t id) {
  auto it = std::find_if(state.volumes.begin(), state.volumes.end(), [&](const Volume& v) { return v.id == id; });
  return it == state.volumes.end() ? nullptr : &*it;
}

Device* findDevice(State& state, uint32_t number) {
  auto it = std::find_if(state.devices.begin(), state.devices.end(), [&](const Device& d) { return d.number == number; });
  return it == state.devices.end() ? nullptr : &*it;
}

// Runs a change on the volume of the id; 5 when the driver has none.
template <typename Change>
uint32_t onVolume(State& state, uint32_t id, Change change) {
  Volume* volume = findVolume(state, id);
  if (volume == nullptr) return kStatusInvalidDevice;
  change(*volume);
  return 0;
}

// Counts volumes, not memberships: a volume with two members on the same pool counts once.
size_t volumesUsing(const State& state, uint32_t poolId) {
  return std::count_if(state.volumes.begin(), state.volumes.end(), [&](const Volume& v) {
    return std::any_of(v.members.begin(), v.members.end(), [&](const VolumeMember& m) { return m.poolId == poolId; });
  });
}

// Pools remember devices by serial, so the match is on serial and not on the device number.
bool deviceInPool(const State& state, const std::string& serial) {
  return std::any_of(state.pools.begin(), state.pools.end(), [&](const Pool& p) {
    return std::any_of(p.members.begin(), p.members.end(), [&](const PoolMember& m) { return m.serial == serial; });
  });
}

// ---- replies ----

void writeDaemonInfo(const State& state, uint8_t* b, const ReplyFaults& faults) {
  const DaemonInfo& i = state.info;
  TextWriter(faults).put(b, 0x38, 64, i.productName);
  setRecordU16(b, 0x78, i.majorVersion);
  setRecordU16(b, 0x7A, i.minorVersion);
  setRecordU16(b, 0x7C, i.buildNumber);
  setRecordU32(b, 0xC0, i.features);
  setRecordU32(b, 0xC4, i.adjustments);
  setRecordU32(b, 0xC8, i.chunkSizes);
  setRecordU8(b, 0xCC, i.maxLevels);
  setRecordU8(b, 0xCD, i.maxVolumes);
  setRecordU8(b, 0xCE, i.maxPools);
  setRecordU16(b, 0xCF, i.limit1);
  setRecordU16(b, 0xD1, i.limit2);
  setRecordU8(b, 0xD3, i.enabled);
}

void writeDevices(const State& state, uint8_t* b, const ReplyFaults& faults) {
  TextWriter text(faults);
  for (size_t i = 0; i < state.devices.size() && i < kMaxDevices; ++i) {
    const Device& d = state.devices[i];
    uint8_t* r = b + 0x38 + i * 184;
    text.put(r, 0x00, 32, d.name);
    text.put(r, 0x20, 64, d.serial);
    text.put(r, 0x60, 8, d.wwid);
    text.put(r, 0x68, 32, d.vendor);
    text.put(r, 0x88, 32, d.model);
    setRecordU64(r, 0xA8, d.capacity);
    setRecordU16(r, 0xB0, d.number);
    setRecordU8(r, 0xB2, d.type);
    setRecordU8(r, 0xB3, d.properties);
    setRecordU8(r, 0xB4, d.interfaceType);
    setRecordU8(r, 0xB5, d.status);
  }
  // The count stands after the array, at 56 + 256 * 184 = 47160, unlike the pool and volume
  // replies, where it comes before the records.
  setRecordU32(b, 0xB838, countField<uint32_t>(state.devices.size(), faults));
}

void writePools(const State& state, uint8_t* b, const ReplyFaults& faults) {
  TextWriter text(faults);
  setRecordU8(b, 0x38, countField<uint8_t>(state.pools.size(), faults));
  for (size_t i = 0; i < state.pools.size() && i < kMaxPools; ++i) {
    const Pool& p = state.pools[i];
    uint8_t* r = b + 0x39 + i * 1153;
    text.put(r, 0x000, 32, p.name);
    setRecordU8(r, 0x040, p.status);
    text.put(r, 0x041, 64, p.description);
    setRecordU32(r, 0x081, p.id);
    for (size_t m = 0; m < p.members.size() && m < kMaxPoolMembers; ++m) {
      // Member records are 121 bytes each, and the member count at 0x44D leaves room for eight of
      // them: 133 + 8 * 121 = 1101.
      uint8_t* member = r + 0x085 + m * 121;
      text.put(member, 0x00, 64, p.members[m].serial);
      setRecordU64(member, 0x40, p.members[m].firstStart);
      setRecordU64(member, 0x50, p.members[m].firstEnd);
      setRecordU8(member, 0x60, p.members[m].ranges);
    }
    setRecordU8(r, 0x44D, countField<uint8_t>(p.members.size(), faults));
    setRecordU8(r, 0x44E, static_cast<uint8_t>(volumesUsing(state, p.id)));
    setRecordU64(r, 0x44F, p.capacity);
    // Capping used at the capacity makes an overfull pool report 0 free sectors instead of a
    // wrapped, huge number.
    setRecordU64(r, 0x457, p.capacity - std::min(p.used, p.capacity));  // free sectors
    setRecordU64(r, 0x45F, p.chunkSize);
    setRecordU8(r, 0x467, p.level);
    setRecordU8(r, 0x468, p.flags);
  }
}

void writeVolumes(const State& state, uint8_t* b, const ReplyFaults& faults) {
  TextWriter text(faults);
  setRecordU8(b, 0x38, countField<uint8_t>(state.volumes.size(), faults));
  for (size_t i = 0; i < state.volumes.size() && i < kMaxVolumes; ++i) {
    const Volume& v = state.volumes[i];
    uint8_t* r = b + 0x39 + i * 336;
    text.put(r, 0x000, 32, v.name);
    text.put(r, 0x040, 64, v.description);
    setRecordU64(r, 0x080, v.capacity);
    setRecordU32(r, 0x090, v.id);
    for (size_t m = 0; m < v.members.size() && m < kMaxVolumeMembers; ++m) {
      uint8_t* member = r + 0x094 + m * 60;
      setRecordU32(member, 0x00, v.members[m].poolId);
      setRecordU64(member, 0x04, v.members[m].maxChunks);
      setRecordU64(member, 0x1C, v.members[m].usedSize);
    }
    setRecordU8(r, 0x10C, countField<uint8_t>(v.members.size(), faults));
    setRecordU32(r, 0x10E, v.features);
    setRecordU32(r, 0x112, v.maxMoveChunks);
    setRecordU32(r, 0x116, v.moveThreshold);
    setRecordU32(r, 0x11A, v.statsSetting);
    setRecordU32(r, 0x11E, v.poolsSupported);
    setRecordU8(r, 0x126, v.state);
    setRecordU8(r, 0x127, v.knob);
  }
}

void writeStatistics(const Volume& v, uint8_t* b) {
  uint8_t* r = b + 0x38;
  for (size_t i = 0; i < kStatCounters; ++i) setRecordU64(r, 8 * i, v.counters[i]);
  // The features word sits right after the space of twelve 8-byte counters, so kStatCounters must
  // not exceed 12.
  setRecordU32(r, 96, v.features);
}

void drainEvents(State& state, uint8_t* b, const ReplyFaults& faults) {
  TextWriter text(faults);
  // Takes events from the front of the queue, as many as one reply holds; the rest wait for the
  // next request.
  size_t count = std::min(state.events.size(), kMaxEventsPerReply);
  for (size_t i = 0; i < count; ++i) {
    const Event& e = state.events[i];
    uint8_t* r = b + 0x3A + i * 280;
    setRecordU64(r, 0x000, e.time);
    setRecordU16(r, 0x008, e.code);
    text.put(r, 0x00A, 256, e.text);
    setRecordU32(r, 0x10A, e.id);
    setRecordU16(r, 0x10E, e.action);
    setRecordU8(r, 0x110, e.value);
  }
  setRecordU16(b, 0x38, countField<uint16_t>(count, faults));
  // Removes exactly the events written above. The count fault changes only the reported number, so
  // the events are gone from the queue in that case too.
  state.events.erase(state.events.begin(), state.events.begin() + count);
}

// ---- changes ----

uint32_t createPool(State& state, uint8_t* b) {
  // Refusing before anything is changed leaves the state as it was. The loop below uses each
  // device without a null test, so it depends on this check for unknown device numbers.
  if (uint32_t refused = poolCreationRefusal(state, b)) return refused;
  Pool pool;
  const size_t count = recordU8(b, 0x1B8);
  for (size_t i = 0; i < count; ++i) {
    Device* device = findDevice(state, recordU16(b, 0x98 + i * 36));
    PoolMember member;
    member.serial = device->serial;
    // firstEnd is inclusive: a capacity of 1000 ends at 999. An empty device gets 0 rather than a
    // value below zero.
    member.firstEnd = device->capacity == 0 ? 0 : device->capacity - 1;
    pool.members.push_back(member);
    device->properties |= kDeviceInPool;
  }
  // Pools and volumes draw their ids from the same counter.
  pool.id = state.nextId++;
  pool.name = recordText(b, 0x38, 32);
  pool.description = recordText(b, 0x58, 64);
  pool.capacity = recordU64(b, 0x1B9);
  pool.chunkSize = recordU64(b, 0x1C1);
  pool.level = recordU8(b, 0x1C9);
  pool.flags = recordU8(b, 0x1CA);
  state.pools.push_back(pool);
  setRecordU32(b, kObjectId, pool.id);
  return 0;
}

uint32_t deletePool(State& state, uint32_t id) {
  Pool* pool = findPool(state, id);
  if (pool == nullptr) return kStatusInvalidDevice;
  // A pool stays as long as a volume draws on it, since volumes hold only its id and would be left
  // pointing at nothing.
  if (volumesUsing(state, id) != 0) return kStatusFailed;
  // The copy is needed because the erase below invalidates the pool pointer, while the members are
  // still wanted afterwards.
  std::vector<PoolMember> members = pool->members;
  state.pools.erase(state.pools.begin() + (pool - state.pools.data()));
  for (const PoolMember& member : members) {
    for (Device& d : state.devices) {
      // Runs after the erase, because deviceInPool would otherwise still find the deleted pool and
      // the flag would never clear. A device whose serial is listed in another pool keeps it.
      if (d.serial == member.serial && !deviceInPool(state, d.serial)) d.properties &= ~kDeviceInPool;
    }
  }
  return 0;
}

uint32_t modifyPool(State& state, const uint8_t* b, uint32_t id) {
  if (uint32_t refused = poolChangeRefusal(state, b, id)) return refused;
  Pool* pool = findPool(state, id);
  // The texts start one byte later than in the create request, at 0x39 instead of 0x38. Members,
  // capacity, chunk size and flags are left alone.
  pool->name = recordText(b, 0x39, 32);
  pool->description = recordText(b, 0x59, 64);
  pool->level = recordU8(b, 0x99);
  return 0;
}

// The match is exact, and an unknown kind gives no features. A wbcache volume gets 0x220, a
// wtcache volume 0x240.
uint32_t volumeFeatures(const std::string& kind) {
  if (kind == "tier") return 0x100;
  if (kind == "cache") return 0x200;
  if (kind == "wbcache") return 0x200 | 0x20;
  if (kind == "wtcache") return 0x200 | 0x40;
  return 0;
}

// Driver level of the pools that stand on SSDs (the fast tier); every other
// level counts as HDD.
constexpr uint8_t kSsdLevel = 1;

// A new volume's statistics: its chunks by the kind of pool they come from and
// the chunk size of its first pool; no I/O yet.
void startCounters(State& state, Volume& volume) {
  volume.counters.fill(0);
  for (const VolumeMember& member : volume.members) {
    const Pool* pool = findPool(state, member.poolId);
    // With 100 chunks from a level 1 pool and 900 from a level 2 pool, the SSD count is 100, the
    // HDD count 900 and the total 1000.
    volume.counters[pool->level == kSsdLevel ? kSsdChunks : kHddChunks] += member.maxChunks;
    volume.counters[kTotalChunks] += member.maxChunks;
    // Zero means not yet set, so a first pool with chunk size 0 leaves the choice to the next
    // member.
    if (volume.counters[kChunkSize] == 0) volume.counters[kChunkSize] = pool->chunkSize;
  }
}

uint32_t createVolume(State& state, uint8_t* b) {
  if (uint32_t refused = volumeCreationRefusal(state, b)) return refused;
  Volume volume;
  const size_t count = recordU8(b, 0x100);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* m = b + 0xA0 + i * 48;
    VolumeMember member;
    member.poolId = recordU32(m, 0x00);
    member.usedSize = recordU64(m, 0x24);
    Pool* pool = findPool(state, member.poolId);
    // Only whole chunks count: 1000 sectors at a chunk size of 300 give 3. The zero test avoids a
    // division by zero.
    member.maxChunks = pool->chunkSize == 0 ? 0 : member.usedSize / pool->chunkSize;
    // Charges the pool for the full size, not the rounded chunks; deleteVolume gives back the same
    // usedSize.
    pool->used += member.usedSize;
    volume.members.push_back(member);
  }
  volume.id = state.nextId++;
  volume.name = recordText(b, 0x38, 32);
  volume.description = recordText(b, 0x58, 64);
  volume.capacity = recordU64(b, 0x98);
  volume.features = volumeFeatures(recordText(b, 0x101, 64));
  volume.knob = recordU8(b, 0x141);
  volume.poolsSupported = kMaxVolumeMembers;
  // Needs the members filled in, and must precede push_back, which stores a copy of the volume.
  startCounters(state, volume);
  state.volumes.push_back(volume);
  setRecordU32(b, kObjectId, volume.id);
  return 0;
}

uint32_t deleteVolume(State& state, uint32_t id) {
  Volume* volume = findVolume(state, id);
  if (volume == nullptr) return kStatusInvalidDevice;
  for (const VolumeMember& member : volume->members) {
    // Must run before the erase, as it reads the members through the volume pointer. The
    // subtraction stops at 0, and a pool that no longer exists is passed over.
    if (Pool* pool = findPool(state, member.poolId)) pool->used -= std::min(pool->used, member.usedSize);
  }
  state.volumes.erase(state.volumes.begin() + (volume - state.volumes.data()));
  return 0;
}

// Changes only the settings below; members, capacity, features and counters stay as they were.
void modifyVolume(Volume& volume, const uint8_t* b) {
  volume.name = recordText(b, 0x39, 32);
  volume.description = recordText(b, 0x59, 64);
  volume.maxMoveChunks = recordU32(b, 0x99);
  volume.moveThreshold = recordU32(b, 0x9D);
  volume.statsSetting = recordU32(b, 0xA1);
  volume.knob = recordU8(b, 0xA5);
}

// Reset clears the I/O counters; the chunk geometry stays.
void resetCounters(Volume& volume) {
  // The range is inclusive and relies on the I/O counters being numbered in one run, with the
  // chunk counters outside it.
  for (size_t i = kFirstIoCounter; i <= kLastIoCounter; ++i) volume.counters[i] = 0;
}

uint32_t clearMetadata(State& state, uint32_t number) {
  Device* device = findDevice(state, number);
  if (device == nullptr) return kStatusInvalidDevice;
  // A device whose serial a pool still lists is refused, so this clears the flag only where it was
  // left set without a pool.
  if (deviceInPool(state, device->serial)) return kStatusFailed;
  device->properties &= ~kDeviceInPool;
  return 0;
}

}  // namespace

const RequestShape* findRequestShape(uint32_t code) {
  for (const RequestShape& shape : kRequests) {
    if (shape.code == code) return &shape;
  }
  return nullptr;
}

uint32_t applyRequest(State& state, uint8_t* b, const RequestShape& shape, const ReplyFaults& faults) {
  // Read for every code, though only some use it. For 0x1025 it is a device number rather than a
  // pool or volume id.
  uint32_t id = recordU32(b, kObjectId);
  switch (shape.code) {
    case 0x1011: writeDaemonInfo(state, b, faults); return 0;
    case 0x1002: writeDevices(state, b, faults); return 0;
    case 0x100C: writePools(state, b, faults); return 0;
    case 0x100D: writeVolumes(state, b, faults); return 0;
    case 0x1006: return createPool(state, b);
    case 0x1008: return deletePool(state, id);
    case 0x100E: return modifyPool(state, b, id);
    case 0x1009: return createVolume(state, b);
    case 0x100B: return deleteVolume(state, id);
    case 0x100F: return onVolume(state, id, [b](Volume& v) { modifyVolume(v, b); });
    // A flush changes nothing; the empty function leaves just the check that the volume exists.
    case 0x1014: return onVolume(state, id, [](Volume&) {});
    case 0x1017: return onVolume(state, id, [b](Volume& v) { writeStatistics(v, b); });
    case 0x1024: drainEvents(state, b, faults); return 0;
    case 0x1025: return clearMetadata(state, id);
    case 0x1031: return onVolume(state, id, resetCounters);
    default: return kStatusUnsupportedCode;
  }
}

}  // namespace jovsim
