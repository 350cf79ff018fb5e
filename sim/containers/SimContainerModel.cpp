/*
 * Answers the container configuration commands of a simulated storage controller from state held
 * in the controller's spec: a partition table, a list of containers and a list of slices. Calling
 * install registers one handler per command code with the engine; from then on a request is
 * matched to a container, partition or slice, and the reply is built as a status code plus a byte
 * record with fixed offsets. Containers do not own their partitions: the two are tied by container
 * number, so renumbering or deleting has to touch both. Handlers that alter the configuration bump
 * the engine's configuration age, which clients can read back, and some also announce the
 * container to event receivers.
 */
#include "sim/containers/SimContainerModel.h"

#include <string.h>

#include <algorithm>
#include <functional>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/containers/SimContainerBuilds.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

// Goes into the first word of the command 15 reply when the slice's MBR state is Cookie; otherwise
// that word stays 0.
constexpr uint32_t kCookie = 0x21956;
// Stands for "no parent" in the logical-device record, and is what uidForSlot looks up when the
// slot number is outside 0 to 2.
constexpr uint32_t kNoContainer = 0xFFFFFFFFu;
constexpr uint32_t kStorageMissing = 3;  // logical-device fault state of a missing container
constexpr uint32_t kPerformanceQuickInit = 1u << 2;  // logical-device performance word (104)
// A byte offset, not a count. The words at 328, 332, 336 and 340 are filled in by logDevRecord;
// the fifth, at 344, stays 0 unless logDevWords sets it.
constexpr size_t kExtensionWords = 328;  // five words of the logical-device record

// The logical-device RAID code of a firmware container type.
uint32_t logDevRaidCode(uint32_t firmwareType) {
  switch (firmwareType) {
    case 1:
      return 1;
    case 2:
      return 3;
    case 3:
      return 2;
    case 4:
      return 7;
    case 15:
      return 9;
    case 17:
      return 5;
    case 18:
      return 11;
    // Types without a case share this code, so the result is never 0 and can serve as the fallback
    // when twoLevelRaidCode returns 0.
    default:
      return 6;
  }
}

// The logical-device RAID code of a stripe over legs of a firmware type
// (RAID 10, 50, 50 over RAID 5EE legs, 60); 0 when the firmware has none.
uint32_t twoLevelRaidCode(uint32_t legType) {
  switch (legType) {
    case 2:
      return 4;
    case 4:
      return 8;
    case 15:
      return 10;
    case 18:
      return 12;
    default:
      return 0;
  }
}

// A segment that places a device on another logical device names no drive.
constexpr uint32_t kLogicalSegment = 0xFFFFFFFFu;

// The shorter partition forms are prefixes of the longest one, so cutting the record is enough to
// convert it. The size must not exceed the length of the byte array; callers pass 420, 196 or 160.
std::vector<uint8_t> firstBytes(const SimPartition& p, uint32_t size) {
  return std::vector<uint8_t>(p.bytes.begin(), p.bytes.begin() + size);
}

// Handles of slices whose drive is gone without a trace: this base plus the
// slice number.
constexpr uint32_t kUndrivenSliceHandles = 0x7000u;

// Byte offsets in the partition record: a 16-bit key at 88, and at 64 a 32-bit mask with one bit
// per member index.
constexpr size_t kDeadKeyAt = 88, kDeadMembersAt = 64;
// Bit 0 of the partition's flag word at offset 112; command 72 clears it.
constexpr uint32_t kLiveFlag = 1u;
constexpr uint32_t kMarkedDead = 190, kNoSuchPartition = 191;
// The key is the index plus one, so member 0 gets key 1 and member 3 gets key 4. Key 0 is left for
// records in which no key was set.
uint16_t deadKeyOf(uint16_t memberIndex) { return static_cast<uint16_t>(memberIndex + 1); }

}  // namespace

// The setters write straight into the raw record at a byte offset that must lie inside it. They
// return the partition so that calls can be chained, and they do not bump the configuration age.
SimPartition& SimPartition::u8(size_t offset, uint8_t v) {
  bytes[offset] = v;
  return *this;
}
SimPartition& SimPartition::u16(size_t offset, uint16_t v) {
  setRecordU16(bytes.data(), offset, v);
  return *this;
}
SimPartition& SimPartition::u32(size_t offset, uint32_t v) {
  setRecordU32(bytes.data(), offset, v);
  return *this;
}
SimPartition& SimPartition::u64(size_t offset, uint64_t v) {
  setRecordU64(bytes.data(), offset, v);
  return *this;
}
// Start and count are stored twice: the low 32 bits at 24 and 28, the full values at 256 and 264.
// A start of 0x100000010 leaves 0x10 at 24 and the whole number at 256. The 160 and 196 byte forms
// end before 256 and so carry just the short copies, while the code here computes with the long
// ones; both must be kept in step.
SimPartition& SimPartition::at(uint32_t slice, uint64_t start, uint64_t count) {
  u32(24, static_cast<uint32_t>(start)).u32(28, static_cast<uint32_t>(count)).u32(40, slice);
  return u64(256, start).u64(264, count);
}
SimPartition& SimPartition::owner(uint32_t serial0, uint32_t serial1) { return u32(32, serial0).u32(36, serial1); }
// Sets the dead key together with the index it derives from, so that command 72 can find the
// member. A member count of 0 at offset 56 keeps the partition out of the slots that
// containerRecord derives from the table.
SimPartition& SimPartition::primary(uint32_t type, uint16_t container, uint16_t members, uint16_t index) {
  return u32(48, type).u16(52, container).u16(56, members).u16(60, index).u16(kDeadKeyAt, deadKeyOf(index));
}
// The second-level membership mirrors the primary fields 20 bytes further on. It has no dead key
// of its own; uidForSlot reads its container number for slot 1.
SimPartition& SimPartition::secondary(uint32_t type, uint16_t container, uint16_t members, uint16_t index) {
  return u32(68, type).u16(72, container).u16(76, members).u16(80, index);
}
// Replaces the whole flag word. To change one bit, read word 112 first and pass the combined
// value, as command 72 does.
SimPartition& SimPartition::flags(uint32_t f) { return u32(112, f); }
SimPartition& SimPartition::mirrorInUse() { return u32(100, 2); }
SimPartition& SimPartition::age(uint32_t a) { return u32(20, a); }
// Year and date words end up in the logical-device record, where logDevRecord copies them from the
// container's first partition.
SimPartition& SimPartition::created(uint8_t year, uint32_t dateTime, uint32_t id0, uint32_t id1) {
  return u8(7, year).u32(8, dateTime).u32(12, id0).u32(16, id1);
}
uint16_t SimPartition::secondaryContainer() const { return recordU16(bytes.data(), 72); }
uint16_t SimPartition::memberIndex() const { return recordU16(bytes.data(), 60); }
uint16_t SimPartition::deadKey() const { return recordU16(bytes.data(), kDeadKeyAt); }

