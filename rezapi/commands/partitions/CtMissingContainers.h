#pragma once
// Missing (phantom) containers: a container whose drives are gone but whose
// partitions remain in the controller's tables. Reconstructing its
// information record from the partition cache, telling whether a number is
// taken, and marking, clearing and removing dead partitions.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

constexpr uint32_t CONTAINER_INFO_MEMBERS_OFFSET = 584;
constexpr uint32_t CONTAINER_INFO_MEMBER_SIZE = 72;
constexpr uint32_t CONTAINER_INFO_HEADER_SIZE = 488;

// 1 when a configured container or a missing one uses the number (or the
// uid, when not 0); skipNoDevice: partitions without a drive do not count.
int CT_PhantomOrRealExists(REZAPI_CONTEXT* ctx, unsigned int container, int skipNoDevice, unsigned int uid);
// 1 and the record when the cache holds partitions of the container, else 0
// (record zeroed, number 0xFFFFFFFF). info is a REZ_CONTAINER_INFO_EXTND of
// infoSize bytes.
int CT_GetPhantomContainer2(REZAPI_CONTEXT* ctx, unsigned int container, void* info, unsigned int infoSize);

unsigned int CT_SetDeadPartition(REZAPI_CONTEXT* ctx, uint32_t device, uint64_t start, uint64_t count);
unsigned int CT_SetDeadPartitions(REZAPI_CONTEXT* ctx, uint32_t device);
unsigned int CT_ClearDeadPartition(REZAPI_CONTEXT* ctx, uint32_t device, uint64_t start, uint64_t count);
// which: null, or {start, length} in bytes of the one partition to clear.
unsigned int CT_RemoveDeadPartitions(REZAPI_CONTEXT* ctx, uint32_t device, const uint64_t* which);

STOR_NAMESPACE_END
