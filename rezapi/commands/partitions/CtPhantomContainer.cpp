// Rebuilding a missing container's information record from the partitions
// it left in the partition cache: the newest generation of them, its
// members by position, the missing members (named by the PPI table when one
// is attached) and the usable size; or, for a container in reconfiguration,
// the containers taking part.

#include <stdlib.h>
#include <string.h>

#include <memory>
#include <optional>
#include <set>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtContainerHelpers.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/partitions/CtMissingContainers.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/os/trace/RezThrow.h"
#include "rezapi/commands/devices/ScsiDevice.h"

// Works in two passes over the partition cache. The first picks the newest creation stamp among
// the partitions that name the container; the second takes the partitions with that identity and
// adds each to the record as a drive member, an inner container or a snapshot pair. The first
// partition added fixes which of these shapes the record has, and PhantomBuild carries that choice
// and the sizes to the closing steps. Those fill empty positions, correct the size and check the
// result against the other partitions. The cache mutex is held throughout, and the order matters
// because sizes are summed first and reduced last.
STOR_NAMESPACE_BEGIN

namespace {

// Byte offsets into the record. The related entries, the partner and the pair partner are 12 bytes
// each: container number, uid and controller serial number. INFO_SIZE is a 64-bit byte count.
enum : size_t {
  INFO_NUMBER = 0,
  INFO_UID = 4,
  INFO_SERIAL = 8,
  INFO_TYPE = 28,
  INFO_COMBINED_TYPE = 32,
  INFO_MIRROR_STATE = 36,
  INFO_USAGE = 40,
  INFO_WORD_44 = 44,
  INFO_READ_ONLY = 48,
  INFO_DRIVE_LETTER = 56,
  INFO_DISK_NUMBER = 60,
  INFO_MEMBERS_ARE_DRIVES = 64,
  INFO_SIZE = 72,
  INFO_CHUNK = 100,
  INFO_RELATION = 104,
  INFO_RELATED = 108,
  INFO_PARTNER_IS_SELF = 180,
  INFO_PARTNER = 184,
  INFO_PARENT = 200,
  INFO_PAIR_PARTNER = 228,
  INFO_MEMBER_COUNT = 264,
  INFO_BLOCK = 272,
  INFO_WORD_488 = 488,
  INFO_BLOCK_SIZE = 560
};
// Stands for no container or no device. Zero cannot do so, because 0 is a usable container number.
constexpr uint32_t kPhantomNone = 0xFFFFFFFFu;

// Translates the type stored in a partition to the type used in the container record. The numbers
// overlap without agreeing: a stored 2 becomes 1 (mirror), a stored 3 becomes 2, and 18 becomes 45
// (RAID 6). An unlisted type, 0 included, gives 22.
uint32_t containerType(uint32_t firmwareType) {
  switch (firmwareType) {
    case 1:
      return 3;
    case 2:
      return 1;
    case 3:
      return 2;
    case 4:
      return 4;
    case 15:
      return 34;
    case 17:
      return 40;
    case 18:
      return 45;
    default:
      return 22;
  }
}

// A relation byte of 0 is unused, so only a non-zero container can be named
// by one.
bool relationNames(uint8_t relation, uint32_t c) { return c != 0 && relation == c; }

// The element ties the container, as its third container, to a container
// that the element itself belongs to: the container is being reconfigured.
bool reconfigures(const Partition& p, uint32_t c) {
  // Example for container 5: ThirdContainer 5, ThirdBase 2 and PrimaryContainer 2 with a non-zero
  // type give true. With ThirdBase 5 the container would be its own base, which does not count.
  if (!relationNames(p.ThirdContainer(), c) || p.ThirdBase() == c) return false;
  return (p.PrimaryType() != 0 && p.PrimaryContainer() == p.ThirdBase()) ||
         (p.SecondaryType() != 0 && p.SecondaryContainer() == p.ThirdBase());
}

bool refersTo(const Partition& p, uint32_t c) {
  // The pair bytes count only when at least one is set, so bytes 0 and 3 name containers 0 and 3,
  // while 0 and 0 name none.
  if (p.pairWord() != 0 && (p.PairContainerA() == c || p.PairContainerB() == c)) return true;
  // A partner field of 0 is taken as unset, so container 0 is not found through it.
  if (c != 0 && (p.primaryPartner() == c || p.secondaryPartner() == c)) return true;
  // The secondary number needs a member count beside it; otherwise a one-level partition, whose
  // secondary field is 0, would seem to belong to container 0.
  return p.PrimaryContainer() == c || (p.SecondaryContainer() == c && p.SecondaryMembers() != 0);
}

// For a partition that lies on a container, Device is a container number, so it must not be used
// to look up a drive address.
bool hasDrive(const REZ_PARTITION_CACHE_ELEMENT& e) {
  return !e.isFree() && e.partition.Device() != kPhantomNone && !e.partition.liesOnContainer();
}

// The record being filled, bounded by its size.
class InfoRecord {
 public:
  InfoRecord(void* info, unsigned int size)
      : bytes_(static_cast<unsigned char*>(info)),
        size_(size),
        // Members start at 584, so only the room after them counts.
        capacity_(size > CONTAINER_INFO_MEMBERS_OFFSET ? (size - CONTAINER_INFO_MEMBERS_OFFSET) / CONTAINER_INFO_MEMBER_SIZE
                                                       : 0) {}
  void clear() { memset(bytes_, 0, size_); }
  void u32(size_t offset, uint32_t v) { setRecordU32(bytes_, offset, v); }
  uint32_t u32(size_t offset) const { return recordU32(bytes_, offset); }
  void u64(size_t offset, uint64_t v) { setRecordU64(bytes_, offset, v); }
  uint64_t u64(size_t offset) const { return recordU64(bytes_, offset); }
  unsigned char* at(size_t offset) { return bytes_ + offset; }
  uint32_t capacity() const { return capacity_; }
  // The index must be below capacity(). The callers ensure this by testing the capacity themselves
  // or by staying below a member count that setMemberCount has checked.
  unsigned char* member(uint32_t i) {
    return bytes_ + CONTAINER_INFO_MEMBERS_OFFSET + static_cast<size_t>(i) * CONTAINER_INFO_MEMBER_SIZE;
  }