bool SimContainerSetup::carriesContainer(uint32_t slice) const {
  for (const SimPartition& p : table) {
    // An owner id of 0 marks an unused table entry; most scans of the table skip such entries the
    // same way.
    if (p.ownerId() == 0 || p.slice() != slice) continue;
    for (const SimContainer& c : containers) {
      // The offline flag is not looked at, so a slice also counts as carrying a container that is
      // present but offline.
      if (c.present && c.number == p.primaryContainer()) return true;
    }
  }
  return false;
}

SimContainerModel::SimContainerModel(SimController& controller) : controller_(controller) {}

// Returns the controller's own spec by reference, so what a handler changes here is seen by later
// commands and by other users of the spec. It is not const, which is why the const methods reach
// the spec through controller_.
SimContainerSetup& SimContainerModel::setup() { return controller_.spec().containers; }

// Offline containers are passed over even when their number matches, so an offline and an online
// container may share a number. The pointer refers into the container list and holds until that
// list is resized.
SimContainer* SimContainerModel::container(uint32_t number) {
  for (SimContainer& c : setup().containers) {
    if (c.number == number && !c.offline) return &c;
  }
  return nullptr;
}

// Adds the presence test that the command handlers rely on. A deleted container stays in the list
// with number 0xFFFF, so a request for that number can find an entry, which is then turned down
// here.
SimContainer* SimContainerModel::present(uint32_t number) {
  SimContainer* c = container(number);
  return c != nullptr && c->present ? c : nullptr;
}

// A leg of a two-level container is a container of its own: its owner's
// partition for it starts at block 0 of the "slice" numbered as the leg.
const SimContainer* SimContainerModel::legUnder(const SimPartition& p) const {
  // The start block separates the two meanings of a slice number. With container 3 online, a
  // partition on slice 3 starting at block 0 lies on leg 3, while one starting at block 128 lies
  // on the drive behind slice 3. Partitions on real drives therefore have to start above 0 when
  // their slice number is also a container number.
  if (p.ownerId() == 0 || p.quad(256) != 0) return nullptr;
  for (const SimContainer& c : controller_.spec().containers.containers) {
    if (c.present && !c.offline && c.number == p.slice()) return &c;
  }
  return nullptr;
}

// Runs legUnder backwards: it looks for a partition that lies on this leg and returns the
// container owning that partition. The comparison is by address, so the argument must be the
// element in the spec's container list; a copy with equal fields would find no parent.
const SimContainer* SimContainerModel::parentOf(const SimContainer& leg) const {
  for (const SimPartition& p : controller_.spec().containers.table) {
    // Only a partition on the leg's own "slice" can be one of it; the check
    // spares a look through the containers for every other partition.
    if (p.slice() != leg.number || legUnder(p) != &leg) continue;
    // If the owning container is absent or offline, the search goes on with the next table entry
    // instead of ending here.
    for (const SimContainer& c : controller_.spec().containers.containers) {
      if (c.present && !c.offline && c.number == p.primaryContainer()) return &c;
    }
  }
  return nullptr;
}

// The first partition that lies on a leg decides the code. Type 3 over legs of type 4 gives 8;
// type 3 over legs of type 1 has no two-level code, so it falls back to logDevRaidCode(3), which
// is 2. A container lying on drives gets the plain code of its type.
uint32_t SimContainerModel::onlineRaidCode(const SimContainer& c) const {
  for (const SimPartition& p : controller_.spec().containers.table) {
    if (p.primaryContainer() != c.number) continue;
    // Unused entries drop out here, since legUnder returns null when the owner id is 0.
    const SimContainer* leg = legUnder(p);
    if (leg == nullptr) continue;
    const uint32_t code = c.type == 3 ? twoLevelRaidCode(leg->type) : 0;
    return code != 0 ? code : logDevRaidCode(c.type);
  }
  return logDevRaidCode(c.type);
}

SimSlice* SimContainerModel::slice(uint32_t number) {
  for (SimSlice& s : setup().slices) {
    if (s.slice == number) return &s;
  }
  return nullptr;
}

// Tries three sources in turn: a drive that has the slice now, the last known bus and target of a
// vanished slice, and finally a made-up handle. Slice 5 without either gets 0x7005.
uint32_t SimContainerModel::deviceHandleOfSlice(uint32_t number) const {
  for (const SimDrive& d : controller_.spec().drives) {
    if (d.slice == number) return controller_.handleOf(d);
  }
  for (const SimSlice& s : controller_.spec().containers.slices) {
    if (s.slice != number || !s.vanished) continue;
    // A scratch drive that exists so handleOf can compute the handle from the remembered position;
    // its other fields keep their defaults.
    SimDrive last;
    last.bus = s.lastBus;
    last.target = s.lastTarget;
    return controller_.handleOf(last);
  }
  return kUndrivenSliceHandles + number;
}

