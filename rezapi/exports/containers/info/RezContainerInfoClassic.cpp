// Container information from the controller's container record and the
// partition entries of its members: type, state, related containers,
// members (drives, member containers and missing members) and the host view.

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtContainerHelpers.h"
#include "rezapi/commands/containers/CtContainerInfoRecord.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/partitions/CtPartition.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/os/host/FauxCtrExpand.h"
#include "rezapi/os/host/FauxCtrPrep.h"
#include "rezapi/os/host/FauxHostDisk.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/transport/RezApiFibDebugger.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/os/trace/RezThrow.h"
#include "rezapi/commands/devices/ScsiDevice.h"

// Turns the controller's record of one container, with the partition entries of its members, into
// a flat information record addressed by byte offsets. A ClassicFill object serves one fill: run
// loads the container, byType writes what depends on the type and settles the member count,
// members describes the slots, and hostView adds the name and host fields. The output buffer is
// also shared working state: later steps read back the mirror state, side, usage and flags that
// earlier ones wrote, so their order matters. Morph and snapshot containers finish early, without
// the walk over the slots.
STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t OPTIONS3_TIME_STAMPS = 1u << 2;
constexpr uint32_t OPTIONS2_BAD_STRIPES = 1u << 24;
constexpr uint32_t kBytesPerBlock = 512;

bool isParity(uint32_t t) { return t == FW_RAID5 || t == FW_RAID5EE || t == FW_RAID6; }
bool isMirror(uint32_t t) { return t == FW_MIRROR || t == FW_MIRROR_1E; }
uint32_t bitOf(uint32_t word, unsigned n) { return word >> n & 1u; }

const char* traceName(uint32_t type) {
  switch (type) {
    case FW_VOLUME:
      return "CT_VOLUME";
    case FW_MIRROR:
    case FW_MIRROR_1E:
      return "CT_MIRROR(1E)";
    case FW_STRIPE:
      return "CT_STRIPE";
    case FW_RAID5:
    case FW_RAID5EE:
      return "CT_RAID5";
    case FW_SNAPSHOT_RW:
      return "CT_SSRW";
    case FW_SNAPSHOT_RO:
      return "CT_SSR0";
    case FW_MORPH:
      return "CT_MORPH";
    case FW_PASS_THROUGH:
      return "CT_PASSTRHU";
    case FW_RAID6:
      return "CT_RAID6";
    default:
      return nullptr;
  }
}

// Translates a firmware type into the number stored at CI_TYPE, so 15 becomes 34 and 3 becomes 2.
// A type without a row becomes 22, the same number byType records before it throws.
uint32_t typeAt28(uint32_t type) {
  static const uint32_t kTable[][2] = {{1, 3}, {2, 1}, {3, 2},  {4, 4},   {5, 5},   {6, 6},
                                       {7, 16}, {8, 21}, {15, 34}, {17, 40}, {18, 45}};
  for (const auto& row : kTable) {
    if (row[0] == type) return row[1];
  }
  return 22;
}

// The container identifier the information records carry.
void setIdentifier(REZAPI_CONTEXT* ctx, unsigned char* info, size_t offset, uint32_t number) {
  // A cached uid of 0 counts as not known and costs a query to the controller. CI_NONE names no
  // container, so it is written without that query.
  uint32_t uid = CT_CachedUid(ctx, number);
  if (uid == 0 && number != CI_NONE) CTGetUid(ctx, number, &uid);
  CI_SetIdentifier(info, offset, number, uid, ctx->generalInfo.serialNumber(0));
}

// The first member slot's partition (the second when the first is empty).
bool firstMemberPartition(REZAPI_CONTEXT* ctx, const cttype& r, Partition* p) {
  // Cleared first, so that a container with both slots empty leaves an all-zero partition. byType
  // ignores the result and reads its flags from those zeros.
  memset(p, 0, sizeof *p);
  for (uint32_t i = 0; i < r.usedSlots() && i < 2; ++i) {
    if (r.slot(i) == 0) continue;
    CT_GetPartitionInMemory(ctx, r.slot(i), p);
    return true;
  }
  return false;
}

uint32_t flags84(const Partition& p) { return recordU32(p.bytes, 84); }

