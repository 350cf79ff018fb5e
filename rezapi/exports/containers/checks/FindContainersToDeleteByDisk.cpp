// Which containers lose storage when given drives go away: a find list with
// one entry per container that has partitions on the drives, judged by how
// many partitions each loses, raised to the topmost container, and split
// into the containers that are lost and those that survive degraded.

#include <stdlib.h>
#include <string.h>

#include <memory>

#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtContainerHelpers.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/containers/CtDeletionHelpers.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/os/trace/RezThrow.h"
#include "rezapi/commands/devices/ScsiDevice.h"

// Walks the partition cache once, gathers the partitions on the given drives into a zeroed list
// keyed by container and owner, and then works on that list alone. Each entry is first judged by
// its own type and loss count, then raised, then merged with entries that now name the same
// container. Lost containers are written out before affected ones, and a handled mark keeps an
// entry from being written twice. The cache mutex is held from the scan to the end.
STOR_NAMESPACE_BEGIN

namespace {

// Partition byte whose bit 6 marks a member that the container already misses.
constexpr size_t kMemberFlagsOffset = 84;
constexpr uint8_t kMemberFlagMissing = 1u << 6;

// Firmware container types.
enum : uint32_t {
  kVolume = 1,
  kMirror = 2,
  kStripe = 3,
  kRaid5 = 4,
  kPassThrough = 8,
  kRaid5EE = 15,
  kRaid1E = 17,
  kRaid6 = 18
};

bool isParityType(uint32_t type) { return type == kRaid5 || type == kRaid5EE || type == kRaid6; }
bool isMirrorType(uint32_t type) { return type == kMirror || type == kRaid1E; }

uint32_t partitionUid(REZAPI_CONTEXT* ctx, const Partition& p, uint32_t slot) {
  uint32_t uid = 0;
  // A failed lookup yields 0, whatever the call may have left in uid.
  if (CT_GetContainerUIDFromPartition(ctx, &p, &uid, slot) != 1) uid = 0;
  return uid;
}

uint32_t containerUid(REZAPI_CONTEXT* ctx, uint32_t container) {
  uint32_t uid = 0;
  CTGetUid(ctx, container, &uid);
  return uid;
}

void setReference(uint32_t* words, uint32_t number, uint32_t uid, uint32_t owner) {
  words[0] = number;
  words[1] = uid;
  words[2] = owner;
  // The fourth word marks the reference as filled in; in the zeroed list an unused reference reads
  // 0 there.
  words[3] = 1;
}

// Whether the container of an entry can live on without what the drives held.
bool survives(const uint32_t* e) {
  const uint32_t type = e[FIND_TYPE];
  const uint32_t lost = e[FIND_LOST_PARTITIONS];
  // These types do not survive the loss of even one partition.
  if (type == kVolume || type == kStripe || type == kPassThrough) return false;
  if ((isMirrorType(type) || isParityType(type)) && lost >= 2) return false;
  return true;
}

struct FindList {
  // The entries must start as zeros, because CT_AddToFindList increments the loss count without
  // setting it first. A failed allocation leaves entries null, which the caller checks.
  explicit FindList(uint32_t capacity)
      : entries(static_cast<FIND_CT_TO_DELETE_STRUCT*>(calloc(capacity, sizeof(FIND_CT_TO_DELETE_STRUCT)))),
        capacity(capacity) {}
  ~FindList() { free(entries); }
  // The list owns its array, so a copy would free it a second time.
  FindList(const FindList&) = delete;
  FindList& operator=(const FindList&) = delete;
  FIND_CT_TO_DELETE_STRUCT* entries;
  uint32_t capacity;
  unsigned int count = 0;
};

// Writes the references of the entries that pass into out, at most room of them.
template <class Pick>
void writeOut(FindList& list, tag_REZ_CONTAINER* out, unsigned int* outCount, uint32_t room, Pick pick) {
  for (uint32_t i = 0; i < list.count; ++i) {
    uint32_t* e = list.entries[i].word;
    if (!pick(e)) continue;
    // The mark is set even when the entry does not fit or out is null, so a lost container that
    // could not be written does not turn up among the affected ones.
    e[FIND_HANDLED] = 1;
    if (out == nullptr || *outCount >= room) continue;
    out[*outCount] = tag_REZ_CONTAINER{e[FIND_CONTAINER], e[FIND_UID], e[FIND_OWNER]};
    ++*outCount;
  }
}

}  // namespace

