/*
 * Collects small calculations over a context, cached partitions and raw records, none of which
 * sends a controller command. The RAID 6 size and the missing PPI entries come from data already
 * attached to the context. Partition conflicts are found by comparing container references, first
 * for a pair of partitions and then across the partition cache. Creation dates are packed into one
 * word with the year kept apart, and unpacked with the same bit layout.
 */
#include "rezapi/commands/containers/CtContainerHelpers.h"

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

namespace {

// A type missing from the table gives 22: through CT_GetRezCtrType, 8 becomes 21 but 5 becomes 22.
uint32_t mapped(uint32_t type, const uint32_t (*table)[2], size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (table[i][0] == type) return table[i][1];
  }
  return 22;
}

// A container reference counts when its type is 1-20; a negative number is none.
int counted(uint32_t type, uint16_t number) {
  if (type < 1 || type > 20) return -1;
  // Numbers from 0x8000 up read as negative and come out as -1.
  return static_cast<int16_t>(number) < 0 ? -1 : static_cast<int16_t>(number);
}

}  // namespace

uint32_t CT_ConvertQelIoLogDevType(uint32_t type) {
  static const uint32_t kOut[16] = {3, 3, 2, 1, 13, 40, 22, 4, 26, 34, 35, 45, 50, 45, 50, 55};
  return type < 16 ? kOut[type] : 22;
}

uint32_t CT_GetRezCtrType(uint32_t type) {
  static const uint32_t kTable[][2] = {{0, 0}, {1, 3}, {2, 1}, {3, 2}, {4, 4}, {8, 21}, {15, 34}, {17, 40}, {18, 45}};
  return mapped(type, kTable, sizeof kTable / sizeof kTable[0]);
}

// For 6 drives and a table entry with p = 6 and d = 6, t is 12, q is 2 and chunk is 4096. A size
// of 10240000 with unit 512 gives 20000 blocks, which hold 4 whole chunks, so usable becomes 6 x 6
// x 4096 x 4 / 12 = 49152.
unsigned int CT_GetRaid6SizeOf(REZAPI_CONTEXT* ctx, uint32_t drives, uint64_t size, uint64_t* usable, uint32_t unit) {
  *usable = 0;
  // Lets 4 to 35 drives through; testing for fewer than 4 first keeps drives - 4 from wrapping.
  if (drives < 4 || drives - 4 >= kRaid6Entries || unit == 0) return REZ_STS_SUCCESS;
  const unsigned char* options = ctx->raid6Options;
  const size_t table = kRaid6Tables[recordU32(options, kRaid6Flags) & 1u];
  const size_t entry = table + 4 * static_cast<size_t>(drives - 4);
  const uint64_t p = options[entry + 1];
  const uint64_t d = recordU16(options, entry + 2);
  const uint64_t t = p + d;
  if (t == 0) return REZ_STS_GENERAL_FAILURE;
  const uint64_t q = t / drives;
  // A q of 0 would make chunk 0, and the code below divides by chunk.
  if (q == 0) return REZ_STS_SUCCESS;
  const uint64_t chunk = q * 2048;
  const uint64_t blocks = size / unit;
  *usable = d * drives * chunk * (blocks / chunk) / t;
  return REZ_STS_SUCCESS;
}

void CT_GetMissingPPITableEntries(REZAPI_CONTEXT* ctx, REZ_PPI_ENTRY* entries, uint32_t* count) {
  *count = 0;
  const REZ_PHANTOM_CACHE* table = ctx->pPhantomCache;
  if (table == nullptr || table->entries == nullptr) return;
  for (uint32_t i = 0; i < table->count; ++i) {
    if (!table->entries[i].isMissing()) continue;
    REZ_PPI_ENTRY& out = entries[(*count)++];
    out = REZ_PPI_ENTRY{};
    // Copies 14 of the 16 bytes; the last two stay 0 from the line above.
    memcpy(out.bytes, table->entries[i].bytes, 14);
  }
}

int compareAddresses(const void* a, const void* b) {
  const uint32_t x = static_cast<const REZ_PPI_ENTRY*>(a)->deviceHandle();
  const uint32_t y = static_cast<const REZ_PPI_ENTRY*>(b)->deviceHandle();
  return static_cast<int32_t>(x - y);
}

void CT_DebugPrintPPIEntries(const char*, uint32_t, const REZ_PPI_ENTRY*) {
  RezApiEntryExit trace("CT_DebugPrintPPIEntries");
}

int CT_IsGenerationEqual(const tag_REZ_GENERATION* a, const tag_REZ_GENERATION* b) {
  return a->configAge == b->configAge ? 1 : 0;
}

uint32_t CT_GetMaxNumberOfCtrPartitions(REZAPI_CONTEXT* ctx) { return ctx->generalInfo.partitionTableLength() / 3; }

uint32_t CT_FindDiskOffset(uint64_t offset, uint32_t unit) {
  if (offset == UINT64_MAX || unit == 0) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(offset / unit);
}