// Any partition of any member container with bit 7 in its byte 84 or 100.
bool memberContainerUnmerged(REZAPI_CONTEXT* ctx, const cttype& r) {
  // Looks two levels down: from a slot's partition to the container it lies on, then to that
  // container's own partitions. Slots that are empty, lie on a device or name a container without
  // a record are passed over.
  for (uint32_t i = 0; i < r.usedSlots(); ++i) {
    if (r.slot(i) == 0) continue;
    Partition p;
    CT_GetPartitionInMemory(ctx, r.slot(i), &p);
    cttype member;
    unsigned int type = 0;
    if (!p.liesOnContainer() || CT_GetContainer(ctx, p.Device(), &member, &type) == 0) continue;
    for (uint32_t j = 0; j < member.usedSlots(); ++j) {
      if (member.slot(j) == 0) continue;
      Partition q;
      CT_GetPartitionInMemory(ctx, member.slot(j), &q);
      if ((q.bytes[84] & 0x80) != 0 || (q.bytes[100] & 0x80) != 0) return true;
    }
  }
  return false;
}

// Every member slot holds a complete mirror whose partitions carry no flags.
bool allMembersHealthyMirrors(REZAPI_CONTEXT* ctx, const cttype& r) {
  // Stricter than the walk above: an empty slot at either level, a member that is not a plain
  // FW_MIRROR, or one nonzero flag word gives false.
  for (uint32_t i = 0; i < r.usedSlots(); ++i) {
    if (r.slot(i) == 0) return false;
    Partition p;
    CT_GetPartitionInMemory(ctx, r.slot(i), &p);
    cttype member;
    unsigned int type = 0;
    if (!p.liesOnContainer() || CT_GetContainer(ctx, p.Device(), &member, &type) == 0 || type != FW_MIRROR) {
      return false;
    }
    for (uint32_t j = 0; j < member.usedSlots(); ++j) {
      if (member.slot(j) == 0) return false;
      Partition q;
      CT_GetPartitionInMemory(ctx, member.slot(j), &q);
      if (flags84(q) != 0) return false;
    }
  }
  return true;
}

// The size of a missing member; 0 where the geometry gives no divisor.
uint64_t missingMemberSize(const REZAPI_CONTEXT* ctx, uint32_t type, uint64_t size, uint32_t members, bool* known) {
  *known = true;
  // The known flag separates a type without a rule here from a computed size of 0; the caller
  // stores the length only when it is set.
  switch (type) {
    case FW_MIRROR:
    case FW_MIRROR_1E:
    case FW_MORPH:
      return size;
    case FW_RAID5:
      // One member's worth of space goes to parity: with 3 members and a size of 2000, each holds
      // 2000 / 2 = 1000. The test for more than one member also keeps the divisor from being zero.
      return members > 1 ? size / (members - 1) : 0;
    case FW_RAID5EE:
      return members > 2 ? size / (members - 2) : 0;
    case FW_RAID6: {
      if (members < 4 || members - 4 >= kRaid6Entries) return 0;
      const unsigned char* options = ctx->raid6Options;
      // Entries are 4 bytes long and start at 4 members, so 6 members use the entry at byte 8 of
      // the table chosen by the low flag bit.
      const size_t entry = kRaid6Tables[recordU32(options, kRaid6Flags) & 1u] + 4 * static_cast<size_t>(members - 4);
      const uint64_t b = options[entry + 1];
      const uint64_t w = recordU16(options, entry + 2);
      // Scales an even share of the size by (b + w) / w. With b 2, w 2, 4 members and a size of
      // 4000 this is 4 * 1000 / 2 = 2000. A zero w gives 0 instead of a division by zero.
      return w != 0 ? (b + w) * (size / members) / w : 0;
    }
    default:
      *known = false;
      return 0;
  }
}

// A missing member's address from the PPI table, when it names the drive.
void missingMemberAddress(REZAPI_CONTEXT* ctx, const Partition& inHand, unsigned char* member) {
  setRecordU32(member, 0, 1);
  // 0xFF stays in the three address words when the table is absent or holds no usable entry for
  // this member.
  for (size_t w : {8, 12, 16}) setRecordU32(member, w, 0xFF);
  const REZ_PHANTOM_CACHE* ppi = ctx->pPhantomCache;
  if (ppi == nullptr || ppi->entries == nullptr) return;
  // Distance from the entry that carries the key to the member's own entry, counted in groups of
  // PrimaryMembers after the key entry itself. With secondary index 1, 2 primary members and
  // member index 0 it is 1 * 2 + 1 + 0 = 3. The 64-bit sum lets the bound check below work without
  // wrapping.
  const uint64_t step = static_cast<uint64_t>(inHand.SecondaryIndex()) * inHand.PrimaryMembers() + 1 + inHand.MemberIndex();
  for (uint32_t k = 0; k < ppi->count; ++k) {
    // The search goes on after a match, so when several entries carry the key the last one with a
    // place inside the table decides the address.
    if (ppi->entries[k].key() != inHand.ppiKey()) continue;
    const uint64_t place = k + step;
    if (place >= ppi->count) continue;
    const int handle = static_cast<int>(ppi->entries[place].deviceHandle());
    setRecordU32(member, 8, RezApiGetBusFromDeviceHandle(ctx, handle));
    setRecordU32(member, 12, RezApiGetTargetFromDeviceHandle(ctx, handle));
    setRecordU32(member, 16, RezApiGetLunFromDeviceHandle(ctx, handle));
  }
}