// Adds one partition to the entry of its container, creating the entry at first sight. The list
// must be zeroed and have room for one more entry, since no capacity is checked here.
void CT_AddToFindList(REZAPI_CONTEXT* ctx, FIND_CT_TO_DELETE_STRUCT* list, unsigned int* count,
                      const REZ_PARTITION_CACHE_ELEMENT* element) {
  RezApiEntryExit trace("CT_AddToFindList");
  const Partition& p = element->partition;
  uint32_t* e = nullptr;
  for (unsigned int i = 0; i < *count; ++i) {
    if (list[i].word[FIND_CONTAINER] == p.PrimaryContainer() && list[i].word[FIND_OWNER] == p.OwnerId()) {
      e = list[i].word;
      break;
    }
  }
  if (e == nullptr) {
    e = list[(*count)++].word;
    const uint32_t dead = p.DeadMembers();
    // Members already dead count as lost, but only when the entry is created, so the mask is not
    // added again for each partition. The partition's own bit is left out because it is counted
    // below. With dead mask 5 and member index 2, bit 0 adds one and bit 2 is skipped; the
    // increment below makes it 2, which a mirror does not survive.
    for (uint32_t bit = 0; bit < 32; ++bit) {
      if ((dead & (1u << bit)) == 0 || bit == p.MemberIndex()) continue;
      ++e[FIND_LOST_PARTITIONS];
      e[FIND_DEGRADED] = 1;
    }
    if ((p.bytes[kMemberFlagsOffset] & kMemberFlagMissing) != 0 && e[FIND_LOST_PARTITIONS] == 0) {
      e[FIND_DEGRADED] = 1;
      const uint32_t type = p.PrimaryType();
      // Nothing was counted above, so bit 0 can be set here only if this partition is itself
      // member 0.
      if (isParityType(type) || (isMirrorType(type) && (dead & 1u) != 0)) e[FIND_LOST_PARTITIONS] = 1;
    }
  }
  e[FIND_CONTAINER] = p.PrimaryContainer();
  e[FIND_SURVIVES] = p.Flags() & 1u;
  e[FIND_UID] = partitionUid(ctx, p, 0);
  // The count adds up over all partitions of the container, while the plain assignments around it
  // keep the values of the last one.
  ++e[FIND_LOST_PARTITIONS];
  e[FIND_OWNER] = p.OwnerId();
  e[FIND_TYPE] = p.PrimaryType();
  if (p.SecondaryType() != 0) setReference(e + FIND_SECONDARY, p.SecondaryContainer(), partitionUid(ctx, p, 1), p.OwnerId());
  if (p.ThirdContainer() != p.ThirdBase()) setReference(e + FIND_THIRD, p.ThirdContainer(), partitionUid(ctx, p, 2), p.OwnerId());
  if (p.PairContainerA() != p.PairContainerB()) {
    setReference(e + FIND_PAIR_B, p.PairContainerB(), containerUid(ctx, p.PairContainerB()), p.OwnerId());
    setReference(e + FIND_PAIR_A, p.PairContainerA(), containerUid(ctx, p.PairContainerA()), p.OwnerId());
    // A secondary container, if there is one, stands for the entry in the pair comparison;
    // otherwise the primary does.
    const uint32_t own = e[FIND_SECONDARY + 3] != 0 ? e[FIND_SECONDARY] : e[FIND_CONTAINER];
    e[FIND_PAIR_MATCH] = own == p.PairParentB() ? 1 : 0;
  }
}

