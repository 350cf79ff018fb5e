// Reads of the controller's partition tables. Each read tries the 420-byte
// command first and falls back to the 196- and 160-byte commands of older
// controllers when the container command answers 37 (unknown command).

#include <string.h>

#include <new>
#include <vector>

#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/transport/RezApiFibDebugger.h"
#include "rezapi/os/trace/RezThrow.h"

// Fetches partition entries from the controller and hands them out in one 420-byte layout,
// whichever command form was understood. The two table reads share one fallback loop; the
// single-entry read runs its own because it also sends a request buffer. A read succeeds only when
// the FIB status is good and the reply's status word has the expected value. The element readers
// sit on top: they read into a temporary table, copy it into cache elements and widen the sector
// fields where needed. The plain table reads do not widen, so their callers see the 64-bit fields
// as they arrived.
STOR_NAMESPACE_BEGIN

namespace {

enum : uint32_t { OPTIONS3_LARGE_DISK = 1u << 4 };
enum : unsigned int { REZ_STS_PARTITION_READ_FAILED = 39 };

struct Form {
  uint32_t code;
  uint32_t size;
};
// Each row pairs a command code with the entry size it transfers. The loops stop at the first row
// the controller understands, so the largest form has to stay first or entries would arrive
// shortened.
const Form kSingle[] = {{213, PARTITION_SIZE}, {199, PARTITION_SIZE_2}, {3, PARTITION_SIZE_OLD}};
const Form kTable[] = {{212, PARTITION_SIZE}, {198, PARTITION_SIZE_2}, {85, PARTITION_SIZE_OLD}};
const Form kDisk[] = {{214, PARTITION_SIZE}, {200, PARTITION_SIZE_2}, {86, PARTITION_SIZE_OLD}};

bool hasLargeDisks(REZAPI_CONTEXT* ctx) { return (ctx->generalInfo.supportedOptions3() & OPTIONS3_LARGE_DISK) != 0; }

// Spreads count entries of the given size into 420-byte partitions, each
// tail zeroed.
void spread(const std::vector<unsigned char>& raw, uint32_t size, Partition* out, int count) {
  for (int i = 0; i < count; ++i) {
    // A 196-byte entry fills bytes 0 to 195 and leaves 196 to 419 zero, so SS64 at 256 and SC64 at
    // 264 read 0 until widenSectors sets them.
    memset(out[i].bytes, 0, PARTITION_SIZE);
    memcpy(out[i].bytes, raw.data() + static_cast<size_t>(i) * size, size);
  }
}

// Reads count entries with one command of the chain; returns the FIB status
// and leaves the reply's status word in r0.
template <size_t N>
unsigned int readTable(REZAPI_CONTEXT* ctx, const Form (&forms)[N], uint32_t p1, Partition* out, int count,
                       uint32_t* r0) {
  unsigned int status = REZ_STS_CT_BAD_STATUS;
  for (const Form& form : forms) {
    std::vector<unsigned char> raw;
    try {
      // The buffer is sized anew for each form: ten entries take 4200, 1960 or 1600 bytes.
      raw.assign(static_cast<size_t>(count) * form.size, 0);
    } catch (const std::bad_alloc&) {
      faos_Throw(REZ_STS_CT_NO_MEMORY, "CT_GetPartitionsInMemory");
    }
    // Both words are passed by pointer, so each attempt starts from fresh values and not from what
    // a refused command may have left in them.
    uint32_t w0 = 0;
    uint32_t w1 = p1;
    status = CT_SendReceiveFIB(ctx, form.code, &w0, &w1, nullptr, nullptr, 0, raw.empty() ? nullptr : raw.data(),
                               static_cast<unsigned int>(raw.size()), 0);
    // Only the bad status moves on to the next form. Any other result is final, and out is written
    // only on success.
    if (status == REZ_STS_CT_BAD_STATUS) continue;
    *r0 = w0;
    if (status == REZ_STS_SUCCESS) spread(raw, form.size, out, count);
    return status;
  }
  // Reached when every form was refused; r0 and out are then untouched.
  return status;
}

void widenAndLog(REZAPI_CONTEXT* ctx, REZ_PARTITION_CACHE_ELEMENT* elements, int count) {
  const bool large = hasLargeDisks(ctx);
  for (int i = 0; i < count; ++i) {
    Partition& p = elements[i].partition;
    // Widening has to come before the test below, which reads SC64 to recognise an empty slot.
    if (!large) p.widenSectors();
    if (p.OwnerId() == 0 && p.SC64() == 0) continue;
    RezDebugPrintf(large ? "SUPP: [i:%d] [%d] %llu %llu (%u %u)" : "NOT SUPP: [i:%d] [%d] %llu %llu (%u %u)", i,
                   p.Device(), static_cast<unsigned long long>(p.SS64()), static_cast<unsigned long long>(p.SC64()),
                   p.SS(), p.SC());
  }
}

}  // namespace