// Runs for each member that is present, overwriting the same fields, so the stamp of the last such
// member remains.
void copyCreationStamp(const Partition& p, unsigned char* info) {
  setRecordU32(info, 84, recordU32(p.bytes, 12));
  setRecordU32(info, 88, recordU32(p.bytes, 16));
  CT_MoveCreationInfo2(&p, info);
  setRecordU32(info, CI_WORD_212, recordU32(p.bytes, 4));
}

// The related identifier named by a partition's pair bytes.
void pairRelation(REZAPI_CONTEXT* ctx, const Partition& p, uint32_t container, unsigned char* info) {
  // The B pair is tested before the A pair. When neither parent is this container, the related
  // identifier keeps what it had.
  if (p.PairParentB() == container) {
    setIdentifier(ctx, info, CI_RELATED, p.PairContainerB());
  } else if (p.PairParentA() == container) {
    setIdentifier(ctx, info, CI_RELATED, p.PairContainerA());
  }
}

// The buffer is borrowed from the caller. Its fixed fields are written before run compares the
// size with the member count, so it must hold at least CI_MIN_SIZE bytes from the start.
class ClassicFill {
 public:
  ClassicFill(REZAPI_CONTEXT* ctx, uint32_t container, unsigned char* info, unsigned int size)
      : ctx_(ctx), n_(container), info_(info), size_(size) {}

  unsigned int run();

 private:
  unsigned int byType();
  void morph();
  void morphPartners();
  unsigned int members();
  unsigned int memberContainer(uint32_t slot, const Partition& p, bool first);
  void deviceMember(uint32_t slot, const Partition& p, bool first);
  void hostView();
  bool answers(uint64_t property) { return PCK_ContainerIs(ctx_, n_, property, REZ_ANSWER) == 1; }
  void u32(size_t offset, uint32_t v) { setRecordU32(info_, offset, v); }
  uint32_t u32(size_t offset) const { return recordU32(info_, offset); }

  REZAPI_CONTEXT* ctx_;
  uint32_t n_;
  unsigned char* info_;
  unsigned int size_;
  cttype r_;
  unsigned int type_ = 0;  // firmware type, as treated
  Partition p_;            // the first member's partition
  // Starts as the number of used slots; byType may replace it and run may raise it by one. It must
  // be final before run records it and checks the buffer size.
  uint32_t memberCount_ = 0;
};