// Each used partition of the container carries a copy of the mask, so the copies are updated
// together. With mask 0b0001, marking member 3 dead gives 0b1001, and reviving it gives 0b0001
// again. The index must be below 32, because shifting a 32-bit value further is undefined; command
// 72 checks this before calling.
void SimContainerModel::setDeadMember(uint32_t container, uint16_t memberIndex, bool dead) {
  const uint32_t bit = 1u << memberIndex;
  for (SimPartition& p : setup().table) {
    if (p.ownerId() == 0 || p.primaryContainer() != container) continue;
    p.u32(kDeadMembersAt, dead ? p.deadMembers() | bit : p.deadMembers() & ~bit);
  }
}

// Clients get this age in the first word of the command 229 reply and can tell from it that their
// view is stale. Before install there is no engine, and the call does nothing.
void SimContainerModel::changed() {
  if (engine_ != nullptr) ++engine_->configAge;
}

// Translates the container number found in one slot of a partition into that container's handle.
// An unknown slot, or a number that no online container has, gives 0.
uint32_t SimContainerModel::uidForSlot(const SimPartition& p, uint32_t slot) {
  uint32_t number = kNoContainer;
  if (slot == 0) number = p.primaryContainer();
  if (slot == 1) number = p.secondaryContainer();
  // Slot 2 takes byte 79 when it differs from byte 91 and byte 55 otherwise, so its container
  // number cannot exceed 255.
  if (slot == 2) number = p.bytes[79] != p.bytes[91] ? p.bytes[79] : p.bytes[55];
  for (const SimContainer& c : setup().containers) {
    if (c.number == number && !c.offline) return c.uid;
  }
  return 0;
}

// Fills either the 708 byte or the 1160 byte layout. A null container gives a zeroed record of
// full length, so the command handlers can send the payload without a separate case.
std::vector<uint8_t> SimContainerModel::containerRecord(const SimContainer* c, bool oldForm) const {
  std::vector<uint8_t> record(oldForm ? 708 : 1160, 0);
  if (c == nullptr) return record;
  // The limits match the space before the stripe size: 12 + 4 * 32 = 140, below offset 144, in the
  // old form, and 20 + 4 * 128 = 532, exactly its offset, in the new one.
  const uint32_t slots = oldForm ? 32 : 128;
  std::vector<uint32_t> members = c->slots;
  uint64_t blocks = 0;
  const auto& table = controller_.spec().containers.table;
  // A configured slot list wins over the table. Otherwise the slots are table indexes counted from
  // 1, because 0 in a slot means that no partition is there.
  if (members.empty()) {
    for (uint32_t i = 1; i < table.size(); ++i) {
      const SimPartition& p = table[i];
      if (p.ownerId() == 0 || p.primaryContainer() != c->number || recordU16(p.bytes.data(), 56) == 0) continue;
      members.push_back(i);
    }
  }
  for (size_t m = 0; m < members.size(); ++m) {
    // Members beyond the slot limit are left out of the list but still count towards the member
    // total and the size.
    if (m < slots) setRecordU32(record.data(), (oldForm ? 12 : 20) + 4 * m, members[m]);
    // A slot of 0 or an index past the table adds no blocks, yet it keeps its position in the
    // list.
    if (members[m] != 0 && members[m] < table.size()) blocks += table[members[m]].quad(264);
  }
  // A configured size replaces the sum over the partitions; 0 means that none is configured.
  if (c->blocks != 0) blocks = c->blocks;
  uint32_t flags = c->recordFlags;
  if (c->readOnly) flags |= 1u << 28;
  if (c->locked) flags |= 1u << 31;
  setRecordU32(record.data(), 0, static_cast<uint32_t>(members.size()));
  // The size is split: 0x120000000 blocks put 0x20000000 here and 1 in the word at offset 8. The
  // old form uses offset 8 for the flags and so carries just the low half.
  setRecordU32(record.data(), 4, static_cast<uint32_t>(blocks));
  if (oldForm) {
    setRecordU32(record.data(), 8, flags);
    setRecordU32(record.data(), 144, c->stripeBlocks);
    return record;
  }
  setRecordU32(record.data(), 8, static_cast<uint32_t>(blocks >> 32));
  setRecordU32(record.data(), 12, flags);
  record[17] = c->recordByte17;
  setRecordU32(record.data(), 532, c->stripeBlocks);
  for (size_t i = 0; i < 5; ++i) setRecordU32(record.data(), 540 + 4 * i, c->related[i]);
  // The fifth related word covers bytes 556 to 559, so these flags replace its last three bytes
  // and have to be written after the loop above.
  for (size_t i = 0; i < 3; ++i) record[557 + i] = c->snapshotFlags[i];
  return record;
}

