// Marking partitions dead, and clearing and removing dead ones.

#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/partitions/CtMissingContainers.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

enum : unsigned int {
  REZ_STS_NO_PARTITION_MARKED = 14,
  REZ_STS_NO_METADATA = 28,
  REZ_STS_DEAD_LOCKED = 285,
  REZ_STS_PARTITION_LOCKED = 350
};
constexpr unsigned kDeadSettleMs = 5000;

// Refreshes the cache before handing it out. The callers take the cache's mutex only afterwards
// and hold it while they walk the elements.
REZ_PARTITION_CACHE& currentCache(REZAPI_CONTEXT* ctx) {
  CT_UpdateCache(ctx);
  return *CT_PartitionCacheOf(ctx);
}

// All three values must match exactly; an overlapping partition does not count. Start and count
// are in 512-byte blocks.
bool isAt(const Partition& p, uint32_t device, uint64_t start, uint64_t count) {
  return p.Device() == device && p.SS64() == start && p.SC64() == count;
}

}  // namespace

unsigned int CT_SetDeadPartition(REZAPI_CONTEXT* ctx, uint32_t device, uint64_t start, uint64_t count) {
  RezApiEntryExit trace("CT_SetDeadPartition");
  REZ_PARTITION_CACHE& cache = currentCache(ctx);
  CMutexHold hold(cache.mutex);
  unsigned marked = 0;
  for (uint32_t i = 0; i < cache.count; ++i) {
    const Partition& p = cache.elements[i].partition;
    if (!isAt(p, device, start, count)) continue;
    // Ends the whole call at the first locked match; matches marked before it stay marked.
    if (p.isLocked()) return REZ_STS_PARTITION_LOCKED;
    CT_SetDead(ctx, p.PrimaryContainer(), p.DeadKey());
    ++marked;
  }
  // Released before the wait, so that other users of the cache are not held up for five seconds.
  hold.release();
  if (marked == 0) return REZ_STS_NO_PARTITION_MARKED;
  faos_Sleep(kDeadSettleMs);
  return REZ_STS_SUCCESS;
}

// Works through a whole drive, so unlike CT_SetDeadPartition it passes over locked partitions,
// marks the rest and reports the lock at the end. A drive with nothing to mark still waits and
// returns success.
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
  if (lockedMet) return REZ_STS_PARTITION_LOCKED;
  return REZ_STS_SUCCESS;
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
    // Entries are addressed by the partition's own index, not by its position in the cache.
    CT_PartitionEntryZero(ctx, p.Index());
    ++cleared;
  }
  hold.release();
  if (cleared == 0) return REZ_STS_NO_PARTITION_MARKED;
  // One reconfiguration follows all the cleared entries, and none is started when nothing matched.
  CT_ReConfig(ctx, 0);
  return REZ_STS_SUCCESS;
}

unsigned int CT_RemoveDeadPartitions(REZAPI_CONTEXT* ctx, uint32_t device, const uint64_t* which) {
  RezApiEntryExit trace("CT_RemoveDeadPartitions");
  REZ_PARTITION_CACHE& cache = currentCache(ctx);
  CMutexHold hold(cache.mutex);
  bool lockedMet = false;
  for (uint32_t i = 0; i < cache.count; ++i) {
    const REZ_PARTITION_CACHE_ELEMENT& e = cache.elements[i];
    const Partition& p = e.partition;
    if (p.Device() != device) continue;
    // DeadMembers holds one bit per member: member 5 is dead when bit 0x20 is set. The test
    // against 32 comes first because a shift by 32 or more is undefined.
    const bool deadMember = p.MemberIndex() < 32 && (p.DeadMembers() & (1u << p.MemberIndex())) != 0;
    // A partition qualifies by its dead bit or by being confirmed but not running; the rest of the
    // drive is left alone.
    if (!deadMember && !(e.kind() == PCE_CONFIRMED && !p.isRunning())) continue;
    if (p.isLocked()) {
      lockedMet = true;
      continue;
    }
    if (e.kind() == PCE_NO_MBR) return REZ_STS_NO_METADATA;
    // The caller gives bytes and the cache holds blocks: start block 2048 matches a which[0] of
    // 1048576. Both start and length must agree.
    if (which != nullptr && (p.SS64() * 512 != which[0] || p.SC64() * 512 != which[1])) continue;
    CT_PartitionEntryZero(ctx, p.Index());
  }
  hold.release();
  // Runs even when no entry was cleared, unlike in CT_ClearDeadPartition.
  CT_ReConfig(ctx, 0);
  if (lockedMet) return REZ_STS_DEAD_LOCKED;
  return REZ_STS_SUCCESS;
}

STOR_NAMESPACE_END