unsigned int ClassicFill::run() {
  setIdentifier(ctx_, info_, CI_NUMBER, n_);
  CI_InitContainerInfo(info_);
  // Every size of this source is in 512-byte blocks.
  u32(CI_BLOCK_SIZE, kBytesPerBlock);
  if (CT_GetContainer(ctx_, n_, &r_, &type_) == 0) return REZ_STS_NO_CONTAINER;
  memberCount_ = r_.usedSlots();
  const unsigned int typed = byType();
  // A mirror without a state leaves here as CI_NOT_DESCRIBED, with the record partly filled.
  if (typed != REZ_STS_SUCCESS) return typed;
  // morph has already written the usage, name and members and checks the buffer room itself, so
  // the remaining steps are skipped.
  if (type_ == FW_MORPH) return REZ_STS_SUCCESS;

  if ((ctx_->generalInfo.supportedOptions3() & OPTIONS3_TIME_STAMPS) != 0) {
    u32(504, recordU32(p_.bytes, 240));
    // The three words after the first are divided by 60, so 7200 is stored as 120; the first is
    // copied unchanged.
    for (size_t i = 0; i < 3; ++i) u32(508 + 4 * i, recordU32(p_.bytes, 244 + 4 * i) / 60);
  }
  if ((r_.bytes[17] & 0x2) != 0) {
    u32(CI_FLAGS_492, u32(CI_FLAGS_492) | 0x8);
    if (answers(PCK_MULTILEVEL)) ++memberCount_;
  }
  uint32_t delay = 0;
  CT_GetContainerDelay(ctx_, n_, &delay);
  u32(CI_DELAY, delay);
  u32(CI_BUSY, answers(PCK_NO_TASK) ? 1 : 0);
  const bool snapshot = type_ == FW_SNAPSHOT_RW || type_ == FW_SNAPSHOT_RO;
  // Must follow the CI_BUSY line above, because morphPartners sets that field to 1 and would
  // otherwise be overwritten. The 16-bit read at 90 covers bytes 90 and 91 in one test.
  if (!snapshot && u32(CI_FLAG_BIT7) == 0 && (recordU16(p_.bytes, 90) != 0 || p_.bytes[106] != 0)) morphPartners();

  // For snapshots byType has already stored the usage and a member count of 1, which must not be
  // replaced here.
  if (!snapshot) {
    u32(CI_USAGE, CT_GetContainerUsage(ctx_, n_));
    u32(CI_MEMBER_COUNT, memberCount_);
  }
  const uint32_t recorded = u32(CI_MEMBER_COUNT);
  // Must come before members, which writes into the slots without a bound check of its own. With
  // the members at 584 and 72 bytes each, 3 members need 584 + 216 = 800 bytes. The 64-bit
  // arithmetic keeps a large count from wrapping.
  if (size_ < CI_MEMBERS + static_cast<uint64_t>(CI_MEMBER_SIZE) * recorded) return REZ_STS_BUFFER_TOO_SMALL;
  if (snapshot) {
    info_[CI_DRIVE_LETTER] = 0;
    u32(CI_DISK_NUMBER, CI_NONE);
    u32(CI_SYSTEM_DEVICE, faos_CtrIsSystemDevice(ctx_, static_cast<int>(n_)) != 0 ? 1 : 0);
    u32(CI_BOOT_DEVICE, faos_CtrIsSystemBootDevice(ctx_, static_cast<int>(n_)) != 0 ? 1 : 0);
    return REZ_STS_SUCCESS;
  }
  const unsigned int built = members();
  if (built != REZ_STS_SUCCESS) return built;

  // Tested after members, because memberContainer can still change the mirror side and state.
  const bool splitSecondHalf = u32(CI_MIRROR_SIDE) == 1 && u32(CI_MIRROR_STATE) == 4;
  if (splitSecondHalf || CT_CheckConflicts(ctx_, n_) == 0) return CI_HIDDEN;
  hostView();
  return REZ_STS_SUCCESS;
}