// One shared number in any of the four pairings is enough, so primary 5 with secondary 7 matches a
// primary 7. An uncounted reference is -1 and matches nothing, not even another -1.
int DoPartitionContainerNumbersMatch(const REZ_PARTITION_CACHE_ELEMENT* a, const REZ_PARTITION_CACHE_ELEMENT* b) {
  const Partition& x = a->partition;
  const Partition& y = b->partition;
  const int a1 = counted(x.PrimaryType(), x.PrimaryContainer());
  const int a2 = counted(x.SecondaryType(), x.SecondaryContainer());
  const int b1 = counted(y.PrimaryType(), y.PrimaryContainer());
  const int b2 = counted(y.SecondaryType(), y.SecondaryContainer());
  auto same = [](int m, int n) { return m >= 0 && m == n; };
  return same(a1, b1) || same(a1, b2) || same(a2, b1) || same(a2, b2) ? 1 : 0;
}

// Reports a partition that is not running while a running one shares its container. The primary
// numbers must be equal too, so a match through a secondary reference alone is no conflict. The
// element cannot conflict with itself, since running elements have already left with 0.
int CT_IsConflictingPartition(REZAPI_CONTEXT* ctx, const REZ_PARTITION_CACHE_ELEMENT* element) {
  const uint32_t kind = element->kind();
  if (kind == PCE_FREE || kind == PCE_NO_MBR || kind == PCE_FREE_NO_MBR || element->partition.isRunning()) return 0;
  const REZ_PARTITION_CACHE* cache = ctx->pPartitionCache;
  if (cache == nullptr || cache->count == 0) return 0;
  for (uint32_t i = 0; i < cache->count; ++i) {
    const REZ_PARTITION_CACHE_ELEMENT& other = cache->elements[i];
    const uint32_t k = other.kind();
    if (k == PCE_FREE || k == PCE_NO_MBR || k == PCE_FREE_NO_MBR) continue;
    if (DoPartitionContainerNumbersMatch(element, &other) != 0 &&
        other.partition.PrimaryContainer() == element->partition.PrimaryContainer() && other.partition.isRunning()) {
      return 1;
    }
  }
  return 0;
}

// The order decides: a later non-zero test overwrites an earlier choice, so word 16 wins over 24,
// and 24 over 12.
void CT_CheckForHigherUpContainers(REZAPI_CONTEXT*, uint32_t* e) {
  if (e[12] != 0) {
    e[0] = e[9];
    e[1] = e[10];
  }
  if (e[24] != 0) {
    e[0] = e[21];
    e[1] = e[22];
  }
  if (e[16] != 0) {
    e[0] = e[25] != 0 ? e[13] : e[17];
    e[1] = e[18];
  }
}

// Month takes bits 0-3, day 4-8, hour 10-15, minute 16-21 and second 22-27. 15 March, 10:30:45
// packs to 3 + 240 + 10240 + 1966080 + 188743680 = 190720243. The year has no place in the word
// and is returned separately.
uint32_t CT_PackDateTime(uint32_t* yearsSince1900) {
  FAOS_TIME_INFO now{};
  faos_GetTime(0, &now);
  if (yearsSince1900 != nullptr) *yearsSince1900 = now.year >= 1900 ? now.year - 1900u : 0;
  return (now.month & 0xFu) | ((now.day & 0x1Fu) << 4) | ((now.hour & 0x3Fu) << 10) | ((now.minute & 0x3Fu) << 16) |
         ((now.second & 0x3Fu) << 22);
}

// Shifts and masks mirror CT_PackDateTime and must change with it. The year is one byte counted
// from 1900, so 124 becomes 2024. info must reach at least 216 bytes.
void CT_MoveCreationInfo2(const Partition* partition, void* info) {
  const unsigned char* block = partition->bytes + 4;
  const uint32_t packed = recordU32(block, 4);
  unsigned char* out = static_cast<unsigned char*>(info);
  setRecordU32(out, 84, recordU32(block, 8));
  setRecordU32(out, 88, recordU32(block, 12));
  out[92] = static_cast<unsigned char>(packed & 0xFu);
  out[93] = static_cast<unsigned char>((packed >> 4) & 0x1Fu);
  setRecordU16(out, 94, static_cast<uint16_t>(block[3] + 1900));
  out[96] = static_cast<unsigned char>((packed >> 10) & 0x3Fu);
  out[97] = static_cast<unsigned char>((packed >> 16) & 0x3Fu);
  out[98] = static_cast<unsigned char>((packed >> 22) & 0x3Fu);
  out[99] = block[2];
  setRecordU32(out, 212, block[0]);
}

// The older record keeps these fields at the same offsets.
void CT_MoveCreationInfo(const Partition* partition, void* info) { CT_MoveCreationInfo2(partition, info); }

void CT_SetDateTimeInfo(void* header) {
  uint32_t year = 0;
  const uint32_t packed = CT_PackDateTime(&year);
  setRecordU32(header, 20, packed);
  setRecordU16(header, 24, static_cast<uint16_t>(year));
}

STOR_NAMESPACE_END