// Builds the 432 byte record that command 234 returns. Pass the element of the spec's container
// list, not a copy, because the parent lookup compares addresses.
std::vector<uint8_t> SimContainerModel::logDevRecord(const SimContainer& c) const {
  std::vector<uint8_t> r(432, 0);
  setRecordU32(r.data(), 16, c.uid);
  // An offline device reports a separate number, while its partitions are still matched by
  // c.number below.
  setRecordU32(r.data(), 20, c.offline ? c.offlineNumber : c.number);
  setRecordU32(r.data(), 24, c.uid);
  // Offline records carry the container type; online ones the firmware's
  // logical-device RAID code.
  setRecordU32(r.data(), 48, c.offline ? c.type : onlineRaidCode(c));
  // A leg names the two-level device it belongs to.
  const SimContainer* parent = c.offline ? nullptr : parentOf(c);
  setRecordU32(r.data(), 52, parent != nullptr ? parent->uid : kNoContainer);
  uint32_t segments = 0;
  uint64_t blocks = 0;
  const SimPartition* first = nullptr;
  for (const SimPartition& p : controller_.spec().containers.table) {
    if (p.ownerId() == 0 || p.primaryContainer() != c.number) continue;
    ++segments;
    blocks += p.quad(264);
    if (first == nullptr) first = &p;
  }
  // A configured slot list sets the segment count, empty slots included. The block sum is not
  // affected by it.
  if (!c.slots.empty()) segments = static_cast<uint32_t>(c.slots.size());
  setRecordU32(r.data(), 56, segments);
  setRecordU64(r.data(), 64, c.blocks != 0 ? c.blocks : blocks);
  setRecordU32(r.data(), 80, 512);
  setRecordU32(r.data(), 84, c.stripeBlocks);
  uint32_t flags1 = c.cachePoolMember ? 1u << 22 : 0;
  if (c.readOnly) flags1 |= 1u << 0;
  if (c.locked) flags1 |= 1u << 1;
  // An offline logical device whose storage is gone (fault state 3) is a
  // missing container.
  if (c.offline && c.faultState == kStorageMissing) flags1 |= 1u << 2;
  setRecordU32(r.data(), 88, flags1);
  setRecordU32(r.data(), 96, c.faultState);
  setRecordU32(r.data(), 100, c.word100);
  setRecordU32(r.data(), 104, c.quickInit ? kPerformanceQuickInit : 0);
  setRecordU32(r.data(), 132, c.mirrorDelay);
  // Cache settings; the write cache's state flags (bit 0 protected-only,
  // bit 1 on) and its status word (1 while in force).
  setRecordU32(r.data(), 144, c.readCache);
  setRecordU32(r.data(), 148, c.writeCache);
  // The two low bits drive both words: a writeCache of 2 gives flags 2 and status 1, a writeCache
  // of 4 gives 0 and 0.
  setRecordU32(r.data(), 152, c.writeCache & 3u);
  setRecordU32(r.data(), 156, (c.writeCache & 3u) != 0 ? 1 : 0);
  // The stamp comes from the first matching table entry; a container without partitions leaves
  // these fields 0.
  if (first != nullptr) {
    // The creation stamp of the container's partitions.
    setRecordU32(r.data(), 240, first->word(8));
    setRecordU16(r.data(), 244, first->bytes[7]);
    setRecordU32(r.data(), 248, first->bytes[6]);
  }
  // Longer names are cut to 16 bytes. A name that fills the field has no terminating zero, so
  // readers must bound their read.
  memcpy(r.data() + 296, c.name.data(), std::min<size_t>(c.name.size(), 16));
  // Extension words: the power-management switch (bit 0; bit 1, a valid
  // power state, stays clear: no state is kept), the standby, off and verify
  // timers, the power state.
  setRecordU32(r.data(), kExtensionWords, c.pmEnabled ? 1u : 0u);
  setRecordU32(r.data(), kExtensionWords + 4, c.pmStandby);
  setRecordU32(r.data(), kExtensionWords + 8, c.pmOff);
  setRecordU32(r.data(), kExtensionWords + 12, c.pmVerify);
  // Written last so that configured words can override anything set above. A word has to fit as a
  // whole: offset 428 is accepted, 429 is skipped.
  for (const auto& word : c.logDevWords) {
    if (word.first + 4 <= r.size()) setRecordU32(r.data(), word.first, word.second);
  }
  return r;
}

// The engine pointer is stored first because the handlers reach the configuration age through it.
// The handlers capture this object, so it must outlive their use by the engine. No command code is
// registered twice among the six calls, so their order is free.
void SimContainerModel::install(SimContainerEngine& e) {
  engine_ = &e;
  installPartitionCommands(e);
  installRecordCommands(e);
  installStateCommands(e);
  installInfoCommands(e);
  installDeviceCommands(e);
  installControlCommands(e);
}

// Builds one record per drive, followed by one for each slice that has neither a drive nor a
// vanished mark. With a null handle it returns the full list; otherwise devices with other handles
// are skipped before their record is built.
std::vector<std::vector<uint8_t>> SimContainerModel::phyDevRecords(const uint32_t* onlyHandle) const {
  std::vector<std::vector<uint8_t>> records;
  auto add = [&](uint32_t handle, uint32_t bus, uint32_t target, uint32_t lun, uint32_t sliceNumber, uint64_t size) {
    std::vector<uint8_t> r(440, 0);
    setRecordU32(r.data(), 8, handle);
    setRecordU32(r.data(), 12, bus);
    setRecordU32(r.data(), 16, target);
    r[24] = static_cast<uint8_t>(lun);
    setRecordU32(r.data(), 28, sliceNumber);
    r[37] = 1;
    // A size of 1000 gives 1128 here and 1000 in the two fields that follow.
    setRecordU64(r.data(), 40, size + 128);
    setRecordU64(r.data(), 48, size);
    setRecordU64(r.data(), 56, size);
    setRecordU32(r.data(), 64, 512);
    records.push_back(r);
  };
  const SimContainerSetup& s = controller_.spec().containers;
  for (const SimDrive& d : controller_.spec().drives) {
    const uint32_t handle = controller_.handleOf(d);
    if (onlyHandle != nullptr && handle != *onlyHandle) continue;
    // The size of the matching slice takes precedence over the drive's capacity, which serves when
    // no slice entry exists.
    uint64_t size = d.capacity;
    for (const SimSlice& slice : s.slices) {
      if (slice.slice == d.slice) size = slice.size;
    }
    add(handle, d.bus, d.target, d.lun, d.slice, size);
    // Both helpers patch the record that add has just appended, so nothing may be pushed in
    // between.
    simFillPhyDevIdentity(controller_, d, records.back().data());
    simWriteCachedSmartAndPhys(d, records.back().data());
  }
  for (const SimSlice& slice : s.slices) {
    // Comparing with the made-up handle is enough, because the slices added below are neither
    // driven nor vanished, and deviceHandleOfSlice gives those exactly this value.
    if (onlyHandle != nullptr && *onlyHandle != kUndrivenSliceHandles + slice.slice) continue;
    bool driven = false;
    for (const SimDrive& d : controller_.spec().drives) driven = driven || d.slice == slice.slice;
    if (!driven && !slice.vanished) add(deviceHandleOfSlice(slice.slice), 7, slice.slice, 0, slice.slice, slice.size);
  }
  // Flags bit 2: the drive is a global spare.
  for (auto& r : records) {
    // The slice number is read back from offset 28 of the finished record, so one pass covers
    // drives and driveless slices alike.
    if (controller_.spec().failover.isGlobal(recordU32(r.data(), 28))) r[68] |= 1u << 2;
  }
  return records;
}