unsigned int ClassicFill::byType() {
  const char* name = traceName(type_);
  // A type without a trace name is one this source cannot describe: 22 is recorded and status 61
  // is thrown, so nothing below runs for it.
  if (name == nullptr) {
    u32(CI_TYPE, 22);
    faos_Throw(61, "RezGetMostContainerInfo2");
  }
  firstMemberPartition(ctx_, r_, &p_);
  RezDebugPrintf("%s - ctr:%d   partition:%d   devCookie:0x%x   PermFlags:0x%x\n", name, n_, r_.slot(0),
                 type_ == FW_VOLUME ? recordU32(p_.bytes, 124) : 0u, recordU16(p_.bytes, 238));
  const uint32_t flags = recordU32(r_.bytes, 12);
  const uint32_t permissions = recordU16(p_.bytes, 238);
  // Moves permission bits 0 and 1 to flag bits 6 and 7, so 3 becomes 0xC0. This assignment starts
  // the flag word afresh; later code adds bits by reading it back.
  u32(CI_FLAGS_492, (permissions & 1u ? 0x40u : 0u) | (permissions & 2u ? 0x80u : 0u));
  u32(CI_READ_ONLY, bitOf(flags, 28));
  u32(CI_LOCKED, bitOf(flags, 31));
  setRecordU64(info_, CI_SIZE, r_.blocks() * kBytesPerBlock);
  if (type_ != FW_PASS_THROUGH) u32(CI_FLAG_BIT7, bitOf(flags, 7));
  u32(CI_TYPE, typeAt28(type_));
  // Blocks to bytes, so a recorded 128 is reported as 65536.
  const uint32_t stripe = recordU32(r_.bytes, 532) * kBytesPerBlock;

  // A one-entry volume whose partition has flag 0x100 is reported as a mirror of two. Changing
  // type_ as well makes the later steps apply the mirror rules, among them the full container size
  // for a missing member.
  if (type_ == FW_VOLUME && r_.Entries() == 1 && (flags84(p_) & 0x100) != 0) {
    type_ = FW_MIRROR;
    memberCount_ = 2;
    u32(CI_TYPE, 1);
    u32(CI_MIRROR_STATE, 5);
  } else if (isMirror(type_)) {
    u32(CI_MIRROR_STATE, type_ == FW_MIRROR_1E ? 4 : p_.containerMirrorState());
    if (type_ == FW_MIRROR_1E) u32(CI_STRIPE, stripe);
    const uint32_t f = flags84(p_);
    // 0 needs flag 0x40 set, 0x80 clear and no dead member: flags 0x40 with none dead give 0,
    // while 0xC0 gives 1.
    u32(CI_REDUNDANCY, (f & 0x40) != 0 && (f & 0x80) == 0 && p_.DeadMembers() == 0 ? 0 : 1);
    u32(CI_WORD_480, bitOf(f, 7));
    const uint32_t state = u32(CI_MIRROR_STATE);
    // In states 2 and 3 the partition names both halves of a pair. The half that is this container
    // sets the side, and the other becomes the partner. If neither is this container the state
    // drops to 0, and the check below ends the fill as CI_NOT_DESCRIBED.
    if ((state == 2 || state == 3) && p_.SS64() != 0) {
      if (p_.PrimaryContainer() == n_) {
        u32(CI_MIRROR_SIDE, 0);
        setIdentifier(ctx_, info_, CI_SPLIT_PARTNER, p_.primaryPartner());
      } else if (p_.primaryPartner() == n_) {
        u32(CI_MIRROR_SIDE, 1);
        setIdentifier(ctx_, info_, CI_SPLIT_PARTNER, p_.PrimaryContainer());
      } else {
        u32(CI_MIRROR_STATE, 0);
      }
    }
    if (u32(CI_MIRROR_STATE) == 0) return CI_NOT_DESCRIBED;
  } else if (type_ == FW_STRIPE) {
    u32(CI_STRIPE, stripe);
    const uint32_t extended = GetExtendedType(ctx_, n_, type_, &r_);
    if ((extended == 13 || extended == 26 || extended == 50) && memberContainerUnmerged(ctx_, r_)) u32(CI_WORD_480, 1);
    if (extended == 13 && !allMembersHealthyMirrors(ctx_, r_)) u32(CI_NEEDS_BUILD, 1);
  } else if (isParity(type_)) {
    // The inverse of flag bit 6: set gives 0, clear gives 1.
    u32(CI_REDUNDANCY, bitOf(flags84(p_), 6) ^ 1u);
    u32(CI_STRIPE, stripe);
    u32(CI_WORD_480, (p_.bytes[100] & 0x80) != 0 ? 1 : 0);
    uint32_t f = u32(CI_FLAGS_492);
    if (type_ == FW_RAID5EE) {
      // The first set bit wins in the order 21, 20, 22, so no more than one of the values 2, 1 and
      // 4 is added even when several bits are set.
      if (bitOf(flags, 21)) {
        f |= 2;
      } else if (bitOf(flags, 20)) {
        f |= 1;
      } else if (bitOf(flags, 22)) {
        f |= 4;
      }
    }
    if (p_.bytes[227] == 2) f |= 0x100;
    u32(CI_FLAGS_492, f);
  } else if (type_ == FW_SNAPSHOT_RW || type_ == FW_SNAPSHOT_RO) {
    const bool rw = type_ == FW_SNAPSHOT_RW;
    // The source and member numbers lie in different words for the two kinds: 552 and 540 for
    // read-write, 548 and 544 for read-only.
    setIdentifier(ctx_, info_, CI_SNAPSHOT_SOURCE, recordU32(r_.bytes, rw ? 552 : 548));
    setIdentifier(ctx_, info_, CI_MEMBERS, recordU32(r_.bytes, rw ? 540 : 544));
    u32(CI_MEMBER_COUNT, 1);
    u32(CI_STRIPE, stripe);
    // Byte 557 counts only for a read-only snapshot; a read-write one gets its usage from the
    // controller whatever that byte holds.
    u32(CI_USAGE, !rw && r_.bytes[557] != 0 ? REZ_CU_SNAPSHOT_DEAD : CT_GetContainerUsage(ctx_, n_));
    uint32_t f = u32(CI_FLAGS_492);
    if (r_.bytes[559] != 0) f |= 0x10;
    if (r_.bytes[558] != 0) f |= 0x20;
    u32(CI_FLAGS_492, f);
  } else if (type_ == FW_MORPH) {
    morph();
  } else if (type_ == FW_PASS_THROUGH) {
    u32(CI_STRIPE, 0);
    memberCount_ = r_.Entries();
  }
  // Uses type_ as changed above, so a volume treated as a mirror is looked up as a mirror.
  u32(CI_EXTENDED_TYPE, GetExtendedType(ctx_, n_, type_, &r_));
  return REZ_STS_SUCCESS;
}

