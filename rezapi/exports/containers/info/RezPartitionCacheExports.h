#pragma once
// Exports over the partition cache: a forced rebuild, and a freshly built
// sorted list that the caller owns (release it with free).

#include "rezapi/commands/partitions/CtPartition.h"
#include "rezapi/vocabulary/RezExport.h"

extern "C" {
REZ_EXPORT unsigned int RezForcePartitionCacheUpdate(void* handle);
REZ_EXPORT unsigned int RezGetSortedPartitionList(void* handle, unsigned int* count,
                                                  STORLIB_NS::REZ_PARTITION_CACHE_ELEMENT** list);
}
