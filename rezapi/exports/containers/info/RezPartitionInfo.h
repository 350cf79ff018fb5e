#pragma once
// Partition information: one partition of a drive that belongs to a
// container (REZ_PARTITION_INFO), named by drive, offset and size, or a walk
// over the partitions of the controller; from the partition cache or from
// the cached device configuration.

#include <stddef.h>
#include <stdint.h>

#include "rezapi/vocabulary/RezExport.h"
#include "rezapi/vocabulary/RezStorageDevice.h"

// The key: the drive, 4 reserved bytes, offset and size in bytes.
struct REZ_PARTITION {
  REZ_STORAGE_DEVICE device;
  uint32_t reserved;
  uint64_t offset;
  uint64_t size;
};
static_assert(sizeof(REZ_PARTITION) == 72, "the partition key");

struct REZ_PARTITION_INFO {
  unsigned char bytes[160];
};
static_assert(sizeof(REZ_PARTITION_INFO) == 160, "the partition record");

enum : size_t {
  PI_STATE = 72,
  PI_OWNER_TYPE = 76,
  PI_OWNER = 80,  // a container identifier
  PI_SECOND_TYPE = 92,
  PI_SECOND = 96,
  PI_READ_ONLY = 108,
  PI_MEMBER_INDEX_SET = 112,
  PI_WORD_176 = 116
};

extern "C" {
// walk 0 describes the partition; otherwise the one after it (the first of
// all for a null key). 13 when there is none (more).
REZ_EXPORT unsigned int RezGetRezPartitionInfo(void* handle, int walk, const REZ_PARTITION* partition,
                                               REZ_PARTITION_INFO* info);
// From the cached device configuration; single queries only.
REZ_EXPORT unsigned int RezNewGetRezPartitionInfo(void* handle, int walk, const REZ_PARTITION* partition,
                                                  REZ_PARTITION_INFO* info);
}