void ClassicFill::morph() {
  u32(CI_MORPH_ROLE, 1);
  setIdentifier(ctx_, info_, CI_MORPH_CONTAINER, n_);
  u32(CI_BUSY, 1);
  u32(CI_USAGE, CT_GetContainerUsage(ctx_, n_));
  info_[CI_DRIVE_LETTER] = 0;
  u32(CI_DISK_NUMBER, CI_NONE);
  uint32_t delay = 0;
  CT_GetContainerDelay(ctx_, n_, &delay);
  u32(CI_DELAY, delay);
  static const size_t kWords[5] = {540, 544, 548, 552, 556};  // slots 1 to 5
  uint32_t count = 0;
  // Goes from the last slot down, so the member list begins with the highest used slot, while the
  // slot array keeps each number at its own place.
  for (int slot = 4; slot >= 0; --slot) {
    const uint32_t number = recordU32(r_.bytes, kWords[slot]);
    if (number == 0) continue;
    setIdentifier(ctx_, info_, CI_MORPH_SLOTS + 12 * static_cast<size_t>(slot), number);
    // A 656-byte buffer has room for one entry: 584 + 72 * 1 fits and 584 + 72 * 2 = 728 does not.
    // The count still rises for numbers left out, so it tells how many slots are in use.
    if (CI_MEMBERS + static_cast<uint64_t>(CI_MEMBER_SIZE) * (count + 1) <= size_) {
      setIdentifier(ctx_, info_, CI_MEMBERS + CI_MEMBER_SIZE * static_cast<size_t>(count), number);
    }
    ++count;
  }
  u32(CI_MEMBER_COUNT, count);
  char name[CI_NAME_SIZE + 1] = {};
  // The morph container is shown under the name of the container in its first slot; with that slot
  // empty, or the name not obtained, no name is copied.
  if (u32(CI_MORPH_SLOTS) != CI_NONE && CT_GetName(ctx_, u32(CI_MORPH_SLOTS), name) == REZ_STS_SUCCESS) {
    memcpy(info_ + CI_NAME, name, CI_NAME_SIZE);
  }
}

void ClassicFill::morphPartners() {
  const uint8_t slots[5] = {p_.bytes[90], p_.bytes[91], p_.bytes[142], p_.bytes[106], p_.bytes[143]};
  for (size_t i = 0; i < 5; ++i) setIdentifier(ctx_, info_, CI_MORPH_SLOTS + 12 * i, slots[i]);
  setIdentifier(ctx_, info_, CI_MORPH_CONTAINER, p_.bytes[79]);
  u32(CI_BUSY, 1);
  // Without a first slot the identifiers and the busy mark stand, but no role is assigned.
  if (slots[0] == 0) return;
  const uint16_t self = p_.PrimaryContainer();
  // Pairs each number with a role; the last two are out of slot order, since slots[4] has role 5
  // and slots[3] has role 7.
  const struct {
    uint8_t number;
    uint32_t role;
  } roles[5] = {{slots[0], 2}, {slots[1], 3}, {slots[2], 4}, {slots[4], 5}, {slots[3], 7}};
  for (const auto& r : roles) {
    if (self == r.number) u32(CI_MORPH_ROLE, r.role);
  }
}