void SimContainerModel::installDeviceCommands(SimContainerEngine& e) {
  // Lists the device handles: a count, then one word per device. They are taken from the same
  // records that command 248 returns, so a handle from this list can be used there. A controller
  // without the newest commands answers with a transport error and sets no status.
  e.addHandler(kContainerConfig, 247, [this](const SimCtRequest&, SimCtReply& reply) {
    if (!setup().newestCommands) {
      reply.transport = 10004;
      return;
    }
    const auto records = phyDevRecords();
    reply.r[0] = 218;
    reply.data.assign(4 + 4 * records.size(), 0);
    setRecordU32(reply.data.data(), 0, static_cast<uint32_t>(records.size()));
    for (size_t i = 0; i < records.size(); ++i) setRecordU32(reply.data.data(), 4 + 4 * i, recordU32(records[i].data(), 8));
  });
  e.addHandler(kContainerConfig, 248, [this](const SimCtRequest& request, SimCtReply& reply) {
    if (!setup().newestCommands) {
      reply.transport = 10004;
      return;
    }
    // The handle is passed down as a filter, which avoids building records for the other devices.
    // The first match is returned.
    for (const auto& record : phyDevRecords(&request.p[0])) {
      if (recordU32(record.data(), 8) != request.p[0]) continue;
      reply.r[0] = 218;
      reply.data = record;
      return;
    }
    reply.r[0] = 219;
  });
  e.addHandler(kContainerConfig, 249, [this](const SimCtRequest& request, SimCtReply& reply) {
    if (!setup().newestCommands) {
      reply.transport = 10004;
      return;
    }
    const SimContainer* c = nullptr;
    // Searches by handle and includes offline devices, unlike present(), which takes a number. If
    // a handle occurs twice, the later entry wins.
    for (const SimContainer& candidate : setup().containers) {
      if (candidate.present && candidate.uid == request.p[0]) c = &candidate;
    }
    if (c == nullptr) {
      reply.r[0] = 219;
      return;
    }
    // Reserves the 8 byte header ahead of the segments; the count at offset 4 is filled in after
    // the loop. Three segments give 8 + 3 * 32 = 104 bytes.
    std::vector<uint8_t> data(8, 0);
    uint32_t count = 0;
    for (const SimPartition& p : setup().table) {
      // Offline logical devices list no members, except missing ones, whose
      // partitions remain on the drives still there.
      if (p.ownerId() == 0 || p.primaryContainer() != c->number) continue;
      if (c->offline && c->faultState != kStorageMissing) continue;
      std::vector<uint8_t> segment(32, 0);
      // A two-level device lies on its legs, the others on drives.
      const SimContainer* leg = legUnder(p);
      setRecordU32(segment.data(), 0, leg != nullptr ? kLogicalSegment : deviceHandleOfSlice(p.slice()));
      setRecordU32(segment.data(), 4, leg != nullptr ? leg->uid : c->uid);
      setRecordU16(segment.data(), 10, recordU16(p.bytes.data(), 60));
      // Segment state: bit 1 rebuilding, bit 2 dead.
      if ((p.word(112) & 0x1000) != 0) setRecordU32(segment.data(), 12, 2);
      // Overwrites the rebuilding state instead of adding to it, so a member that is both reports
      // 4, not 6.
      if (p.isDeadMember()) setRecordU32(segment.data(), 12, 4);
      setRecordU64(segment.data(), 16, p.quad(256));
      setRecordU64(segment.data(), 24, p.quad(264));
      data.insert(data.end(), segment.begin(), segment.end());
      ++count;
    }
    setRecordU32(data.data(), 4, count);
    reply.r[0] = 218;
    reply.data = data;
  });
}

