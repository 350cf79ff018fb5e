// Lookups over containers: uids (from the controller, else through a cached
// partition), the container tree, the first member partition, a free number
// and the controller's partition limit.

#include <vector>

#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/partitions/CtMissingContainers.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/os/trace/RezThrow.h"

// Answers questions about containers by combining controller commands with the context's cached
// partitions. Walks over the cache use CacheWalk, which refreshes it and then holds its mutex. Uid
// lookups find a cached partition that refers to the container and pass it to
// CT_GetContainerUIDFromPartition with a slot naming the kind of reference. The tree and
// first-partition lookups start from the container's record instead and follow its slots, going at
// most one container level down.
STOR_NAMESPACE_BEGIN

namespace {

enum : unsigned int {
  REZ_STS_NO_FREE_CONTAINER = 17,
  REZ_STS_MULTILEVEL = 107,
  REZ_STS_NO_PARTITION = 128,
  REZ_STS_PARTITION_LIMIT = 528
};

uint32_t ownSerial(const REZAPI_CONTEXT* ctx) { return ctx->relatedHandles[0].serialWord1; }

// The cache held current for one walk.
class CacheWalk {
 public:
  // The update runs before the mutex is taken, and the hold lasts until the object dies or release
  // is called. References from operator[] should be used only within that time.
  explicit CacheWalk(REZAPI_CONTEXT* ctx) : cache_(prepare(ctx)), hold_(cache_->mutex) {}
  uint32_t count() const { return cache_->count; }
  const REZ_PARTITION_CACHE_ELEMENT& operator[](uint32_t i) const { return cache_->elements[i]; }
  void release() { hold_.release(); }

 private:
  static REZ_PARTITION_CACHE* prepare(REZAPI_CONTEXT* ctx) {
    CT_UpdateCache(ctx);
    return CT_PartitionCacheOf(ctx);
  }
  // cache_ must stay declared before hold_: members are initialised in declaration order, and
  // hold_ takes its mutex from cache_.
  REZ_PARTITION_CACHE* cache_;
  CMutexHold hold_;
};

// Both owner ids must agree in either mode. After that the age alone decides, or else all four
// pair fields must be equal.
bool matchesReference(const Partition& p, const Partition& ref, bool byAge) {
  if (p.OwnerId() != ref.OwnerId() || p.OwnerId2() != ref.OwnerId2()) return false;
  if (byAge) return p.Age() == ref.Age();
  return p.PairContainerA() == ref.PairContainerA() && p.PairContainerB() == ref.PairContainerB() &&
         p.PairParentA() == ref.PairParentA() && p.PairParentB() == ref.PairParentB();
}

// The first nonzero slot decides the outcome. If its partition lies on another container, that
// container is searched with nested set to 1, so a second level throws REZ_STS_MULTILEVEL. A
// caller passing nonzero nested refuses even the first level.
unsigned int findPartition(REZAPI_CONTEXT* ctx, unsigned int container, int nested, Partition* partition) {
  cttype record;
  uint32_t type = 0;
  if (CT_GetContainer(ctx, container, &record, &type) == 0) faos_Throw(REZ_STS_NO_CONTAINER, "CT_GetPartitionForContainer");
  for (uint32_t i = 0; i < record.usedSlots(); ++i) {
    if (record.slot(i) == 0) continue;
    CT_GetPartitionInMemory(ctx, record.slot(i), partition);
    if (!partition->liesOnContainer()) return REZ_STS_SUCCESS;
    if (nested != 0) faos_Throw(REZ_STS_MULTILEVEL, "CT_GetPartitionForContainer");
    return findPartition(ctx, partition->Device(), 1, partition);
  }
  faos_Throw(REZ_STS_NO_PARTITION, "CT_GetPartitionForContainer");
}

}  // namespace

int CTGetUid(REZAPI_CONTEXT* ctx, unsigned int container, unsigned int* uid) {
  RezApiEntryExit trace("CTGetUid");
  *uid = 0;
  // The uid is cleared first because the query sends its present value along; it is cleared again
  // afterwards because a failed query may have changed it.
  if (CT_GetContainerSerialNumber(ctx, container, uid) == REZ_STS_SUCCESS) return 1;
  *uid = 0;
  CacheWalk cache(ctx);
  for (uint32_t i = 0; i < cache.count(); ++i) {
    const Partition& p = cache[i].partition;
    if (p.OwnerId() != ownSerial(ctx)) continue;
    // Finds out how this partition refers to the container. A third container counts only if it
    // differs from its base. A pair container counts only if the two parents differ and the
    // primary container is the parent on the same side.
    uint32_t slot = 0xFFFFFFFFu;
    if (p.PrimaryContainer() == container) {
      slot = 0;
    } else if ((p.ThirdContainer() == container && p.ThirdContainer() != p.ThirdBase()) ||
               (p.PairParentA() != p.PairParentB() &&
                ((p.PairContainerB() == container && p.PrimaryContainer() == p.PairParentB()) ||
                 (p.PairContainerA() == container && p.PrimaryContainer() == p.PairParentA())))) {
      slot = 2;
    }
    if (slot == 0xFFFFFFFFu) continue;
    // The first partition that refers to the container settles the answer; if its query fails, no
    // further partition is tried.
    if (CT_GetContainerUIDFromPartition(ctx, &p, uid, slot) == REZ_STS_SUCCESS) return 1;
    *uid = 0;
    return 0;
  }
  return 0;
}