unsigned int ClassicFill::members() {
  Partition inHand = p_;
  bool firstSeen = false;
  bool allDead = memberCount_ > 0;
  const uint64_t size = recordU64(info_, CI_SIZE);
  for (uint32_t i = 0; i < memberCount_; ++i) {
    // Kept before the slot is loaded: if the slot turns out empty, the address lookup needs the
    // partition in hand until then, which for slot 0 is p_.
    const Partition before = inHand;
    // memberCount_ can exceed the slots the record holds, because run may add one; such an index
    // counts as empty.
    const uint32_t index = i < CTTYPE_SLOTS ? r_.slot(i) : 0;
    if (index != 0) CT_GetPartitionInMemory(ctx_, index, &inHand);
    // The dead mask has 32 bits, so a slot from 32 on counts as alive. For two members a mask of 3
    // keeps allDead true, and a mask of 1 clears it at slot 1.
    if (i >= 32 || (inHand.DeadMembers() >> i & 1u) == 0) allDead = false;
    unsigned char* member = CI_Member(info_, i);
    const bool empty = index == 0 || inHand.Device() == CI_NONE;
    if (empty) {
      if (!answers(PCK_MULTILEVEL)) continue;
      missingMemberAddress(ctx_, before, member);
      setRecordU64(member, CI_MEMBER_OFFSET, 0);
      bool known = false;
      const uint64_t missing = missingMemberSize(ctx_, type_, size, memberCount_, &known);
      if (known) setRecordU64(member, CI_MEMBER_LENGTH, missing);
      u32(CI_DEVICE_MEMBERS, 1);
      continue;
    }
    // A nonzero start means the partition lies on a device. A pass-through partition is handled
    // the same way even when it starts at 0.
    if (inHand.SS64() != 0 || inHand.PrimaryType() == FW_PASS_THROUGH) {
      deviceMember(i, inHand, !firstSeen);
    } else {
      const unsigned int status = memberContainer(i, inHand, !firstSeen);
      // Ends the whole fill when a member mirror's state 2 or 3 names this container as neither
      // half.
      if (status != REZ_STS_SUCCESS) return status;
    }
    // Set by the first slot that is not empty, so the fields describing the whole container are
    // taken from that member even when slot 0 is missing.
    firstSeen = true;
    copyCreationStamp(inHand, info_);
  }
  if (allDead) CT_ReConfig(ctx_, 0);
  return REZ_STS_SUCCESS;
}

void ClassicFill::deviceMember(uint32_t slot, const Partition& p, bool first) {
  unsigned char* member = CI_Member(info_, slot);
  uint64_t sliceSize = 0, maxSize = 0, third = 0;
  uint32_t handle = 0;
  CT_GetSliceInfo(ctx_, p.Device(), &sliceSize, &maxSize, &third, &handle, nullptr, nullptr);
  REZ_STORAGE_DEVICE device;
  memset(&device, 0, sizeof device);
  SCSI_GetStandardID(ctx_, &device, static_cast<int>(handle));
  // The device copy comes before the offset and length, so that it cannot replace them.
  memcpy(member, &device, sizeof device);
  const uint64_t blockSize = u32(CI_BLOCK_SIZE);
  // Block counts become bytes with the block size run stored, so a start of 2048 is reported as
  // 1048576.
  setRecordU64(member, CI_MEMBER_OFFSET, p.SS64() * blockSize);
  setRecordU64(member, CI_MEMBER_LENGTH, p.SC64() * blockSize);
  if (!first) return;
  u32(CI_DEVICE_MEMBERS, 1);
  if (answers(PCK_NOT_MEMBER)) {
    u32(CI_USAGE, 0);
    setIdentifier(ctx_, info_, CI_RELATED, u32(CI_MIRROR_SIDE) != 0 ? p.secondaryPartner() : p.SecondaryContainer());
  }
  u32(CI_WORD_224, recordU16(p.bytes, 62));
  const uint32_t f = flags84(p);
  if (isMirror(type_)) {
    // A dead member needs a build, and so do nonzero flags without 0x80: with none dead, 0x40
    // gives 1 while 0x80 or 0 gives 0.
    u32(CI_NEEDS_BUILD, p.DeadMembers() != 0 || (f != 0 && (f & 0x80) == 0) ? 1 : 0);
  } else if (isParity(type_)) {
    // Flag 0x40 together with bit 7 of byte 100 clears the mark, and other nonzero flags set it.
    // Zero flags leave the field as it was.
    if ((f & 0x40) != 0 && (p.bytes[100] & 0x80) != 0) {
      u32(CI_NEEDS_BUILD, 0);
    } else if (f != 0) {
      u32(CI_NEEDS_BUILD, 1);
    }
  }
  // Runs last, so a matching pair replaces the related identifier stored above.
  if (p.pairWord() != 0 || recordU16(p.bytes, 58) != 0) pairRelation(ctx_, p, n_, info_);
}