void CT_FindContainersToDeleteByDisk(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* drives, unsigned int driveCount,
                                     tag_REZ_CONTAINER* lost, unsigned int* lostCount, unsigned int lostBytes,
                                     tag_REZ_CONTAINER* affected, unsigned int* affectedCount,
                                     unsigned int affectedBytes) {
  RezApiEntryExit trace("CT_FindContainersToDeleteByDisk");
  // Both counters are required, but either output array may be null.
  if (drives == nullptr || driveCount == 0 || lostCount == nullptr || affectedCount == nullptr) {
    faos_Throw(REZ_STS_BAD_PARAMETER, "CT_FindContainersToDeleteByDisk");
  }
  CT_UpdateCache(ctx);
  REZ_PARTITION_CACHE* cache = CT_PartitionCacheOf(ctx);
  CMutexHold hold(cache->mutex);
  *lostCount = 0;
  *affectedCount = 0;
  if (lost != nullptr) memset(lost, 0, lostBytes);
  if (affected != nullptr) memset(affected, 0, affectedBytes);
  FindList list(FIND_ENTRIES_PER_DRIVE * driveCount);
  if (list.entries == nullptr) faos_Throw(REZ_STS_CT_NO_MEMORY, "CT_FindContainersToDeleteByDisk");
  std::unique_ptr<uint32_t[]> handles(new (std::nothrow) uint32_t[driveCount]);
  if (!handles) faos_Throw(REZ_STS_CT_NO_MEMORY, "CT_FindContainersToDeleteByDisk");
  for (unsigned int d = 0; d < driveCount; ++d) handles[d] = SCSI_GetInternalID(ctx, &drives[d]);
  // The first drive's serial word stands for all drives: partitions with another owner are skipped
  // below.
  const uint32_t owner = drives[0].word[REZ_DEVICE_SERIAL];

  // Stopping at a full list is what guarantees CT_AddToFindList its free entry.
  for (uint32_t i = 0; i < cache->count && list.count < list.capacity; ++i) {
    const REZ_PARTITION_CACHE_ELEMENT& element = cache->elements[i];
    const Partition& p = element.partition;
    bool onDrives = false;
    for (unsigned int d = 0; d < driveCount && !onDrives; ++d) onDrives = p.Device() == handles[d];
    if (!onDrives || p.OwnerId() != owner || element.isFree() || CT_IsConflictingPartition(ctx, &element) != 0) continue;
    CT_AddToFindList(ctx, list.entries, &list.count, &element);
  }
  for (uint32_t i = 0; i < list.count; ++i) {
    uint32_t* e = list.entries[i].word;
    // The verdict can only clear the mark. An entry that passes keeps bit 0 of its partition's
    // flags, so it may still count as lost. It is taken before the entry is raised, while type and
    // loss count describe the same container.
    if (!survives(e)) e[FIND_SURVIVES] = 0;
    CT_CheckForHigherUpContainers(ctx, e);
  }
  for (uint32_t i = 0; i < list.count; ++i) {
    uint32_t* a = list.entries[i].word;
    // Raising can leave several entries with one container. If entries 0 and 1 both name container
    // 7 and only entry 1 is lost, entry 1 is marked handled and entry 0 becomes lost, so container
    // 7 is reported once.
    for (uint32_t j = i + 1; j < list.count; ++j) {
      uint32_t* b = list.entries[j].word;
      if (a[FIND_CONTAINER] != b[FIND_CONTAINER] || a[FIND_OWNER] != b[FIND_OWNER]) continue;
      b[FIND_HANDLED] = 1;
      if (b[FIND_SURVIVES] == 0) a[FIND_SURVIVES] = 0;
    }
  }
  // The order matters: this pass marks the lost entries as handled, and the next one takes
  // whatever is left.
  writeOut(list, lost, lostCount, lostBytes / sizeof(tag_REZ_CONTAINER),
           [](const uint32_t* e) { return e[FIND_HANDLED] == 0 && e[FIND_SURVIVES] == 0; });
  writeOut(list, affected, affectedCount, affectedBytes / sizeof(tag_REZ_CONTAINER),
           [](const uint32_t* e) { return e[FIND_HANDLED] == 0; });
}

STOR_NAMESPACE_END
