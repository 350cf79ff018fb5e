// The container property test: the ordered tests of a 64-bit mask against
// one container, its host usage, its tasks and its members.

#include "rezapi/exports/containers/checks/PckChecks.h"

#include <string.h>

#include "rezapi/commands/containers/CtContainerInfoRecord.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/partitions/CtPartition.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/os/host/FauxHostDisk.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/containers/change/RezContainerControl.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"
#include "rezapi/os/trace/RezThrow.h"

// Runs the requested tests in a fixed order and stops at the first failure, so the order decides
// which status a caller sees when several would fail. Host disk, task and usage tests come before
// the container record is loaded; the record's type then chooses the path. Snapshots pass a
// reduced mask on to their two partners by recursion, a morphing container is finished, and the
// others have their slots scanned. Both exported functions wrap the same internal test and differ
// in how they report its result.
STOR_NAMESPACE_BEGIN

namespace {

// The task function of a container being zeroed.
constexpr uint32_t REZ_TF_CTR_ZERO = 3;
// A snapshot's partners are checked with these bits only.
constexpr uint64_t kFirstPartnerBits = 0x43240;
// By the mask in PckChecks.h, the first set holds PCK_NO_TASK, PCK_NOT_BROKEN_SLAVE, PCK_MIRROR,
// PCK_REDUNDANT and PCK_NOT_ZEROING; this one holds only PCK_NO_TASK and PCK_NOT_ZEROING.
constexpr uint64_t kSecondPartnerBits = 0x40040;
// Snapshot partners name each other; a loop of them ends here.
constexpr int kMaxPartnerDepth = 4;


// True when at least one bit of test is requested, so a combined mask asks whether some test of
// the group is wanted.
bool has(uint64_t bits, uint64_t test) { return (bits & test) != 0; }
bool isSnapshot(uint32_t type) { return type == FW_SNAPSHOT_RW || type == FW_SNAPSHOT_RO; }
bool isRedundant(uint32_t type) {
  return type == FW_MIRROR || type == FW_MIRROR_1E || type == FW_RAID5 || type == FW_RAID5EE || type == FW_RAID6;
}
uint32_t recordFlags(const cttype& r) { return recordU32(r.bytes, 12); }

uint32_t cachedContainerUid(REZAPI_CONTEXT* ctx, uint32_t container) {
  uint32_t uid = CT_CachedUid(ctx, container);
  // A cached value of 0 counts as unknown and leads to a direct query.
  if (uid == 0) CTGetUid(ctx, container, &uid);
  return uid;
}

// Tests 3 to 8: the host disk manager's view of the container.
unsigned int hostDiskTests(REZAPI_CONTEXT* ctx, uint32_t container, uint64_t bits) {
  const uint64_t dynamicBits = PCK_NOT_DYNAMIC_DISK | PCK_NO_DYNAMIC_FS | PCK_NO_DYNAMIC_SPAN | PCK_ONE_DYNAMIC_PART;
  const bool ntPartitions = has(bits, PCK_NO_NT_PARTITION) && ctx->nReserved == 0 && ctx->generalInfo.osType() == 1;
  // Leaving here spares the UID lookup and the host queries when no test of this group is wanted.
  if (!has(bits, PCK_NOT_FT_DISK | dynamicBits) && !ntPartitions) return REZ_STS_SUCCESS;
  const tag_REZ_CONTAINER id{container, cachedContainerUid(ctx, container), ctx->relatedHandles[0].serialWord1};
  if (has(bits, PCK_NOT_FT_DISK)) {
    uint32_t ftDisk = 0;
    const unsigned int status = RezNTCheckFTDiskOnContainer(ctx->hAdapter, &id, &ftDisk);
    if (status != REZ_STS_SUCCESS) return status;
    if (ftDisk != 0) return 315;
  }
  if (has(bits, dynamicBits)) {
    uint32_t partitions = 0, dynamic = 0, spans = 0, fileSystem = 0;
    const unsigned int status =
        RezNTCheckDynamicDiskOnContainer(ctx->hAdapter, &id, &partitions, &dynamic, &spans, &fileSystem);
    if (status != REZ_STS_SUCCESS) return status;
    if (has(bits, PCK_NOT_DYNAMIC_DISK) && dynamic != 0) return 531;
    if (has(bits, PCK_NO_DYNAMIC_FS) && fileSystem != 0) return 529;
    if (has(bits, PCK_NO_DYNAMIC_SPAN) && spans != 0) return 530;
    if (has(bits, PCK_ONE_DYNAMIC_PART) && partitions > 1) return 532;
  }
  if (ntPartitions) {
    // Only a host with that disk manager lists partitions; this one answers
    // with its refusal, which ends the test.
    unsigned char entries[512] = {};
    // Only the status counts; the entries themselves are not examined.
    const unsigned int status = RezNTGetByContainer(ctx->hAdapter, &id, sizeof entries, entries);
    if (status != REZ_STS_SUCCESS) return status;
  }
  return REZ_STS_SUCCESS;
}

unsigned int taskTests(REZAPI_CONTEXT* ctx, uint32_t container, uint64_t bits) {
  if (!has(bits, PCK_NO_TASK | PCK_NOT_ZEROING)) return REZ_STS_SUCCESS;
  REZ_TASK_DESCRIPTOR tasks[REZ_MAX_TASK_DESCRIPTORS];
  const uint32_t count = AIF_GetTaskListForContainer(ctx, container, tasks);
  if (count == 0) return REZ_STS_SUCCESS;
  // Any task fails this test, so the search for a zeroing task below is reached only when
  // PCK_NOT_ZEROING was requested alone.
  if (has(bits, PCK_NO_TASK)) return 145;
  for (uint32_t i = 0; i < count && i < REZ_MAX_TASK_DESCRIPTORS; ++i) {
    if (recordU32(tasks[i].bytes, TD_FUNCTION) == REZ_TF_CTR_ZERO) return 205;
  }
  return REZ_STS_SUCCESS;
}

unsigned int usageTests(REZAPI_CONTEXT* ctx, uint32_t container, uint64_t bits, uint32_t* usage) {
  // Without one of these bits the caller's usage value stays as it was. PCK_NOT_OPEN is listed
  // because recordTests needs the usage later, although it is not judged here.
  if (!has(bits, PCK_NO_HOST_DATA | PCK_NOT_NETWARE | PCK_NOT_OPEN)) return REZ_STS_SUCCESS;
  *usage = CT_GetContainerUsage(ctx, container);
  const uint32_t u = *usage;
  if (has(bits, PCK_NO_HOST_DATA) && (u == 7 || u == 8 || u == 9 || u == REZ_CU_NETWARE || u == REZ_CU_UX_OPEN)) {
    return 93;
  }
  if (has(bits, PCK_NOT_NETWARE) && u == REZ_CU_NETWARE) return 420;
  return REZ_STS_SUCCESS;
}

// Tests 12 to 24 on the container's own record.
unsigned int recordTests(REZAPI_CONTEXT* ctx, const cttype& r, uint32_t type, uint64_t bits, uint32_t usage) {
  const uint32_t flags = recordFlags(r);
  const bool readOnly = (flags >> 28 & 1u) != 0;
  // The record has been loaded by now, so the container exists and this test must fail. An absent
  // container has already left containerIs with REZ_STS_NO_CONTAINER and found cleared.
  if (has(bits, PCK_ABSENT)) return 153;
  if (has(bits, PCK_ROOM_FOR_MEMBER) && r.Entries() == ctx->generalInfo.maxContainerLimit()) return 175;
  if (has(bits, PCK_WRITABLE) && (readOnly || type == FW_SNAPSHOT_RO)) return 143;
  if (has(bits, PCK_READ_ONLY) && !readOnly) return 144;
  if (has(bits, PCK_NOT_HIDDEN) && (flags >> 15 & 1u) != 0) return 406;
  if (has(bits, PCK_VOLUME) && type != FW_VOLUME) return 151;
  if (has(bits, PCK_SNAPSHOT) && !isSnapshot(type)) return 185;
  if (has(bits, PCK_NOT_SNAPSHOT) && isSnapshot(type)) return 186;
  if (has(bits, PCK_NOT_RAID5) && (type == FW_RAID5 || type == FW_RAID5EE)) return 223;
  if (has(bits, PCK_NOT_PASS_THROUGH) && type == FW_PASS_THROUGH) return 356;
  if (has(bits, PCK_UNLOCKED) && (flags >> 31 & 1u) != 0) return 42;
  if (has(bits, PCK_NOT_OPEN) && usage == REZ_CU_UX_OPEN) return 547;
  return REZ_STS_SUCCESS;
}

// Declared ahead because snapshotTests and containerIs call each other.
unsigned int containerIs(REZAPI_CONTEXT* ctx, uint32_t container, uint64_t bits, int* found, int depth);

unsigned int snapshotTests(REZAPI_CONTEXT* ctx, uint32_t container, const cttype& r, uint64_t bits, int depth) {
  if (has(bits, PCK_SINGLE_LEVEL)) return 107;
  if (r.bytes[557] != 0) return REZ_STS_SUCCESS;
  const uint32_t source = recordU32(r.bytes, 540);
  const uint32_t hidden = recordU32(r.bytes, 544);
  const bool isReadWriteSnapshot = container == recordU32(r.bytes, 548);
  // The number at 548 decides which partner gets the wider mask. With 3 at 540, 9 at 544 and 5 at
  // 548, container 5 checks 3 first and then 9; any other container checks 9 first and then 3.
  const uint32_t first = isReadWriteSnapshot ? source : hidden;
  const uint32_t second = isReadWriteSnapshot ? hidden : source;
  if (depth >= kMaxPartnerDepth) return REZ_STS_SUCCESS;
  // Partners report into a local flag, so a missing partner does not clear the caller's found. A
  // missing partner is also no failure; other statuses are passed up.
  int partnerFound = 1;
  unsigned int status = containerIs(ctx, first, bits & kFirstPartnerBits, &partnerFound, depth + 1);
  if (status != REZ_STS_SUCCESS && status != REZ_STS_NO_CONTAINER) return status;
  status = containerIs(ctx, second, bits & kSecondPartnerBits, &partnerFound, depth + 1);
  return status == REZ_STS_NO_CONTAINER ? REZ_STS_SUCCESS : status;
}

// The member scan and the tests on the effective type of a container built
// of partitions.
unsigned int memberTests(REZAPI_CONTEXT* ctx, uint32_t container, const cttype& r, uint32_t type, uint64_t bits,
                         int* found) {
  bool multilevel = false;
  bool memberSeen = false;
  bool deadEntry = false;
  uint32_t effectiveType = 0;
  cttype memberRecord;
  bool haveMemberRecord = false;
  Partition entry;
  // The tests after the scan read entry even if no slot was in use, so it must not start
  // undefined.
  memset(&entry, 0, sizeof entry);
  for (uint32_t i = 0; i < r.usedSlots(); ++i) {
    if (r.slot(i) == 0) continue;
    CT_GetPartitionInMemory(ctx, r.slot(i), &entry);
    // An entry that starts at 0 and is not a pass-through stands for a member container, and its
    // Device is then used as a container number.
    if (entry.SS64() != 0 || entry.PrimaryType() == FW_PASS_THROUGH) {
      if (memberSeen) return REZ_STS_NO_CONTAINER;
      // One plain partition settles that the container is single-level. Only the dead member test
      // has to see the remaining slots.
      if (!has(bits, PCK_HAS_DEAD_MEMBER)) break;
      if (entry.DeadMembers() != 0) deadEntry = true;
      continue;
    }
    memberSeen = true;
    multilevel = true;
    cttype member;
    unsigned int memberType = 0;
    if (CT_GetContainer(ctx, entry.Device(), &member, &memberType) == 0) continue;
    if (has(bits, PCK_NO_TASK) && AIF_GetTaskListForContainer(ctx, entry.Device(), nullptr) != 0) return 145;
    // The first member's type is kept and replaced only while it is redundant, so a non-redundant
    // member sticks. Mirror, volume, mirror ends as volume, and PCK_REDUNDANT then fails with 180.
    if (effectiveType == 0 || isRedundant(effectiveType)) {
      effectiveType = memberType;
      memberRecord = member;
      haveMemberRecord = true;
    }
  }
  if (has(bits, PCK_SINGLE_LEVEL) && multilevel) return 107;
  if (has(bits, PCK_MULTILEVEL) && !multilevel) return 141;
  if (has(bits, PCK_HAS_DEAD_MEMBER) && !deadEntry) return 405;
  if (!multilevel) {
    if (has(bits, PCK_NOT_MEMBER) && entry.SecondaryMembers() != 0) return 142;
    effectiveType = type;
  } else {
    bool read = false;
    // For a multilevel container, entry is replaced by the first used partition of the chosen
    // member, since the tests below look at a real partition and not at one that names a
    // container.
    for (uint32_t i = 0; haveMemberRecord && i < memberRecord.usedSlots() && !read; ++i) {
      if (memberRecord.slot(i) == 0) continue;
      CT_GetPartitionInMemory(ctx, memberRecord.slot(i), &entry);
      read = true;
    }
    // This also covers the case where no member container could be loaded.
    if (!read) {
      *found = 0;
      return 128;
    }
  }
  if (has(bits, PCK_NOT_BROKEN_SLAVE) && effectiveType == FW_MIRROR &&
      (entry.mirrorState() == 3 || entry.mirrorState() == 4) && entry.primaryPartner() == container) {
    return 172;
  }
  if (has(bits, PCK_MIRROR) && effectiveType != FW_MIRROR && effectiveType != FW_MIRROR_1E) return 103;
  if (has(bits, PCK_REDUNDANT) && !isRedundant(effectiveType)) return 180;
  if (has(bits, PCK_NOT_PAIRED) && entry.pairWord() != 0) return 212;
  return REZ_STS_SUCCESS;
}

unsigned int containerIs(REZAPI_CONTEXT* ctx, uint32_t container, uint64_t bits, int* found, int depth) {
  *found = 1;
  // Here found stays 1, unlike for the limit test below.
  if (container > ctx->generalInfo.maxContainerNumber()) return 41;
  if (has(bits, PCK_BELOW_LIMIT) && container >= faux_HostContainerLimit(ctx)) {
    *found = 0;
    return 173;
  }
  unsigned int status = hostDiskTests(ctx, container, bits);
  if (status != REZ_STS_SUCCESS) return status;
  status = taskTests(ctx, container, bits);
  if (status != REZ_STS_SUCCESS) return status;
  // This value reaches recordTests unchanged when no usage test was requested.
  uint32_t usage = REZ_CU_NONE;
  status = usageTests(ctx, container, bits, &usage);
  if (status != REZ_STS_SUCCESS) return status;

  cttype record;
  unsigned int type = 0;
  if (CT_GetContainer(ctx, container, &record, &type) == 0) {
    *found = 0;
    return REZ_STS_NO_CONTAINER;
  }
  status = recordTests(ctx, record, type, bits, usage);
  if (status != REZ_STS_SUCCESS) return status;
  if (isSnapshot(type)) return snapshotTests(ctx, container, record, bits, depth);
  // Member-based bits such as PCK_REDUNDANT are not examined for this type.
  if (type == FW_MORPH) return REZ_STS_SUCCESS;
  return memberTests(ctx, container, record, type, bits, found);
}

}  // namespace

unsigned int PCK_ContainerIsRet(REZAPI_CONTEXT* ctx, unsigned int container, uint64_t bits, int* found) {
  RezApiEntryExit trace("PCK_ContainerIsRet");
  int ignored = 1;
  // A null found is allowed; the flag then goes to a local.
  return containerIs(ctx, container, bits, found != nullptr ? found : &ignored, 0);
}

int PCK_ContainerIs(REZAPI_CONTEXT* ctx, unsigned int container, uint64_t bits, REZ_THROW_MODE mode) {
  RezApiEntryExit trace("PCK_ContainerIs");
  int found = 1;
  const unsigned int status = containerIs(ctx, container, bits, &found, 0);
  if (status == REZ_STS_SUCCESS) return 0;
  if (mode == REZ_THROW) faos_Throw(status, "PCK_ContainerIs");
  // In answer mode a missing container gives 0, the same as a container that passes every test.
  return found != 0 ? 1 : 0;
}

STOR_NAMESPACE_END