unsigned int ClassicFill::memberContainer(uint32_t slot, const Partition& p, bool first) {
  const uint32_t number = p.Device();
  setIdentifier(ctx_, info_, CI_MEMBERS + CI_MEMBER_SIZE * static_cast<size_t>(slot), number);
  if (first) {
    u32(CI_WORD_224, recordU16(p.bytes, 62));
    Partition q;
    CT_GetPartitionForContainer(ctx_, number, 1, &q, 0);
    if (q.pairWord() != 0) pairRelation(ctx_, q, n_, info_);
  }
  const uint32_t state = u32(CI_MIRROR_STATE);
  // States 0 and 4 still let a member mirror supply the state. Once another state is stored, later
  // slots add just their identifier.
  if (state != 0 && state != 4) return REZ_STS_SUCCESS;
  cttype member;
  unsigned int memberType = 0;
  if (CT_GetContainer(ctx_, number, &member, &memberType) == 0 || !isMirror(memberType)) return REZ_STS_SUCCESS;
  Partition m;
  if (!firstMemberPartition(ctx_, member, &m)) return REZ_STS_SUCCESS;
  const uint32_t mirrorState = m.containerMirrorState();
  u32(CI_MIRROR_STATE, mirrorState);
  if (mirrorState != 2 && mirrorState != 3) return REZ_STS_SUCCESS;
  // Compares the secondary numbers, where byType compares the primary ones, because here the
  // mirror is one level below this container.
  if (m.SecondaryContainer() == n_) {
    u32(CI_MIRROR_SIDE, 0);
    setIdentifier(ctx_, info_, CI_SPLIT_PARTNER, m.secondaryPartner());
  } else if (m.secondaryPartner() == n_) {
    u32(CI_MIRROR_SIDE, 1);
    setIdentifier(ctx_, info_, CI_SPLIT_PARTNER, m.SecondaryContainer());
  } else {
    return CI_NOT_DESCRIBED;
  }
  return REZ_STS_SUCCESS;
}

void ClassicFill::hostView() {
  char name[CI_NAME_SIZE + 1] = {};
  if (CT_GetName(ctx_, n_, name) == REZ_STS_SUCCESS) memcpy(info_ + CI_NAME, name, CI_NAME_SIZE);
  // The second half of a split in state 3 is described but shown as unused by the host; in state 4
  // run has already returned CI_HIDDEN.
  const bool splitSecondHalf = u32(CI_MIRROR_SIDE) == 1 && u32(CI_MIRROR_STATE) == 3;
  if (splitSecondHalf || answers(PCK_NOT_ZEROING)) {
    u32(CI_USAGE, 0);
    info_[CI_DRIVE_LETTER] = 0;
    u32(CI_DISK_NUMBER, CI_NONE);
    setRecordU64(info_, CI_FS_EXTENSION, 0);
  } else {
    const int ctr = static_cast<int>(n_);
    // The host has no drive letters or disk numbers.
    info_[CI_DRIVE_LETTER] = 0;
    u32(CI_DISK_NUMBER, CI_NONE);
    int second = 0;
    const int extension = faos_GetMaxExtensionForFileSys(ctx_, ctr, &second);
    // A negative answer says the host knows no extension: none is recorded.
    setRecordU64(info_, CI_FS_EXTENSION, extension > 0 ? static_cast<uint64_t>(extension) : 0);
    u32(CI_FS_EXTENSION_OUT, static_cast<uint32_t>(second));
    // Reads back the usage, which deviceMember may have set to 0, so this must follow members.
    u32(CI_FS_NOT_FULL, faos_DoesFileSystemNotTakeUpFullContainer(ctx_, ctr, static_cast<REZ_CONTAINER_USAGE>(u32(CI_USAGE))) != 0 ? 1 : 0);
    if (n_ < faux_HostContainerLimit(ctx_) && u32(CI_RELATED) == CI_NONE) {
      u32(CI_BOOT_DEVICE, faos_CtrIsSystemBootDevice(ctx_, ctr) != 0 ? 1 : 0);
    }
  }
  u32(CI_BAD_STRIPES, 0);
  if ((ctx_->generalInfo.supportedOptions2() & OPTIONS2_BAD_STRIPES) != 0) {
    unsigned char entry[BAD_STRIPE_ENTRY_SIZE] = {};
    // Looked up by the uid stored with the container's identifier. When the option is absent or
    // the query fails, the 0 written above stays.
    if (CT_GetBadStripeInfo(ctx_, u32(CI_UID), entry) == REZ_STS_SUCCESS) u32(CI_BAD_STRIPES, recordU32(entry, 4));
  }
}

}  // namespace

unsigned int RezFillContainerInfoFromRecord(REZAPI_CONTEXT* ctx, uint32_t container, unsigned char* info,
                                            unsigned int size) {
  ClassicFill fill(ctx, container, info, size);
  return fill.run();
}

STOR_NAMESPACE_END