 private:
  unsigned char* bytes_;
  unsigned int size_;
  uint32_t capacity_;
};

// Creation data of the generation chosen so far. Only the identity is used to select partitions in
// the second pass; the other fields serve the comparison in consider.
struct Stamp {
  bool chosen = false;
  uint8_t year = 0;
  uint32_t dateTime = 0;
  uint64_t identity = 0;
  uint32_t age = 0;
};

void consider(Stamp& stamp, const Partition& p) {
  // The first candidate is taken as it is, and one without a date gives way to whatever comes
  // next, even if that is undated too.
  if (!stamp.chosen || stamp.dateTime == 0) {
    stamp = {true, p.creationYear(), p.creationDateTime(), p.creationIdentity(), p.Age()};
    return;
  }
  if (p.creationIdentity() == stamp.identity && p.Age() == stamp.age) return;
  // The year is compared first and the date word only within the same year: year 24 with date word
  // 100 beats year 23 with 900. On a tie the earlier candidate stays.
  if (p.creationYear() > stamp.year || (p.creationYear() == stamp.year && p.creationDateTime() > stamp.dateTime)) {
    stamp = {true, p.creationYear(), p.creationDateTime(), p.creationIdentity(), p.Age()};
  }
}

void startValues(REZAPI_CONTEXT* ctx, InfoRecord& info, uint32_t container) {
  info.clear();
  info.u32(INFO_NUMBER, container);
  info.u32(INFO_SERIAL, ctx->generalInfo.serialNumber(0));
  info.u32(INFO_USAGE, 3);
  info.u32(INFO_WORD_44, 1);
  info.u32(INFO_WORD_488, 1);
  info.u32(INFO_DISK_NUMBER, kPhantomNone);
  // A zeroed entry would name container 0, so the number of each entry is set to none; the uid and
  // serial words stay 0.
  for (size_t i = 0; i < 6; ++i) info.u32(INFO_RELATED + 12 * i, kPhantomNone);
  info.u32(INFO_PARTNER, kPhantomNone);
  info.u32(INFO_PARENT, kPhantomNone);
  info.u32(INFO_PAIR_PARTNER, kPhantomNone);
  // Matches the factor of 512 by which sector counts are turned into bytes everywhere below.
  info.u32(INFO_BLOCK_SIZE, 512);
}

struct PhantomBuild {
  // Stays 0 until the first partition is added and does not change afterwards.
  int level = 0;  // 1: members are drives, 2: members are containers, 3: a snapshot pair
  bool reconfiguration = false;
  uint32_t type = 22;
  // Set only for a snapshot pair, whose own type is 5 or 6, so that settleSize can still apply the
  // size rule of the container type beneath it.
  uint32_t baseType = 22;
  uint64_t memberSize = 0;
  // Member positions that a partition has filled, and below them the inner container numbers whose
  // size has already been counted.
  std::set<uint32_t> filled;
  std::set<uint32_t> innerCounted;
  // Where the member drives' handles sit in the PPI table.
  uint32_t ppiKey = 0;
  uint32_t groupIndex = 0;
};

void numberOnce(REZAPI_CONTEXT* ctx, InfoRecord& info, PhantomBuild& build, const Partition& p, uint32_t container,
                uint32_t slot, int level) {
  // Only the first partition added gets past this line, so it alone decides the level and the uid.
  // The slot tells which of the partition's containers the uid is for: 0 primary, 1 secondary, 2
  // the pair.
  if (build.level != 0) return;
  build.level = level;
  uint32_t uid = CT_CachedUid(ctx, container);
  if (uid == 0) CT_GetContainerUIDFromPartition(ctx, &p, &uid, slot);
  info.u32(INFO_UID, uid);
}

// A mirror's partner: another container, or the container itself (then
// the partner-is-self flag is set).
void setMirrorPartner(REZAPI_CONTEXT* ctx, InfoRecord& info, uint32_t partner, uint32_t container) {
  if (partner == container) info.u32(INFO_PARTNER_IS_SELF, 1);
  unsigned char* entry = info.at(INFO_PARTNER);
  setRecordU32(entry, 0, partner);
  setRecordU32(entry, 4, CT_CachedUid(ctx, partner));
  setRecordU32(entry, 8, ctx->generalInfo.serialNumber(0));
}

void setMemberCount(InfoRecord& info, uint32_t members) {
  // The first partition's count stands, so later ones that disagree cannot move the bound. It is
  // checked against the capacity before it is stored, which keeps every index below it inside the
  // buffer.
  if (info.u32(INFO_MEMBER_COUNT) != 0) return;
  if (members > info.capacity()) faos_Throw(REZ_STS_BUFFER_TOO_SMALL, "CT_GetPhantomContainer2");
  info.u32(INFO_MEMBER_COUNT, members);
}

void addPrimaryMember(REZAPI_CONTEXT* ctx, InfoRecord& info, PhantomBuild& build, const REZ_PARTITION_CACHE_ELEMENT& e,
                      uint32_t container) {
  const Partition& p = e.partition;
  numberOnce(ctx, info, build, p, container, 0, 1);
  memcpy(info.at(INFO_BLOCK), e.block424(), 152);
  build.type = containerType(p.PrimaryType());
  info.u32(INFO_TYPE, build.type);
  info.u32(INFO_COMBINED_TYPE, build.type);
  info.u32(INFO_MEMBERS_ARE_DRIVES, 1);
  info.u32(INFO_READ_ONLY, p.readOnly() != 0 ? 1 : 0);
  // Sums what is present: three RAID 5 partitions of 1000 sectors give 3 * 512000 = 1536000.
  // Missing members are added by fillMissingMembers and parity is taken off by settleSize.
  info.u64(INFO_SIZE, info.u64(INFO_SIZE) + p.SC64() * 512);
  info.u32(INFO_CHUNK, p.primaryStripe() * 512);
  CT_MoveCreationInfo2(&p, info.at(0));
  if (build.type == 1) {
    info.u32(INFO_MIRROR_STATE, p.containerMirrorState());
    setMirrorPartner(ctx, info, p.primaryPartner(), container);
  }
  // Has to come before the index test, because the count is still 0 for the first partition and
  // its member would be left out.
  setMemberCount(info, p.PrimaryMembers());
  // Members at or past the count are not the record's.
  if (p.MemberIndex() < info.u32(INFO_MEMBER_COUNT)) {
    unsigned char* member = info.member(p.MemberIndex());
    REZ_STORAGE_DEVICE address{};
    SCSI_GetStandardID(ctx, &address, static_cast<int>(p.Device()));
    memcpy(member, &address, sizeof address);
    setRecordU64(member, 56, p.SS64() * 512);
    setRecordU64(member, 64, p.SC64() * 512);
    build.filled.insert(p.MemberIndex());
  }
  // Kept for the steps after the loop, when the partition is no longer at hand; the last partition
  // added decides the values.
  build.memberSize = p.SC64() * 512;
  build.ppiKey = p.ppiKey();
  build.groupIndex = p.SecondaryIndex();
  // A second level means that this container is itself a member. finalCheck uses the number to see
  // whether that parent exists after all.
  if (p.SecondaryMembers() != 0) info.u32(INFO_PARENT, p.SecondaryContainer());
}

void setPhantomReference(REZAPI_CONTEXT* ctx, unsigned char* at, uint32_t number, const Partition& p) {
  // Three sources are tried in turn, each only when the one before gave 0: the uid cache, the
  // container itself and the partition.
  uint32_t uid = CT_CachedUid(ctx, number);
  if (uid == 0) CTGetUid(ctx, number, &uid);
  if (uid == 0) CT_FindUidForCtrWithPartition(ctx, number, &p, &uid, 1);
  setRecordU32(at, 0, number);
  setRecordU32(at, 4, uid);
  setRecordU32(at, 8, ctx->generalInfo.serialNumber(0));
}

// One partition shared by a snapshot pair: the container is one of the two.
void addPairMember(REZAPI_CONTEXT* ctx, InfoRecord& info, PhantomBuild& build, const REZ_PARTITION_CACHE_ELEMENT& e,
                   uint32_t container) {
  const Partition& p = e.partition;
  numberOnce(ctx, info, build, p, container, 2, 3);
  memcpy(info.at(INFO_BLOCK), e.block424(), 152);
  // Two member entries are written although the count is 1, so room for both is required.
  if (info.capacity() < 2) faos_Throw(REZ_STS_BUFFER_TOO_SMALL, "CT_GetPhantomContainer2");
  info.u32(INFO_MEMBER_COUNT, 1);
  info.u64(INFO_SIZE, info.u64(INFO_SIZE) + p.SC64() * 512);
  info.u32(INFO_CHUNK, p.chunkCode());
  CT_MoveCreationInfo2(&p, info.at(0));
  // The second container of the pair is type 6 and read-only, the first is type 5 and takes the
  // partition's place as writable.
  const bool second = p.PairContainerB() == container;
  build.type = second ? 6 : 5;
  info.u32(INFO_TYPE, build.type);
  info.u32(INFO_COMBINED_TYPE, build.type);
  info.u32(INFO_READ_ONLY, second ? 1 : 0);
  setPhantomReference(ctx, info.at(INFO_PAIR_PARTNER), second ? p.PairContainerA() : p.PairContainerB(), p);
  // Member 0 is the parent on the container's own side and member 1 the other side's: for the
  // second container that is PairParentB, then PairParentA.
  setPhantomReference(ctx, info.member(0), second ? p.PairParentB() : p.PairParentA(), p);
  setPhantomReference(ctx, info.member(1), second ? p.PairParentA() : p.PairParentB(), p);
  build.baseType = containerType(p.SecondaryType());
  build.memberSize = p.SC64() * 512;
}

// The six relation bytes tie a partition to containers in a
// reconfiguration; when one of them is the container, the record lists the
// others and the container's role.
void addRelations(REZAPI_CONTEXT* ctx, InfoRecord& info, const Partition& p, uint32_t container) {
  const uint8_t bytes[6] = {p.ThirdContainer(), p.NoMergeFlag(), p.ThirdBase(),
                            p.relation142(),    p.relation106(), p.ThirdBaseAlt()};
  bool named = false;
  for (uint8_t b : bytes) named = named || relationNames(b, container);
  if (!named) return;
  uint32_t uid = 0;
  // One uid, taken from the partition's primary slot, goes into all the entries written for this
  // partition.
  if (CT_GetContainerUIDFromPartition(ctx, &p, &uid, 0) != REZ_STS_SUCCESS) uid = 0;
  // Entries at 108, 120, 132, 144, 156, 168 in the order of the bytes above.
  for (size_t i = 0; i < 6; ++i) {
    // An unused byte leaves its entry alone, so a value from an earlier partition of the same
    // generation survives.
    if (bytes[i] == 0) continue;
    unsigned char* entry = info.at(INFO_RELATED + 12 * i);
    setRecordU32(entry, 0, bytes[i]);
    setRecordU32(entry, 4, uid);
    setRecordU32(entry, 8, ctx->generalInfo.serialNumber(0));
  }
  uint32_t role = 0;
  // Several bytes can name the container, so the order of the tests decides the role. With
  // ThirdContainer and NoMergeFlag both 6, container 6 gets role 2; with NoMergeFlag 0 it gets
  // role 1. An unused byte cannot match, since a container 0 has returned above.
  if (p.relation142() == container) {
    role = 4;
  } else if (p.ThirdBase() == container) {
    role = 3;
  } else if (p.relation106() == container) {
    role = 7;
  } else if (p.ThirdContainer() == container && p.ThirdContainer() != p.NoMergeFlag()) {
    role = 1;
  } else if (p.NoMergeFlag() == container) {
    role = 2;
  } else if (p.ThirdBaseAlt() == container) {
    role = 5;
  }
  info.u32(INFO_RELATION, role);
}

// Takes record types, not stored ones. A partition with SecondaryType 1 and PrimaryType 2 has
// outer 3 and inner 1, which gives 15. A pair not listed gives 22.
uint32_t combinedType(uint32_t outer, uint32_t inner) {
  if (outer == 2) {
    if (inner == 2) return 14;
    if (inner == 1) return 13;
    if (inner == 4) return 26;
    if (inner == 45) return 50;
  }
  if (outer == 3) {
    if (inner == 1) return 15;
    if (inner == 2) return 17;
    if (inner == 3) return 20;
    if (inner == 4) return 19;
    if (inner == 34) return 39;
    if (inner == 40) return 44;
    if (inner == 45) return 49;
  }
  return 22;
}

void addSecondaryMember(REZAPI_CONTEXT* ctx, InfoRecord& info, PhantomBuild& build,
                        const REZ_PARTITION_CACHE_ELEMENT& e, uint32_t container) {
  const Partition& p = e.partition;
  numberOnce(ctx, info, build, p, container, 1, 2);
  memcpy(info.at(INFO_BLOCK), e.block424(), 152);
  const uint32_t outer = containerType(p.SecondaryType());
  const uint32_t inner = containerType(p.PrimaryType());
  build.type = outer;
  info.u32(INFO_TYPE, outer);
  info.u32(INFO_COMBINED_TYPE, combinedType(outer, inner));
  info.u32(INFO_MEMBERS_ARE_DRIVES, 0);
  info.u32(INFO_CHUNK, p.secondaryStripe() * 512);
  CT_MoveCreationInfo2(&p, info.at(0));
  if (inner == 1) {
    info.u32(INFO_MIRROR_STATE, p.containerMirrorState());
    setMirrorPartner(ctx, info, p.secondaryPartner(), container);
  }
  setMemberCount(info, p.SecondaryMembers());
  const uint32_t innerNumber = p.PrimaryContainer();
  // Each partition of the same inner container arrives here with the same position and writes the
  // same entry again, which is harmless.
  if (p.SecondaryIndex() < info.u32(INFO_MEMBER_COUNT)) {
    unsigned char* member = info.member(p.SecondaryIndex());
    uint32_t uid = CT_CachedUid(ctx, innerNumber);
    if (uid == 0) CT_FindUidForCtrWithPartition(ctx, innerNumber, &p, &uid, 1);
    setRecordU32(member, 0, innerNumber);
    setRecordU32(member, 4, uid);
    setRecordU32(member, 8, ctx->generalInfo.serialNumber(0));
    build.filled.insert(p.SecondaryIndex());
  }
  // An inner container has one partition on each of its drives, so its size is counted for the
  // first of them only.
  if (!build.innerCounted.insert(innerNumber).second) return;
  uint64_t innerData = 0;
  // For inner RAID 5 one member goes to parity: four members of 1000 sectors give 512000 * 3 =
  // 1536000. The test keeps a count of 0 from wrapping around.
  if (inner == 4) innerData = p.SC64() * 512 * (p.PrimaryMembers() > 0 ? p.PrimaryMembers() - 1u : 0u);
  if (inner == 1) innerData = p.SC64() * 512;
  if (inner == 45) {
    const unsigned int status = CT_GetRaid6SizeOf(ctx, p.PrimaryMembers(), p.SC64() * 512, &innerData, 512);
    if (status != REZ_STS_SUCCESS) faos_Throw(status, "CT_GetPhantomContainer2");
  }
  // Also stands in for the size of an inner container that is missing; the last one counted
  // decides it.
  build.memberSize = innerData;
  if (outer == 2) info.u64(INFO_SIZE, info.u64(INFO_SIZE) + innerData);
}

// The PPI table entry that stands for member `slot` of a one-level
// container: the container's group of handles follows the entry of its key,
// else the table starts with them. Null when the table holds no handles
// or no entry is there.
const REZ_PPI_ENTRY* ppiEntryOf(const REZ_PHANTOM_CACHE* table, const PhantomBuild& build, uint32_t members,
                                uint32_t slot) {
  if (table == nullptr || table->bHoldsHandles == 0 || table->entries == nullptr || table->count == 0) return nullptr;
  bool keyed = false;
  for (uint32_t i = 0; i < table->count && !keyed; ++i) keyed = table->entries[i].key() == build.ppiKey;
  // With four members, group 2 and slot 3, first is 2 * 4 + 1 = 9 and the position is 12. The
  // arithmetic is 64-bit, so large field values do not wrap before the bounds test.
  const uint64_t first = keyed ? uint64_t{build.groupIndex} * members + 1 : 0;
  const uint64_t position = first + slot;
  if (position >= table->count) return nullptr;
  const REZ_PPI_ENTRY* entry = &table->entries[position];
  const uint32_t handle = entry->deviceHandle();
  return handle == 0xFFFFu || handle == kPhantomNone ? nullptr : entry;
}

// A member drive no partition stands for: kind 1, and the bus, target and
// lun of its PPI handle, or 255 for each.
void setMissingDrive(REZAPI_CONTEXT* ctx, unsigned char* member, const REZ_PPI_ENTRY* entry) {
  setRecordU32(member, 0, 1);
  if (entry == nullptr) {
    setRecordU32(member, 8, 255);
    setRecordU32(member, 12, 255);
    setRecordU32(member, 16, 255);
    return;
  }
  const int handle = static_cast<int>(entry->deviceHandle());
  setRecordU32(member, 8, RezApiGetBusFromDeviceHandle(ctx, handle));
  setRecordU32(member, 12, RezApiGetTargetFromDeviceHandle(ctx, handle));
  setRecordU32(member, 16, RezApiGetLunFromDeviceHandle(ctx, handle));
}

void fillMissingMembers(REZAPI_CONTEXT* ctx, InfoRecord& info, const PhantomBuild& build) {
  const uint32_t type = build.type;
  const uint32_t count = info.u32(INFO_MEMBER_COUNT);
  const REZ_PHANTOM_CACHE* table = ctx->pPhantomCache;
  std::optional<FaosMutexLock> tableHold;
  // ppiEntryOf returns pointers into the table, so the lock is held for the whole loop. Inner
  // containers need no table and take no lock.
  if (build.level == 1 && table != nullptr && table->hMutex != nullptr) tableHold.emplace(table->hMutex);
  for (uint32_t m = 0; m < count; ++m) {
    if (build.filled.count(m) != 0) continue;
    unsigned char* member = info.member(m);
    memset(member, 0, CONTAINER_INFO_MEMBER_SIZE);
    if (build.level == 2) {
      // An absent inner container cannot be named, so only its position is kept.
      setRecordU32(member, 0, kPhantomNone);
    } else {
      setMissingDrive(ctx, member, ppiEntryOf(table, build, count, m));
      if (type == 1 || type == 2 || type == 4 || type == 34 || type == 40) setRecordU64(member, 64, build.memberSize);
    }
    // Brings the sum up to the full member count. A four-member RAID 5 with one drive gone has
    // three sizes summed, gets the fourth here and loses one again in settleSize, which leaves
    // three.
    if (type == 2 || type == 4) info.u64(INFO_SIZE, info.u64(INFO_SIZE) + build.memberSize);
  }
}

// Declared ahead because applyReconfiguration and phantomContainer call each other.
int phantomContainer(REZAPI_CONTEXT* ctx, unsigned int container, void* infoBytes, unsigned int infoSize,
                     bool followReconfiguredSize);

constexpr unsigned int kNestedRecordSize = 9800;

// A container in reconfiguration is a record of its own: the containers
// taking part are its members, and the container it reconfigures gives its
// size. The cache may be rebuilt by the nested record, so no element is
// held across it.
void applyReconfiguration(REZAPI_CONTEXT* ctx, InfoRecord& info, uint32_t container, bool followSize) {
  info.u32(INFO_TYPE, 16);
  info.u32(INFO_COMBINED_TYPE, 16);
  info.u32(INFO_MIRROR_STATE, 0);
  info.u32(INFO_USAGE, 3);
  info.u32(INFO_WORD_44, 1);
  info.u32(INFO_READ_ONLY, 0);
  *info.at(INFO_DRIVE_LETTER) = '?';
  info.u32(INFO_MEMBERS_ARE_DRIVES, 0);
  info.u32(INFO_PARENT, kPhantomNone);
  // Replaces the role that addRelations may have found.
  info.u32(INFO_RELATION, 1);
  // The third related entry, at 132, which addRelations fills from ThirdBase: the container being
  // reconfigured.
  const uint32_t base = info.u32(INFO_RELATED + 24);
  // The nested record does not follow a reconfiguration of its own: two
  // containers naming each other would otherwise recurse without end.
  if (followSize && base != kPhantomNone && base != container) {
    std::unique_ptr<unsigned char, void (*)(void*)> nested(static_cast<unsigned char*>(malloc(kNestedRecordSize)),
                                                           free);
    if (!nested) faos_Throw(REZ_STS_CT_NO_MEMORY, "CT_GetPhantomContainer2");
    // The result is not needed: a container that cannot be rebuilt leaves a zeroed size, and that
    // is what gets copied.
    phantomContainer(ctx, base, nested.get(), kNestedRecordSize, false);
    info.u64(INFO_SIZE, recordU64(nested.get(), INFO_SIZE));
  }
  // The related entries at 144, 132, 108, 120, 168 and 156, in that order.
  static const size_t kOrder[] = {3, 2, 0, 1, 5, 4};
  uint32_t count = info.u32(INFO_MEMBER_COUNT);
  for (size_t i : kOrder) {
    const unsigned char* entry = info.at(INFO_RELATED + 12 * i);
    // Entries no partition has filled still hold none and take up no member position.
    if (recordU32(entry, 0) == kPhantomNone) continue;
    if (count >= info.capacity()) faos_Throw(REZ_STS_BUFFER_TOO_SMALL, "CT_GetPhantomContainer2");
    memcpy(info.member(count++), entry, 12);
  }
  info.u32(INFO_MEMBER_COUNT, count);
}

// A RAID 5 loses one member's size, a mirror has one member's size and a
// RAID 6 its usable size, unless the last cached element names the container
// as its secondary container.
void settleSize(REZAPI_CONTEXT* ctx, InfoRecord& info, const PhantomBuild& build, const REZ_PARTITION_CACHE* cache,
                uint32_t container) {
  const bool lastNamesIt =
      cache->count != 0 && cache->elements[cache->count - 1].partition.SecondaryContainer() == container;
  // A two-level size was summed from inner sizes that already exclude redundancy, so nothing more
  // is taken off.
  if (lastNamesIt || build.level == 2) return;
  auto is = [&build](uint32_t t) { return build.type == t || build.baseType == t; };
  // The comparison keeps the unsigned subtraction from wrapping when the sum is smaller than one
  // member.
  if (is(4) && info.u64(INFO_SIZE) >= build.memberSize) info.u64(INFO_SIZE, info.u64(INFO_SIZE) - build.memberSize);
  if (is(1)) info.u64(INFO_SIZE, build.memberSize);
  if (is(45)) {
    uint64_t usable = 0;
    const unsigned int status =
        CT_GetRaid6SizeOf(ctx, info.u32(INFO_MEMBER_COUNT), build.memberSize, &usable, 512);
    if (status != REZ_STS_SUCCESS) faos_Throw(status, "CT_GetPhantomContainer2");
    // Replaces the sum, since the usable size is worked out from the member count and the size of
    // one member.
    info.u64(INFO_SIZE, usable);
  }
}

// 0 when the parent of a one-level container is configured after all (the
// record is then zeroed); a member container of a two-level one that belongs
// to another container is dropped.
int finalCheck(InfoRecord& info, const PhantomBuild& build, const REZ_PARTITION_CACHE* cache, uint32_t container) {
  const uint32_t count = info.u32(INFO_MEMBER_COUNT);
  for (uint32_t i = 0; i < cache->count; ++i) {
    const REZ_PARTITION_CACHE_ELEMENT& e = cache->elements[i];
    const Partition& p = e.partition;
    if (e.isFree() || p.liesOnContainer()) continue;
    // PrimaryContainer is 16 bits wide, so a parent left at none, 0xFFFFFFFF, does not match any
    // partition.
    if (build.level == 1 && p.PrimaryContainer() == info.u32(INFO_PARENT)) {
      info.clear();
      return 0;
    }
    if (build.level != 2 || p.SecondaryMembers() == 0 || p.SecondaryContainer() == container) continue;
    for (uint32_t m = 0; m < count; ++m) {
      // Only the number is overwritten; the position, the uid and the member count stay as they
      // were.
      if (recordU32(info.member(m), 0) == p.PrimaryContainer()) setRecordU32(info.member(m), 0, kPhantomNone);
    }
  }
  return 1;
}

int notFound(InfoRecord& info) {
  info.clear();
  // Sets this result apart from the one in finalCheck, where the record is all zero and the number
  // reads 0.
  info.u32(INFO_NUMBER, kPhantomNone);
  return 0;
}

int phantomContainer(REZAPI_CONTEXT* ctx, unsigned int container, void* infoBytes, unsigned int infoSize,
                     bool followReconfiguredSize) {
  InfoRecord info(infoBytes, infoSize);
  CT_UpdateCache(ctx);
  if ((ctx->containerInfoFlags & 3u) != 3u) ctx->containerInfoFlags |= 2u;
  REZ_PARTITION_CACHE* cache = CT_PartitionCacheOf(ctx);
  // CT_UpdateCache frees the element array under this mutex, so holding it keeps another thread's
  // rebuild from pulling the elements away. It is recursive, which lets the nested record lock it
  // again.
  CMutexHold hold(cache->mutex);
  startValues(ctx, info, container);

  PhantomBuild build;
  Stamp stamp;
  // The newest generation has to be known before anything is added, because partitions of an older
  // container with the same number may come first in the list.
  for (uint32_t i = 0; i < cache->count; ++i) {
    const REZ_PARTITION_CACHE_ELEMENT& e = cache->elements[i];
    const Partition& p = e.partition;
    if (e.isFree() || p.Device() == kPhantomNone || CT_IsConflictingPartition(ctx, &e) != 0) continue;
    // Ends the pass, so a partition listed after the first one that lies on a container has no say
    // in the stamp.
    if (p.liesOnContainer()) break;
    // Tested before the plain reference, because a partition can satisfy both and only this branch
    // records the reconfiguration.
    if (reconfigures(p, container)) {
      build.reconfiguration = true;
      uint32_t uid = CT_CachedUid(ctx, container);
      CT_GetContainerUIDFromPartition(ctx, &p, &uid, 2);
      info.u32(INFO_UID, uid);
      consider(stamp, p);
    } else if (refersTo(p, container)) {
      consider(stamp, p);
    }
  }
  if (!stamp.chosen) return notFound(info);

  for (uint32_t i = 0; i < cache->count; ++i) {
    const REZ_PARTITION_CACHE_ELEMENT& e = cache->elements[i];
    const Partition& p = e.partition;
    // Leftovers of other generations are skipped here, even when they carry the same container
    // number.
    if (!hasDrive(e) || p.creationIdentity() != stamp.identity) continue;
    addRelations(ctx, info, p, container);
    // A partition is added in one shape only, and the level keeps the record to the shape of the
    // first. After a drive member, level 1, a partition that names the container as its secondary
    // is passed over.
    if (p.pairWord() != 0 && (p.PairContainerA() == container || p.PairContainerB() == container) &&
        (build.level == 0 || build.level == 3)) {
      addPairMember(ctx, info, build, e, container);
    } else if (p.PrimaryContainer() == container && p.PrimaryMembers() != 0 && build.level != 2) {
      addPrimaryMember(ctx, info, build, e, container);
    } else if (p.SecondaryContainer() == container && p.SecondaryMembers() != 0 && build.level != 1) {
      addSecondaryMember(ctx, info, build, e, container);
    }
  }
  // The stamp may come from a mere partner reference, which adds no member and is not enough for a
  // record.
  if (build.level == 0 && !build.reconfiguration) return notFound(info);

  if (build.reconfiguration) {
    applyReconfiguration(ctx, info, container, followReconfiguredSize);
    // Keeps settleSize from applying the RAID rule of the members' type to a size that was copied
    // from the base container.
    build.type = 16;
  } else if (build.level != 3) {
    fillMissingMembers(ctx, info, build);
  }
  // Has to follow the filling of missing members, whose sizes are part of the sum it reduces.
  settleSize(ctx, info, build, cache, container);
  if (build.reconfiguration || build.level == 3) return 1;
  return finalCheck(info, build, cache, container);
}

}  // namespace

// Returns 1 when the record was built and 0 when it was not. Passing true lets a reconfiguration
// take its size from its base container, one step deep.
int CT_GetPhantomContainer2(REZAPI_CONTEXT* ctx, unsigned int container, void* infoBytes, unsigned int infoSize) {
  RezApiEntryExit trace("CT_GetPhantomContainer2");
  return phantomContainer(ctx, container, infoBytes, infoSize, true);
}

STOR_NAMESPACE_END
