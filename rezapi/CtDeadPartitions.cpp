// Marking partitions dead, clearing and removing dead ones, and removing a
// missing container by clearing the partitions it left.

#include <vector>

#include "rezapi/CtContainerCommands.h"
#include "rezapi/CtControllerCommands.h"
#include "rezapi/CtMissingContainers.h"
#include "rezapi/CtPartitionCache.h"
#include "rezapi/FaosSync.h"
#include "rezapi/RezApiContext.h"
#include "rezapi/RezApiEntryExit.h"
#include "rezapi/RezApiFrame.h"
#include "rezapi/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

enum : unsigned int {
  REZ_STS_NO_CONTAINER = 11,
  REZ_STS_NO_PARTITION = 14,
  REZ_STS_NO_METADATA = 28,
  REZ_STS_DEAD_LOCKED = 285,
  REZ_STS_PARTITION_LOCKED = 350
};
constexpr unsigned kDeadSettleMs = 5000;
constexpr uint32_t OPTIONS3_EXTENDED_LIMIT = 1u << 28;

// Refreshes the cache before handing it out, so callers see the current partitions. The mutex is
// not held on return; each caller takes it before walking the elements.
REZ_PARTITION_CACHE& currentCache(REZAPI_CONTEXT* ctx) {
  CT_UpdateCache(ctx);
  return *CT_PartitionCacheOf(ctx);
}

// All three must match exactly; a partition that merely overlaps the range is not the one meant.
bool isAt(const Partition& p, uint32_t device, uint64_t start, uint64_t count) {
  return p.Device() == device && p.SS64() == start && p.SC64() == count;
}

}  // namespace

// The walk does not stop at the first match, so several entries at one place are all marked; a
// count of 0 at the end becomes status 14.
unsigned int CT_SetDeadPartition(REZAPI_CONTEXT* ctx, uint32_t device, uint64_t start, uint64_t count) {
  RezApiEntryExit trace("CT_SetDeadPartition");
  REZ_PARTITION_CACHE& cache = currentCache(ctx);
  CMutexHold hold(cache.mutex);
  unsigned marked = 0;
  for (uint32_t i = 0; i < cache.count; ++i) {
    const Partition& p = cache.elements[i].partition;
    if (!isAt(p, device, start, count)) continue;
    if (p.isLocked()) return REZ_STS_PARTITION_LOCKED;
    CT_SetDead(ctx, p.PrimaryContainer(), p.DeadKey());
    ++marked;
  }
  // The mutex goes before the five-second wait, so other users of the cache are not held up
  // meanwhile.
  hold.release();
  if (marked == 0) return REZ_STS_NO_PARTITION;
  faos_Sleep(kDeadSettleMs);
  return REZ_STS_SUCCESS;
}

// Marks the drive's confirmed partitions dead. A locked one is skipped rather than ending the
// walk, so the others are still marked and 350 is reported at the end.
unsigned int CT_SetDeadPartitions(REZAPI_CONTEXT* ctx, uint32_t device) {
  RezApiEntryExit trace("CT_SetDeadPartitions");
  REZ_PARTITION_CACHE& cache = currentCache(ctx);
  CMutexHold hold(cache.mutex);
  bool lockedMet = false;
  for (uint32_t i = 0; i < cache.count; ++i) {
    const REZ_PARTITION_CACHE_ELEMENT& e = cache.elements[i];
    if (e.partition.Device() != device || e.kind() != PCE_CONFIRMED) continue;
    if (e.partition.isLocked()) {
      lockedMet = true;
      continue;
    }
    CT_SetDead(ctx, e.partition.PrimaryContainer(), e.partition.DeadKey());
  }
  hold.release();
  faos_Sleep(kDeadSettleMs);
  return lockedMet ? REZ_STS_PARTITION_LOCKED : REZ_STS_SUCCESS;
}

