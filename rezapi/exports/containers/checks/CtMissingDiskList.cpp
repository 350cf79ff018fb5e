// The drives the controller's PPI table reports as missing and that the
// controller does not answer for any more: sorted by device handle, each
// handle once, kept in the context's missing-disk list.

#include <stdlib.h>
#include <string.h>

#include <new>
#include <vector>

#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/commands/containers/CtContainerHelpers.h"
#include "rezapi/exports/containers/checks/CtMissingDiskList.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/exports/devices/RezStorageDeviceInfo.h"
#include "rezapi/commands/devices/ScsiDevice.h"

// CT_GetMissingDiskList rebuilds the list from the cached table on each call: it collects the
// missing entries, keeps those for drives and passes them to CT_SortMissingDrives, which asks the
// controller about each handle. The resulting array is allocated with malloc and belongs to the
// context's list until the next call frees it. Finding nothing is a success with an empty list.
STOR_NAMESPACE_BEGIN

namespace {

// A handle can mark the absence of a device in a 16-bit or a 32-bit form, and both are tested.
constexpr uint32_t kNoDevice16 = 0xFFFFu;
constexpr uint32_t kNoDevice32 = 0xFFFFFFFFu;
constexpr uint32_t kEntryTypeDrive = 1;
constexpr uint32_t kEntryTypeDrive3 = 3;
constexpr unsigned int kNoMemory = 91;

bool hasDevice(uint32_t handle) { return handle != kNoDevice16 && handle != kNoDevice32; }

// Whether the controller still describes the drive the handle names.
bool driveAnswers(REZAPI_CONTEXT* ctx, uint32_t handle) {
  REZ_STORAGE_DEVICE device{};
  const int h = static_cast<int>(handle);
  device.word[REZ_DEVICE_BUS] = RezApiGetBusFromDeviceHandle(ctx, h);
  device.word[REZ_DEVICE_TARGET] = RezApiGetTargetFromDeviceHandle(ctx, h);
  device.word[REZ_DEVICE_LUN] = RezApiGetLunFromDeviceHandle(ctx, h);
  device.word[REZ_DEVICE_SERIAL] = ctx->generalInfo.serialNumber(0);
  REZ_STORAGE_DEVICE_INFO info;
  // Any failure of the query counts as no answer, whatever its cause.
  return RezGetStorageDeviceInfo(ctx->hAdapter, 0, &device, &info) == REZ_STS_SUCCESS;
}

}  // namespace

void CT_SortMissingDrives(REZAPI_CONTEXT* ctx, const REZ_PPI_ENTRY* in, REZ_PPI_ENTRY* out, uint32_t inCount,
                          uint32_t* outCount) {
  RezApiEntryExit trace("CT_SortMissingDrives");
  uint32_t kept = 0;
  for (uint32_t i = 0; i < inCount; ++i) {
    const uint32_t handle = in[i].deviceHandle();
    if (!hasDevice(handle)) continue;
    bool repeated = false;
    // Compares with all earlier inputs, not just the kept ones, so a drive that answered is not
    // queried again. Handles 5, 5, 9 cause two queries.
    for (uint32_t j = 0; j < i && !repeated; ++j) repeated = in[j].deviceHandle() == handle;
    if (repeated || driveAnswers(ctx, handle)) continue;
    // Up to inCount entries can be kept, so out needs that much room.
    out[kept++] = in[i];
  }
  *outCount = kept;
  qsort(out, kept, sizeof *out, compareAddresses);
}

unsigned int CT_GetMissingDiskList(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("CT_GetMissingDiskList");
  if (ctx->pDeadPartitions == nullptr) {
    ctx->pDeadPartitions = new (std::nothrow) REZ_DEAD_PARTITIONS();
    if (ctx->pDeadPartitions == nullptr) return kNoMemory;
  }
  REZ_DEAD_PARTITIONS& list = *ctx->pDeadPartitions;
  // Emptied first, so that every later early return leaves an empty list and not a stale one.
  free(list.entries);
  list.entries = nullptr;
  list.count = 0;

  const REZ_PHANTOM_CACHE* table = ctx->pPhantomCache;
  if (table == nullptr || table->entries == nullptr || table->count == 0) return REZ_STS_SUCCESS;
  // Sized for the whole table, as the number of missing entries is known only after the call.
  std::vector<REZ_PPI_ENTRY> missing(table->count);
  uint32_t count = 0;
  CT_GetMissingPPITableEntries(ctx, missing.data(), &count);
  if (count == 0) return REZ_STS_SUCCESS;

  // An entry of another type stands for itself and the count - 1 entries
  // after it, which are passed over with it.
  std::vector<REZ_PPI_ENTRY> drives;
  for (uint32_t i = 0; i < count;) {
    const REZ_PPI_ENTRY& e = missing[i];
    const bool drive = e.type() == kEntryTypeDrive || e.type() == kEntryTypeDrive3;
    if (!drive) {
      // An entry at index 2 with count 3 leads on to index 5. A count of 0 is taken as 1, or the
      // loop would never advance.
      i += e.count() != 0 ? e.count() : 1;
      continue;
    }
    if (e.count() != 0) drives.push_back(e);
    ++i;
  }
  if (drives.empty()) return REZ_STS_SUCCESS;

  auto* entries = static_cast<REZ_PPI_ENTRY*>(malloc(drives.size() * sizeof(REZ_PPI_ENTRY)));
  if (entries == nullptr) return kNoMemory;
  uint32_t sorted = 0;
  CT_SortMissingDrives(ctx, drives.data(), entries, static_cast<uint32_t>(drives.size()), &sorted);
  // Handled apart so that realloc is never asked for zero bytes.
  if (sorted == 0) {
    free(entries);
    return REZ_STS_SUCCESS;
  }
  // If shrinking fails the old block is still valid, so it is kept at its larger size.
  if (auto* shrunk = static_cast<REZ_PPI_ENTRY*>(realloc(entries, sorted * sizeof(REZ_PPI_ENTRY)))) entries = shrunk;
  list.entries = entries;
  list.count = sorted;
  return REZ_STS_SUCCESS;
}

STOR_NAMESPACE_END