void SimContainerModel::installPartitionCommands(SimContainerEngine& e) {
  e.addHandler(kContainerConfig, 1, [this](const SimCtRequest&, SimCtReply& reply) {
    reply.r[0] = static_cast<uint32_t>(setup().slices.size());
  });
  e.addHandler(kContainerConfig, 2, [this](const SimCtRequest&, SimCtReply& reply) { reply.r[0] = setup().tableSize; });
  // One entry (p1 the index) and the whole table, in three sizes; a size the
  // controller lacks goes unanswered.
  struct Form {
    // Command codes for one entry, the live table and a slice's on-disk copy, then the number of
    // bytes sent per partition.
    uint32_t single, table, disk, size;
    bool newest, formTwo;
  };
  // The last form has both flags false, so known() accepts it on any controller.
  for (const Form form : {Form{213, 212, 214, 420, true, false}, Form{199, 198, 200, 196, false, true},
                          Form{3, 85, 86, 160, false, false}}) {
    // The flags are read when a command arrives, so changing them in the setup after install takes
    // effect. The form is captured by value because the loop variable is gone by then.
    auto known = [this, form] {
      if (form.newest) return setup().newestCommands;
      if (form.formTwo) return setup().formTwoCommands;
      return true;
    };
    e.addHandler(kContainerConfig, form.single, [this, form, known](const SimCtRequest& request, SimCtReply& reply) {
      if (!known()) {
        reply.transport = 10004;
        return;
      }
      const auto& table = setup().table;
      // Valid indexes run from 1 to tableSize - 1, even where the stored table is shorter. With 3
      // stored entries and a tableSize of 10, index 5 returns a default entry and index 10 gets
      // status 69.
      if (request.p[1] == 0 || request.p[1] >= setup().tableSize) {
        reply.r[0] = 69;
        return;
      }
      reply.r[0] = 68;
      SimPartition entry = request.p[1] < table.size() ? table[request.p[1]] : SimPartition{};
      reply.data = firstBytes(entry, form.size);
    });
    e.addHandler(kContainerConfig, form.table, [this, form, known](const SimCtRequest&, SimCtReply& reply) {
      if (!known()) {
        reply.transport = 10004;
        return;
      }
      reply.r[0] = 202;
      // The reply is padded with default entries up to tableSize, so an entry's position equals
      // its index. Ten entries of 160 bytes give 1600 bytes, with entry 0 included.
      for (uint32_t i = 0; i < setup().tableSize; ++i) {
        SimPartition entry = i < setup().table.size() ? setup().table[i] : SimPartition{};
        const auto bytes = firstBytes(entry, form.size);
        reply.data.insert(reply.data.end(), bytes.begin(), bytes.end());
      }
    });
    e.addHandler(kContainerConfig, form.disk, [this, form, known](const SimCtRequest& request, SimCtReply& reply) {
      if (!known()) {
        reply.transport = 10004;
        return;
      }
      SimSlice* s = slice(request.p[1]);
      if (s == nullptr || s->mbr != SimMbr::Cookie) {
        reply.r[0] = 205;
        return;
      }
      reply.r[0] = 204;
      // Sends the copy kept with the slice, not the live table; entries cleared by commands 14 or
      // 17 still appear here.
      for (const SimPartition& entry : s->onDisk) {
        const auto bytes = firstBytes(entry, form.size);
        reply.data.insert(reply.data.end(), bytes.begin(), bytes.end());
      }
    });
  }
  // Separates three cases: an unknown or unreadable slice gets status 131 and no data, a readable
  // one without the cookie gets 48 zero bytes, and one with it gets the cookie and its entry
  // count.
  e.addHandler(kContainerConfig, 15, [this](const SimCtRequest& request, SimCtReply& reply) {
    SimSlice* s = slice(request.p[0]);
    if (s == nullptr || s->mbr == SimMbr::Unreadable) {
      reply.r[0] = 131;
      return;
    }
    reply.r[0] = 132;
    reply.data.assign(48, 0);
    if (s->mbr == SimMbr::Cookie) {
      setRecordU32(reply.data.data(), 0, kCookie);
      setRecordU32(reply.data.data(), 4, static_cast<uint32_t>(s->onDisk.size()));
    }
  });
  e.addHandler(kContainerConfig, 63, [this](const SimCtRequest& request, SimCtReply& reply) {
    SimSlice* s = slice(request.p[0]);
    reply.data.assign(32, 0);
    // The status is 0 for known and unknown slices alike; an unknown slice shows by its 32 zero
    // bytes.
    if (s == nullptr) {
      reply.r[0] = 0;
      return;
    }
    reply.r[0] = 0;
    setRecordU32(reply.data.data(), 12, deviceHandleOfSlice(s->slice));
    setRecordU32(reply.data.data(), 20, s->type);
    setRecordU32(reply.data.data(), 24, static_cast<uint32_t>(s->size));
    setRecordU32(reply.data.data(), 28, static_cast<uint32_t>(s->size));
  });
  e.addHandler(kContainerConfig, 14, [this](const SimCtRequest& request, SimCtReply& reply) {
    auto& table = setup().table;
    if (request.p[0] == 0 || request.p[0] >= table.size()) {
      reply.r[0] = 0;
      return;
    }
    // The entry is blanked, not erased, because container slots refer to partitions by table index
    // and erasing would shift the later ones. A refused index gets the same status 0 but leaves
    // the configuration age alone.
    table[request.p[0]] = SimPartition{};
    reply.r[0] = 0;
    changed();
  });
  e.addHandler(kContainerConfig, 167, [this](const SimCtRequest& request, SimCtReply& reply) {
    // The partition comes from the request, not the table, so the payload must hold the full 420
    // bytes that are copied below; p0 picks the slot.
    if (request.payload.size() < 420 || request.p[0] > 2) {
      reply.r[0] = 12;
      return;
    }
    SimPartition p;
    std::copy(request.payload.begin(), request.payload.begin() + 420, p.bytes.begin());
    reply.r[0] = 218;
    reply.r[1] = uidForSlot(p, request.p[0]);
  });
}

void SimContainerModel::installRecordCommands(SimContainerEngine& e) {
  // Commands 178 and 5 exclude each other: the first answers when the newest commands are on, the
  // second when they are off. A missing container gets type 0 and a zeroed record from both.
  e.addHandler(kContainerConfig, 178, [this](const SimCtRequest& request, SimCtReply& reply) {
    if (!setup().newestCommands) {
      reply.transport = 10004;
      return;
    }
    SimContainer* c = present(request.p[0]);
    reply.r[0] = c != nullptr ? c->type : 0;
    reply.data = containerRecord(c, false);
  });
  e.addHandler(kContainerConfig, 5, [this](const SimCtRequest& request, SimCtReply& reply) {
    if (setup().newestCommands) {
      reply.transport = 10004;
      return;
    }
    SimContainer* c = present(request.p[0]);
    reply.r[0] = c != nullptr ? c->type : 0;
    reply.data = containerRecord(c, true);
  });
  e.addHandler(kContainerConfig, 153, [this](const SimCtRequest& request, SimCtReply& reply) {
    reply.r[0] = present(request.p[0]) != nullptr ? 1 : 0;
  });
  e.addHandler(kContainerConfig, 165, [this](const SimCtRequest& request, SimCtReply& reply) {
    SimContainer* c = present(request.p[0]);
    reply.r[0] = c != nullptr ? 218 : 194;
    reply.r[1] = c != nullptr ? c->uid : 0;
  });
  e.addHandler(kContainerConfig, 229, [this](const SimCtRequest& request, SimCtReply& reply) {
    if (!setup().newestCommands || request.p[0] > 1 || request.p[2] != 218) {
      reply.transport = 10004;
      return;
    }
    const bool offline = request.p[0] == 1;
    std::vector<uint32_t> entries;
    for (const SimContainer& c : setup().containers) {
      // Cache-pool members are left out of the list, though command 234 still returns them when
      // asked by number or handle.
      if (!c.present || c.cachePoolMember || c.offline != offline) continue;
      // Online devices are listed by number and offline ones by handle, which are the names that
      // command 234 accepts for them.
      entries.push_back(offline ? c.uid : c.number);
    }
    reply.r[0] = 218;
    reply.r[2] = 218;
    reply.data.assign(8 + 4 * entries.size(), 0);
    setRecordU32(reply.data.data(), 0, engine_->configAge);
    setRecordU32(reply.data.data(), 4, static_cast<uint32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) setRecordU32(reply.data.data(), 8 + 4 * i, entries[i]);
  });
  e.addHandler(kContainerConfig, 234, [this](const SimCtRequest& request, SimCtReply& reply) {
    if (!setup().newestCommands || request.p[2] != 218) {
      reply.transport = 10004;
      return;
    }
    // The offline choice is in p1 here, since p0 names the device; command 229 has it in p0. A
    // value other than 1 means online.
    const bool offline = request.p[1] == 1;
    for (const SimContainer& c : setup().containers) {
      if (!c.present || c.offline != offline) continue;
      // Online devices are named by number (cache-pool lookups) or handle,
      // offline ones by handle.
      const bool named = offline ? c.uid == request.p[0] : (c.number == request.p[0] || c.uid == request.p[0]);
      if (!named) continue;
      reply.r[0] = 218;
      reply.r[2] = 218;
      reply.data = logDevRecord(c);
      return;
    }
    reply.r[0] = 219;
    reply.r[2] = 219;
  });
}

