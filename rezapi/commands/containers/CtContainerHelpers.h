#pragma once
// Small container routines without a command of their own: type
// translations, the RAID 6 usable size, PPI table entries, generations,
// sector offsets, partition conflicts, the topmost container of a deletion
// entry and the packed creation date.

#include <stddef.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;
struct REZ_PARTITION_CACHE_ELEMENT;
struct REZ_PPI_ENTRY;
struct Partition;
struct tag_REZ_GENERATION;

// The RAID 6 options record: bit 0 of the word at kRaid6Flags picks one of
// two size tables of kRaid6Entries words, for 4 drives and more.
inline constexpr size_t kRaid6Flags = 16;
inline constexpr size_t kRaid6Tables[2] = {84, 212};
inline constexpr uint32_t kRaid6Entries = 32;

uint32_t CT_ConvertQelIoLogDevType(uint32_t type);
uint32_t CT_GetRezCtrType(uint32_t type);
// 1 and the usable bytes, or 6 (usable 0) when the geometry has no units;
// fewer than 4 drives, a count past the table, a unit of 0 or a quotient of
// 0 answer 0 as well.
unsigned int CT_GetRaid6Size(void* handle, uint32_t drives, uint64_t size, uint64_t* usable, uint32_t unit);
// The same on a context.
unsigned int CT_GetRaid6SizeOf(REZAPI_CONTEXT* ctx, uint32_t drives, uint64_t size, uint64_t* usable, uint32_t unit);
void CT_GetMissingPPITableEntries(REZAPI_CONTEXT* ctx, REZ_PPI_ENTRY* entries, uint32_t* count);
int compareAddresses(const void* a, const void* b);
void CT_DebugPrintPPIEntries(const char* text, uint32_t count, const REZ_PPI_ENTRY* entries);
int CT_IsGenerationEqual(const tag_REZ_GENERATION* a, const tag_REZ_GENERATION* b);
uint32_t CT_GetMaxNumberOfCtrPartitions(REZAPI_CONTEXT* ctx);
uint32_t CT_FindDiskOffset(uint64_t offset, uint32_t unit);
int DoPartitionContainerNumbersMatch(const REZ_PARTITION_CACHE_ELEMENT* a, const REZ_PARTITION_CACHE_ELEMENT* b);
int CT_IsConflictingPartition(REZAPI_CONTEXT* ctx, const REZ_PARTITION_CACHE_ELEMENT* element);
// entry: a deletion find-list entry of 26 words.
void CT_CheckForHigherUpContainers(REZAPI_CONTEXT* ctx, uint32_t* entry);
// The packed local date and time word (month, day, hour, minute, second)
// and the years since 1900.
uint32_t CT_PackDateTime(uint32_t* yearsSince1900);
// Unpacks a partition's creation stamp into the extended container
// information record: the creating controller's serial words (84, 88),
// month and day (bytes 92, 93), year (u16 at 94), hour, minute, second
// (96-98), the creation source (99) and the creator (212).
void CT_MoveCreationInfo2(const Partition* partition, void* info);
// The same into the older container information record.
void CT_MoveCreationInfo(const Partition* partition, void* info);
// header: a creation header; date and time at byte 20, year at byte 24.
void CT_SetDateTimeInfo(void* header);

STOR_NAMESPACE_END