// The caller's list needs room for one entry per used slot plus one, as nothing here limits the
// writes. Members come first and the container itself last, and the result is the number of
// entries.
unsigned int GetContainerTree(REZAPI_CONTEXT* ctx, unsigned int container, unsigned int* list) {
  RezApiEntryExit trace("GetContainerTree");
  cttype record;
  uint32_t type = 0;
  CT_GetContainer(ctx, container, &record, &type);
  unsigned int n = 0;
  for (uint32_t i = 0; i < record.usedSlots(); ++i) {
    if (record.slot(i) == 0) continue;
    Partition p;
    CT_GetPartitionInMemory(ctx, record.slot(i), &p);
    if (!p.liesOnContainer()) continue;
    cttype member;
    // Only members whose record can be read are listed. Their own slots are not followed, so the
    // list covers a single level below the container.
    if (CT_GetContainer(ctx, p.Device(), &member, &type) != 0) list[n++] = p.Device();
  }
  list[n++] = container;
  return n;
}

unsigned int CT_GetPartitionForContainer(REZAPI_CONTEXT* ctx, unsigned int container, int nested, Partition* partition,
                                         int mode) {
  RezApiEntryExit trace("CT_GetPartitionForContainer");
  try {
    return findPartition(ctx, container, nested, partition);
  } catch (REZ_STATUS status) {
    // Mode 0 lets the status travel on as an exception; another mode turns it into the return
    // value.
    if (mode == 0) throw;
    return status;
  }
}

void CT_FindUidForCtrWithPartition(REZAPI_CONTEXT* ctx, unsigned int container, const Partition* reference,
                                   unsigned int* uid, int byAge) {
  RezApiEntryExit trace("CT_FindUidForCtrWithPartition");
  *uid = 0;
  CacheWalk cache(ctx);
  // With byAge set, the first round compares ages and a second round falls back to the pair
  // fields. With byAge 0 the break at the end allows just one round.
  for (bool age : {byAge != 0, false}) {
    auto pass = [&](auto&& refersTo, uint32_t slot) {
      // The passes run in order of preference, primary, secondary, pair and third, and the first
      // uid found turns the rest into no-ops.
      if (*uid != 0) return;
      for (uint32_t i = 0; i < cache.count(); ++i) {
        const Partition& p = cache[i].partition;
        if (!refersTo(p) || !matchesReference(p, *reference, age)) continue;
        // A match ends its pass even when the query fails, but clearing the uid lets the next pass
        // try another kind of reference.
        if (CT_GetContainerUIDFromPartition(ctx, &p, uid, slot) != REZ_STS_SUCCESS) *uid = 0;
        return;
      }
    };
    pass([&](const Partition& p) { return p.PrimaryType() != 0 && p.PrimaryContainer() == container; }, 0);
    pass([&](const Partition& p) { return p.SecondaryType() != 0 && p.SecondaryContainer() == container; }, 1);
    pass(
        [&](const Partition& p) {
          if (p.PrimaryType() == 0 || p.PairContainerA() == p.PairContainerB()) return false;
          // A pair container counts only if its parent is a container this partition carries: the
          // primary, or the secondary when that type is set.
          auto owns = [&](uint32_t parent) {
            return parent == p.PrimaryContainer() || (p.SecondaryType() != 0 && parent == p.SecondaryContainer());
          };
          return (p.PairContainerA() == container && owns(p.PairParentA())) ||
                 (p.PairContainerB() == container && owns(p.PairParentB()));
        },
        2);
    pass(
        [&](const Partition& p) {
          return p.PrimaryType() != 0 && p.ThirdBase() != p.ThirdBaseAlt() && p.ThirdContainer() == container;
        },
        2);
    if (*uid != 0 || byAge == 0) break;
  }
}

unsigned int CT_GetNextFreeContainer(REZAPI_CONTEXT* ctx, int fromTop, int level) {
  RezApiEntryExit trace("CT_GetNextFreeContainer");
  const uint32_t top = ctx->generalInfo.maxContainerNumber();
  for (uint32_t i = 0; i <= top && i < MAX_CONTAINER_NUMBERS; ++i) {
    // Both ends are included: with a top of 63 the search runs 63, 62 down to 0, or 0 up to 63.
    // The second bound of the loop caps the number of tries.
    const uint32_t number = fromTop != 0 ? top - i : i;
    // The level says whether partitions without a drive keep a number taken.
    if (CT_PhantomOrRealExists(ctx, number, level, 0) == 0) return number;
  }
  faos_Throw(REZ_STS_NO_FREE_CONTAINER, "CT_GetNextFreeContainer");
}

void CT_CheckMaxNumberOfPartitions(REZAPI_CONTEXT* ctx, unsigned int added) {
  RezApiEntryExit trace("CT_CheckMaxNumberOfPartitions");
  uint32_t partitionLimit = 0;
  uint32_t extended = 0;
  CT_GetContainerCount(ctx, nullptr, &partitionLimit, &extended, nullptr, 0);
  CacheWalk cache(ctx);
  uint32_t count = 0;
  for (uint32_t i = 0; i < cache.count(); ++i) {
    // Partitions carrying this controller's serial count, and so do confirmed ones with another
    // owner; an element that meets both tests is counted once.
    if (cache[i].partition.OwnerId() == ownSerial(ctx) || cache[i].kind() == PCE_CONFIRMED) ++count;
  }
  // The count is a local by now, so the cache need not stay locked for the comparison or while an
  // exception leaves.
  cache.release();
  // The sum is formed in 64 bits because 32 could wrap: 10 plus 0xFFFFFFFF would come out as 9 and
  // pass. Reaching the limit exactly is allowed.
  if (static_cast<uint64_t>(count) + added > partitionLimit) faos_Throw(REZ_STS_PARTITION_LIMIT, "CT_CheckMaxNumberOfPartitions");
}

STOR_NAMESPACE_END