void SimContainerModel::installStateCommands(SimContainerEngine& e) {
  // A command on one configured container: success when it exists, the
  // missing answer otherwise; locked containers refuse structural changes.
  auto onContainer = [this, &e](uint32_t code, uint32_t success, uint32_t missing, bool refusesLocked, bool changes,
                                std::function<void(SimContainer&, const SimCtRequest&)> apply) {
    // The captures are copies because the handler runs long after onContainer has returned. For
    // command 17 a missing container answers 0, a locked one 3 and a deletion 59.
    e.addHandler(kContainerConfig, code, [=](const SimCtRequest& request, SimCtReply& reply) {
      SimContainer* c = present(request.p[0]);
      if (c == nullptr) {
        reply.r[0] = missing;
        return;
      }
      if (refusesLocked && c->locked) {
        reply.r[0] = 3;
        return;
      }
      // Commands registered with a null function change nothing in the container; they give the
      // status and, where asked, bump the configuration age.
      if (apply) apply(*c, request);
      reply.r[0] = success;
      if (changes) changed();
    });
  };
  onContainer(50, 11, 0, false, false, [](SimContainer& c, const SimCtRequest&) { c.locked = true; });
  // Unlocking must not refuse locked containers, or a lock could not be undone.
  onContainer(49, 13, 0, false, false, [](SimContainer& c, const SimCtRequest&) { c.locked = false; });
  onContainer(51, 141, 0, false, false, [](SimContainer& c, const SimCtRequest&) { c.readOnly = true; });
  onContainer(52, 141, 0, false, false, [](SimContainer& c, const SimCtRequest&) { c.readOnly = false; });
  onContainer(134, 309, 0, false, true, nullptr);
  onContainer(133, 308, 0, false, false, nullptr);
  onContainer(143, 314, 0, false, false, nullptr);
  for (uint32_t code : {61u, 67u, 141u, 142u}) onContainer(code, 163, 168, false, false, nullptr);
  onContainer(149, 253, 256, false, false, nullptr);
  onContainer(17, 59, 0, true, true, [this](SimContainer& c, const SimCtRequest&) {
    // The partitions are cleared while the container still has its number, since that number is
    // what finds them.
    for (SimPartition& p : setup().table) {
      if (p.ownerId() != 0 && p.primaryContainer() == c.number) p = SimPartition{};
    }
    // The container stays in the list as an absent entry, so pointers to other containers remain
    // valid.
    c.present = false;
    c.number = 0xFFFFu;
  });
  e.addHandler(kContainerConfig, 21, [this](const SimCtRequest& request, SimCtReply& reply) {
    SimContainer* c = present(request.p[0]);
    if (c == nullptr) {
      reply.r[0] = 62;
    } else if (c->locked) {
      reply.r[0] = 3;
    } else if (present(request.p[1]) != nullptr) {
      reply.r[0] = 63;
    } else {
      for (SimPartition& p : setup().table) {
        // Renumbering 2 to 5 rewrites the partitions that hold 2 before the container becomes 5;
        // the other way round the match would find none of them.
        if (p.ownerId() != 0 && p.primaryContainer() == c->number) p.u16(52, static_cast<uint16_t>(request.p[1]));
      }
      c->number = request.p[1];
      reply.r[0] = 64;
      changed();
    }
  });
  onContainer(48, 24, 16, false, true, nullptr);
  onContainer(24, 89, 0, true, true, nullptr);
  for (uint32_t code : {30u, 31u}) {
    e.addHandler(kContainerConfig, code, [this](const SimCtRequest& request, SimCtReply& reply) {
      SimContainer* c = present(request.p[0]);
      // A wrong signature gets the same answer as a missing container, and it is tested before the
      // lock.
      if (c == nullptr || request.p[2] != kSplitSignature) {
        reply.r[0] = 0;
      } else if (c->locked) {
        reply.r[0] = 3;
      } else {
        reply.r[0] = 134;
        changed();
      }
    });
  }
  // Success is 0 and a missing container is 1 here, the reverse of commands such as 49 and 50,
  // where 0 means missing. The delay can be read back with command 58.
  onContainer(25, 0, 1, false, false, [](SimContainer& c, const SimCtRequest& r) { c.mirrorDelay = r.p[1]; });
  onContainer(105, 234, 0, true, true, nullptr);
  onContainer(120, 287, 0, false, true, nullptr);
  // Set dead: the words name one partition, by its container and its dead
  // key. The partition leaves the running set, every partition of the
  // container records the member as dead, and the controller announces the
  // container's change to every event receiver.
  e.addHandler(kContainerConfig, 72, [this](const SimCtRequest& request, SimCtReply& reply) {
    SimPartition* marked = nullptr;
    for (SimPartition& p : setup().table) {
      // The key is the member index plus one, so p1 = 1 names member 0. If several entries match,
      // the last one is taken.
      if (p.ownerId() != 0 && p.primaryContainer() == request.p[0] && p.deadKey() == request.p[1]) marked = &p;
    }
    reply.r[0] = marked != nullptr ? kMarkedDead : kNoSuchPartition;
    if (marked == nullptr) return;
    marked->flags(marked->word(112) & ~kLiveFlag);
    // The mask has 32 bits. For a higher index the masks stay as they are, but the live flag is
    // still cleared and the change announced.
    if (marked->memberIndex() < 32) setDeadMember(marked->primaryContainer(), marked->memberIndex(), true);
    changed();
    // Comes after the table and the age are updated, so a receiver that reads the container back
    // sees the new state.
    simAnnounceContainer(controller_, SIM_EVENT_CONTAINER_CHANGED, marked->primaryContainer());
  });
  e.addHandler(kContainerConfig, 34, [this](const SimCtRequest&, SimCtReply& reply) {
    reply.r[0] = 0;
    changed();
  });
  e.addHandler(kContainerConfig, 152, [](const SimCtRequest&, SimCtReply& reply) { reply.r[0] = 218; });
  e.addHandler(kContainerConfig, 250, [this](const SimCtRequest& request, SimCtReply& reply) {
    // p0 counts entries of 24 bytes: a count of 3 needs at least 72 bytes of payload. Their
    // contents are not read, and a count of 0 is refused.
    reply.r[0] = request.payload.size() >= 24u * request.p[0] && request.p[0] != 0 ? 218 : 219;
    if (reply.r[0] == 218) changed();
  });
}