unsigned int CT_ClearDeadPartition(REZAPI_CONTEXT* ctx, uint32_t device, uint64_t start, uint64_t count) {
  RezApiEntryExit trace("CT_ClearDeadPartition");
  REZ_PARTITION_CACHE& cache = currentCache(ctx);
  CMutexHold hold(cache.mutex);
  unsigned cleared = 0;
  for (uint32_t i = 0; i < cache.count; ++i) {
    const Partition& p = cache.elements[i].partition;
    if (!isAt(p, device, start, count)) continue;
    if (p.isLocked()) return REZ_STS_PARTITION_LOCKED;
    CT_PartitionEntryZero(ctx, p.Index());
    ++cleared;
  }
  hold.release();
  if (cleared == 0) return REZ_STS_NO_PARTITION;
  // Runs only after at least one entry was zeroed, and with the mutex already released.
  CT_ReConfig(ctx, 0);
  return REZ_STS_SUCCESS;
}

// Zeroes the drive's partitions that are dead members, or that are confirmed but not running;
// which, if given, narrows this to one start and size.
unsigned int CT_RemoveDeadPartitions(REZAPI_CONTEXT* ctx, uint32_t device, const uint64_t* which) {
  RezApiEntryExit trace("CT_RemoveDeadPartitions");
  REZ_PARTITION_CACHE& cache = currentCache(ctx);
  CMutexHold hold(cache.mutex);
  bool lockedMet = false;
  for (uint32_t i = 0; i < cache.count; ++i) {
    const REZ_PARTITION_CACHE_ELEMENT& e = cache.elements[i];
    const Partition& p = e.partition;
    if (p.Device() != device) continue;
    // The index check comes first because shifting a 32-bit value by 32 or more is undefined.
    // Member 3 tests bit 3, so a DeadMembers() of 8 marks it dead.
    const bool deadMember = p.MemberIndex() < 32 && (p.DeadMembers() & (1u << p.MemberIndex())) != 0;
    if (!deadMember && !(e.kind() == PCE_CONFIRMED && !p.isRunning())) continue;
    if (p.isLocked()) {
      lockedMet = true;
      continue;
    }
    if (e.kind() == PCE_NO_MBR) return REZ_STS_NO_METADATA;
    // The cache counts 512-byte sectors and which holds bytes: a start of 2048 sectors matches a
    // which[0] of 1048576.
    if (which != nullptr && (p.SS64() * 512 != which[0] || p.SC64() * 512 != which[1])) continue;
    CT_PartitionEntryZero(ctx, p.Index());
  }
  hold.release();
  CT_ReConfig(ctx, 0);
  return lockedMet ? REZ_STS_DEAD_LOCKED : REZ_STS_SUCCESS;
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" unsigned int deletePhantomContainerPartitions(void* handle, unsigned int container) {
  return RezRunExport("deletePhantomContainerPartitions", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [container](REZAPI_CONTEXT* ctx) -> unsigned int {
                        const REZ_GENERAL_INFO2& gi = ctx->generalInfo;
                        // The extended limit applies only with the option bit set and controller
                        // kind 1 or 4; otherwise the plain limit holds.
                        const bool extended = (gi.supportedOptions3() & OPTIONS3_EXTENDED_LIMIT) != 0 &&
                                              (gi.controllerKind() == 1 || gi.controllerKind() == 4);
                        const uint32_t limit =
                            extended ? gi.extendedContainerNumberLimit() : gi.containerNumberLimit();
                        bool referred = false;
                        struct Place {
                          uint32_t device;
                          uint64_t start, count;
                        };
                        // Places are copied out first, because CT_ClearDeadPartition updates the
                        // cache, takes the same mutex and reconfigures, so it must not run inside
                        // the walk below.
                        std::vector<Place> places;
                        {
                          REZ_PARTITION_CACHE& cache = currentCache(ctx);
                          CMutexHold hold(cache.mutex);
                          for (uint32_t i = 0; i < cache.count; ++i) {
                            const Partition& p = cache.elements[i].partition;
                            if (p.PrimaryContainer() != container && p.SecondaryContainer() != container) continue;
                            referred = true;
                            // Only a number above the limit has its partitions cleared; for
                            // container 64 with a limit of 64 the reference is noted and nothing
                            // is zeroed.
                            if (container > limit) places.push_back({p.Device(), p.SS64(), p.SC64()});
                          }
                        }
                        // Each clearing reads the cache afresh (the one before
                        // rebuilt it).
                        for (const Place& place : places) CT_ClearDeadPartition(ctx, place.device, place.start, place.count);
                        return referred ? REZ_STS_SUCCESS : REZ_STS_NO_CONTAINER;
                      });
}
