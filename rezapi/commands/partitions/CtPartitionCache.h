#pragma once
// The host-side partition cache of a context: the sorted list of partition
// elements (drive by drive, sector by sector, with free space), rebuilt
// lazily when marked stale, and the container uid cache beside it.

#include <stdint.h>

#include <atomic>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/os/sync/CMutexHandle.h"
#include "rezapi/commands/partitions/CtPartition.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

struct REZ_PARTITION_CACHE {
  // Stale marks come from the event thread while a rebuild may run: each
  // bumps the generation, and a rebuild marks the cache current only when
  // no mark came since it began reading.
  std::atomic<uint32_t> valid{0};
  std::atomic<uint32_t> generation{0};
  uint32_t count = 0;
  REZ_PARTITION_CACHE_ELEMENT* elements = nullptr;  // malloc'ed
  uint32_t cursor = 0xFFFFFFFFu;
  // The first 72 bytes (drive, offset, size) of the partition record a walk
  // returned last.
  unsigned char lastReturned[72] = {};
  CMutexHandle mutex{"PartitionCacheMutex"};
};

// Holds a recursive CMutexHandle for one scope.
class CMutexHold {
 public:
  explicit CMutexHold(CMutexHandle& mutex) : mutex_(&mutex) { mutex_->Lock(); }
  ~CMutexHold() { release(); }
  CMutexHold(const CMutexHold&) = delete;
  CMutexHold& operator=(const CMutexHold&) = delete;
  void release() {
    if (mutex_ == nullptr) return;
    try {
      mutex_->Release();
    } catch (...) {
    }
    mutex_ = nullptr;
  }

 private:
  CMutexHandle* mutex_;
};

// Marks the cache stale and runs the context's configuration-change
// notification, if one is registered.
void CT_InvalidateCache(REZAPI_CONTEXT* ctx);
// Marks the cache stale, also for a rebuild running now.
void CT_MarkCacheStale(REZ_PARTITION_CACHE* cache);
// Rebuilds the cache when stale; 1. Serialises on the context like an export.
unsigned int CT_UpdateCache(REZAPI_CONTEXT* ctx);
// A new sorted list (free it with free) and its count.
REZ_PARTITION_CACHE_ELEMENT* CT_GetSortedPartitionList(REZAPI_CONTEXT* ctx, unsigned int* count, unsigned int retry);

// Reads of the in-memory table and a drive's own table, newest command first.
unsigned int CT_GetPartitionInMemory(REZAPI_CONTEXT* ctx, unsigned int index, Partition* partition);
unsigned int CT_GetPartitionsInMemory(REZAPI_CONTEXT* ctx, Partition* partitions, int count);
unsigned int CT_GetDiskPartitions(REZAPI_CONTEXT* ctx, int slice, Partition* partitions, int count);
unsigned int CT_GetPCEsForPartitionsInMemory(REZAPI_CONTEXT* ctx, REZ_PARTITION_CACHE_ELEMENT* elements, int count);
unsigned int CT_GetPCEsForDiskPartitions(REZAPI_CONTEXT* ctx, int slice, REZ_PARTITION_CACHE_ELEMENT* elements,
                                         int count);

// The cache record of the context, made on first use (91 when it cannot be).
REZ_PARTITION_CACHE* CT_PartitionCacheOf(REZAPI_CONTEXT* ctx);
// The uid cache entry of a container owned by this controller; 0 when none.
uint32_t CT_CachedUid(REZAPI_CONTEXT* ctx, uint32_t container);

STOR_NAMESPACE_END