void SimContainerModel::installInfoCommands(SimContainerEngine& e) {
  // The label is sent as 16 bytes padded with zeros; a missing container gets 16 zero bytes along
  // with status 219.
  e.addHandler(kContainerConfig, 130, [this](const SimCtRequest& request, SimCtReply& reply) {
    SimContainer* c = present(request.p[0]);
    reply.r[0] = c != nullptr ? 218 : 219;
    reply.data.assign(16, 0);
    if (c != nullptr) memcpy(reply.data.data(), c->name.data(), std::min<size_t>(c->name.size(), 16));
  });
  e.addHandler(kContainerConfig, 131, [this](const SimCtRequest& request, SimCtReply& reply) {
    SimContainer* c = present(request.p[0]);
    if (c == nullptr || request.payload.size() < 16) {
      reply.r[0] = 219;
      return;
    }
    c->name.assign(reinterpret_cast<const char*>(request.payload.data()), 16);
    // Cuts the string at the first zero byte, since assign has copied all 16 including the
    // padding. A label of "abc" ends up with length 3, and one without a zero keeps 16 characters.
    c->name.resize(strnlen(c->name.c_str(), 16));
    reply.r[0] = 218;
    // A new label is a change of the container's configuration, which the
    // controller announces to every event receiver.
    simAnnounceContainer(controller_, SIM_EVENT_CONTAINER_CHANGED, c->number);
  });
  e.addHandler(kContainerConfig, 107, [this](const SimCtRequest& request, SimCtReply& reply) {
    SimContainer* c = present(request.p[0]);
    reply.r[0] = c != nullptr ? 237 : 0;
    reply.r[1] = c != nullptr ? c->userFlags : 0;
  });
  e.addHandler(kContainerConfig, 106, [this](const SimCtRequest& request, SimCtReply& reply) {
    SimContainer* c = present(request.p[0]);
    // Just the low 16 bits of the word are kept; command 107 returns them.
    if (c != nullptr) c->userFlags = static_cast<uint16_t>(request.p[1]);
    reply.r[0] = c != nullptr ? 236 : 0;
  });
  e.addHandler(kContainerConfig, 110, [this](const SimCtRequest& request, SimCtReply& reply) {
    SimContainer* c = present(request.p[0]);
    reply.r[0] = c != nullptr ? 262 : 0;
    if (c != nullptr) reply.data.assign(c->snapshotInfo.begin(), c->snapshotInfo.end());
  });
  e.addHandler(kContainerConfig, 220, [this](const SimCtRequest& request, SimCtReply& reply) {
    SimContainer* c = present(request.p[0]);
    if (c == nullptr) {
      reply.r[0] = 379;
    } else if (!c->hasSnapshotMap) {
      reply.r[0] = 378;
    } else {
      reply.r[0] = 218;
      reply.data.assign(c->snapshotMap.begin(), c->snapshotMap.end());
    }
  });
  e.addHandler(kContainerConfig, 227, [this](const SimCtRequest& request, SimCtReply& reply) {
    SimContainer* c = present(request.p[0]);
    if (c == nullptr || !c->hasBadStripes) {
      reply.r[0] = 387;
      return;
    }
    reply.r[0] = 218;
    reply.data.assign(c->badStripe.begin(), c->badStripe.end());
  });
  e.addHandler(kContainerConfig, 168, [this](const SimCtRequest& request, SimCtReply& reply) {
    // The value is stored as sent, without a range check, and command 169 returns it unchanged.
    setup().autoFailover = request.p[0];
    reply.r[0] = 218;
  });
  e.addHandler(kContainerConfig, 169, [this](const SimCtRequest&, SimCtReply& reply) {
    reply.r[0] = 218;
    reply.r[1] = setup().autoFailover;
  });
  e.addHandler(kContainerConfig, 58, [this](const SimCtRequest& request, SimCtReply& reply) {
    SimContainer* c = present(request.p[0]);
    // The status does not depend on the container, so a missing one looks the same as a delay of
    // 0.
    reply.r[0] = 0;
    reply.r[1] = c != nullptr ? c->mirrorDelay : 0;
  });
}

}  // namespace rezsim
STOR_NAMESPACE_END
