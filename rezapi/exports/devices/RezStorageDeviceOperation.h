#pragma once
// Operations on one physical device through RezStorageDevice2: verify, zero,
// dead partitions, blink, write cache, down and up, SAS nexus, secure erase
// and the ATA security password; and the single-purpose exports for SSD
// wear-out parameters and JBOD (a drive passed to the host as one disk).

#include <stddef.h>
#include <stdint.h>

#include "rezapi/vocabulary/RezExport.h"
#include "rezapi/exports/containers/info/RezPartitionInfo.h"
#include "rezapi/vocabulary/RezStorageDevice.h"

enum REZ_STORAGE_DEVICE_OPERATION : unsigned int {
  REZ_SDO_VERIFY = 0,
  REZ_SDO_VERIFY_REPLACE = 1,
  REZ_SDO_ZERO_UNLESS_INITIALISED = 2,
  REZ_SDO_ZERO_UNLESS_MBR = 3,
  REZ_SDO_ZERO = 4,
  REZ_SDO_ZERO_REMOVING_CONTAINERS = 5,
  REZ_SDO_REMOVE_DEAD_PARTITIONS = 6,
  REZ_SDO_BLINK_DRIVE = 7,
  REZ_SDO_SET_WRITE_CACHE = 8,
  REZ_SDO_DOWN_DEVICE = 9,
  REZ_SDO_FORCE_DOWN_DEVICE = 10,
  REZ_SDO_ENABLE_DEVICE = 11,
  REZ_SDO_NEXUS_ACTION_1 = 100,
  REZ_SDO_NEXUS_ACTION_2 = 101,
  REZ_SDO_NEXUS_QUERY = 102,
  REZ_SDO_NO_OPERATION = 103,
  REZ_SDO_SECURE_ERASE = 104,
  REZ_SDO_ATA_PASSWORD = 105
};

// The fourth argument of RezStorageDevice2.
struct REZ_STORAGE_DEVICE_OP_PARAMS {
  uint32_t operation;      // a copy the callers keep; not read
  uint32_t reserved;
  uint32_t blinkCycles;    // 0 stops, 0xFFFFFFFF blinks until stopped
  uint32_t writeCacheOn;   // non-zero enables
  REZ_PARTITION deadPartition;
  const char* ataPassword;  // NUL-terminated, at most 32 characters
};
static_assert(offsetof(REZ_STORAGE_DEVICE_OP_PARAMS, deadPartition) == 16, "the dead-partition record");
static_assert(offsetof(REZ_STORAGE_DEVICE_OP_PARAMS, ataPassword) == 88, "the password pointer");
static_assert(sizeof(REZ_STORAGE_DEVICE_OP_PARAMS) == 96, "the operation parameters");

extern "C" {
// result: read by 105 (non-zero sets the password, 0 clears it), written by
// 102 (the nexus state); others accept null.
REZ_EXPORT unsigned int RezStorageDevice2(void* handle, const REZ_STORAGE_DEVICE* device, unsigned int operation,
                                          const REZ_STORAGE_DEVICE_OP_PARAMS* params, unsigned int* result);
// Operations up to 99 only (31 above).
REZ_EXPORT unsigned int RezStorageDevice(void* handle, const REZ_STORAGE_DEVICE* device, int operation,
                                         const REZ_STORAGE_DEVICE_OP_PARAMS* params);
REZ_EXPORT unsigned int REZSetWearOutParams(void* handle, unsigned int a, unsigned int b, unsigned int c);
REZ_EXPORT unsigned int RezCreateJBOD(void* handle, const REZ_STORAGE_DEVICE* device);
REZ_EXPORT unsigned int RezDeleteJBOD(void* handle, const REZ_STORAGE_DEVICE* device);
}