// The entry is returned already widened, unlike those of the plain table reads. The caller's
// partition is written only after both checks have passed, so a throw leaves it as it was.
unsigned int CT_GetPartitionInMemory(REZAPI_CONTEXT* ctx, unsigned int index, Partition* partition) {
  RezApiEntryExit trace("CT_GetPartitionInMemory");
  for (const Form& form : kSingle) {
    unsigned char request[PARTITION_SIZE] = {};
    unsigned char reply[PARTITION_SIZE] = {};
    uint32_t w0 = 0;
    uint32_t w1 = index;
    unsigned int status = CT_SendReceiveFIB(ctx, form.code, &w0, &w1, nullptr, request, form.size, reply, form.size, 0);
    if (status == REZ_STS_CT_BAD_STATUS) continue;
    if (status != REZ_STS_SUCCESS) faos_Throw(status, "CT_GetPartitionInMemory");
    // A good FIB status with another reply word is still a failed read, reported as 39.
    if (w0 != 68) faos_Throw(REZ_STS_PARTITION_READ_FAILED, "CT_GetPartitionInMemory");
    memset(partition->bytes, 0, PARTITION_SIZE);
    memcpy(partition->bytes, reply, form.size);
    if (hasLargeDisks(ctx)) {
      RezDebugPrintf("SUPP: [TableOffset:%u] %llu %llu (%u %u)", index,
                     static_cast<unsigned long long>(partition->SS64()),
                     static_cast<unsigned long long>(partition->SC64()), partition->SS(), partition->SC());
    } else {
      partition->widenSectors();
      RezDebugPrintf("NOT SUPP: [TableOffset:%u] %llu %llu (%u %u)", index,
                     static_cast<unsigned long long>(partition->SS64()),
                     static_cast<unsigned long long>(partition->SC64()), partition->SS(), partition->SC());
    }
    return REZ_STS_SUCCESS;
  }
  faos_Throw(REZ_STS_CT_BAD_STATUS, "CT_GetPartitionInMemory");
}

unsigned int CT_GetPartitionsInMemory(REZAPI_CONTEXT* ctx, Partition* partitions, int count) {
  RezApiEntryExit trace("CT_GetPartitionsInMemory");
  // A count of zero or less succeeds without sending a command and leaves the array alone.
  if (count <= 0) return REZ_STS_SUCCESS;
  uint32_t r0 = 0;
  unsigned int status = readTable(ctx, kTable, 0, partitions, count, &r0);
  if (status != REZ_STS_SUCCESS) faos_Throw(status, "CT_GetPartitionsInMemory");
  if (r0 != 202) faos_Throw(REZ_STS_PARTITION_READ_FAILED, "CT_GetPartitionsInMemory");
  return REZ_STS_SUCCESS;
}

unsigned int CT_GetDiskPartitions(REZAPI_CONTEXT* ctx, int slice, Partition* partitions, int count) {
  RezApiEntryExit trace("CT_GetDiskPartitions");
  if (count <= 0) return REZ_STS_SUCCESS;
  uint32_t r0 = 0;
  unsigned int status = readTable(ctx, kDisk, static_cast<uint32_t>(slice), partitions, count, &r0);
  // A bad FIB status is reported as 39 here too, while the in-memory table read throws the status
  // itself.
  if (status != REZ_STS_SUCCESS || r0 != 204) faos_Throw(REZ_STS_PARTITION_READ_FAILED, "CT_GetDiskPartitions");
  return REZ_STS_SUCCESS;
}

namespace {

template <class Read>
unsigned int readElements(REZAPI_CONTEXT* ctx, REZ_PARTITION_CACHE_ELEMENT* elements, int count, Read&& read) {
  if (count <= 0) return REZ_STS_SUCCESS;
  // The table commands fill entries 420 bytes apart, but elements lie 656 bytes apart, so the
  // entries pass through a packed temporary array.
  std::vector<Partition> partitions(static_cast<size_t>(count));
  // The readers passed in throw on failure, so no return value is looked at and the elements are
  // still unchanged at that point.
  read(partitions.data());
  for (int i = 0; i < count; ++i) {
    // Zeroing the whole element also sets its kind to 0, which is none of the PCE_ values; the
    // kind is left for the caller to set.
    memset(&elements[i], 0, sizeof elements[i]);
    elements[i].partition = partitions[static_cast<size_t>(i)];
  }
  widenAndLog(ctx, elements, count);
  return REZ_STS_SUCCESS;
}

}  // namespace

unsigned int CT_GetPCEsForPartitionsInMemory(REZAPI_CONTEXT* ctx, REZ_PARTITION_CACHE_ELEMENT* elements, int count) {
  RezApiEntryExit trace("CT_GetPCEsForPartitionsInMemory");
  return readElements(ctx, elements, count, [&](Partition* p) { CT_GetPartitionsInMemory(ctx, p, count); });
}

unsigned int CT_GetPCEsForDiskPartitions(REZAPI_CONTEXT* ctx, int slice, REZ_PARTITION_CACHE_ELEMENT* elements,
                                         int count) {
  RezApiEntryExit trace("CT_GetPCEsForDiskPartitions");
  return readElements(ctx, elements, count, [&](Partition* p) { CT_GetDiskPartitions(ctx, slice, p, count); });
}

STOR_NAMESPACE_END
