#pragma once
// What a context keeps for its container code besides the partition cache:
// the PPI table of missing drives (attached by whoever reads one), the
// missing-disk list and the pending SSD-cache pool containers; and the one
// routine that frees every container cache of a context.

#include <stdint.h>

#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/ByteRecord.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

struct REZ_PPI_ENTRY {
  unsigned char bytes[16];
  uint32_t word0() const { return recordU32(bytes, 0); }
  uint32_t key() const { return recordU32(bytes, 4); }
  uint32_t deviceHandle() const { return recordU32(bytes, 8); }
  uint8_t count() const { return bytes[12]; }
  uint8_t flags() const { return bytes[13]; }
  bool isMissing() const { return (flags() & 0x80) != 0; }
  uint32_t type() const { return flags() & 0x0Fu; }
};
static_assert(sizeof(REZ_PPI_ENTRY) == 16, "a PPI table entry");

// The PPI table: entries and whether they hold drive handles.
struct REZ_PHANTOM_CACHE {
  uint32_t count = 0;
  REZ_PPI_ENTRY* entries = nullptr;  // owned, new[]
  void* hMutex = nullptr;
  uint32_t bHoldsHandles = 0;
};

struct REZ_DEAD_PARTITIONS {
  REZ_PPI_ENTRY* entries = nullptr;  // malloc'ed
  uint32_t count = 0;
};

// Cache-pool containers the controller leaves out of both device lists, and
// whether they were read since the last online-list request.
struct REZ_PENDING_POOL_LIST {
  std::vector<int32_t> numbers;
  bool read = false;
};

REZ_PENDING_POOL_LIST& CT_PendingPoolListOf(REZAPI_CONTEXT* ctx);

// Frees the partition cache, the uid cache entries, the PPI table, the
// missing-disk list, the pending pool list and the device configuration.
void releaseContainerCaches(REZAPI_CONTEXT* ctx);

STOR_NAMESPACE_END
