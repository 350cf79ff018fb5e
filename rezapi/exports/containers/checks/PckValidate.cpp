// The checks of free space, chunk sizes, channel modes, the largest member
// below a container and tasks on a device, and the controller predicates.

#include "rezapi/exports/containers/checks/PckChecks.h"

#include <stdlib.h>

#include <vector>

#include "rezapi/commands/containers/CtContainerHelpers.h"
#include "rezapi/commands/containers/CtContainerInfoRecord.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/vocabulary/RezStorageDevice.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"
#include "rezapi/os/trace/RezThrow.h"
#include "rezapi/commands/devices/ScsiDevice.h"

// Vets container requests against the partition cache, the controller's limits and its task list,
// and reports a refusal by throwing a status through faos_Throw. PCK_ValidateFreeSpace is the
// broadest check: it refreshes the partition cache held by the context, then relies on the
// per-device partition count, the channel mode check and the lookup of free stretches. The refresh
// has to come first, because the lookup compares each requested stretch with the cache entries.
// The predicates at the end answer 1 or 0 from context fields, and the user chunk check consults
// one of them.
STOR_NAMESPACE_BEGIN

namespace {

constexpr unsigned int REZ_STS_BAD_CHUNK = 26;
// Containers nest at most a few levels; a record naming itself ends here.
constexpr int kMaxNesting = 8;

// Both stretches are half-open, so neighbours that only touch pass: one of 65536 bytes at 0 and
// one starting at 65536 do not overlap.
bool overlaps(uint64_t aStart, uint64_t aSize, uint64_t bStart, uint64_t bSize) {
  return aStart < bStart + bSize && bStart < aStart + aSize;
}

// The free-space entry of the cache that holds the whole stretch.
void checkInFreeSpace(const REZ_PARTITION_CACHE* cache, uint32_t handle, uint64_t start, uint64_t size,
                      uint64_t blockSize) {
  for (uint32_t i = 0; i < cache->count; ++i) {
    const REZ_PARTITION_CACHE_ELEMENT& e = cache->elements[i];
    if (e.partition.Device() != handle) continue;
    // The cache counts in blocks and the request in bytes, so both ends are scaled first: block
    // 2048 of 512 bytes becomes byte 1048576.
    const uint64_t from = e.partition.SS64() * blockSize;
    const uint64_t to = (e.partition.SS64() + e.partition.SC64()) * blockSize;
    if (start < from || start >= to) continue;
    // The start alone picks the entry. 148 means it lies in an entry that is not free; 149 is left
    // for a start outside the device's entries or a stretch running past the end of its free
    // entry.
    if (e.kind() != PCE_FREE) faos_Throw(148, "PCK_ValidateFreeSpace");
    if (start + size <= to) return;
  }
  faos_Throw(149, "PCK_ValidateFreeSpace");
}

// Only ever raises *maximum, so the value passed in competes with the lengths found. Members that
// are devices contribute their length; members that are containers are followed one level down.
void maxPartitionSize(REZAPI_CONTEXT* ctx, uint32_t container, uint64_t* maximum, int depth) {
  std::vector<unsigned char> info(CI_FULL_SIZE - 72, 0);
  const tag_REZ_CONTAINER id{container, 0, 0};
  const unsigned int status =
      RezGetContainerInfo2(ctx->hAdapter, 0, &id, reinterpret_cast<REZ_CONTAINER_INFO_EXTND*>(info.data()),
                           static_cast<unsigned int>(info.size()));
  if (status != REZ_STS_SUCCESS) faos_Throw(status, "PCK_InternalGetContainersMaxPartitionSize");
  // The count in the record is capped by the number of members the buffer can hold, so that the
  // loop stays inside info.
  const uint32_t members = std::min(recordU32(info.data(), CI_MEMBER_COUNT), CI_MemberRoom(info.size()));
  const bool drives = recordU32(info.data(), CI_DEVICE_MEMBERS) != 0;
  for (uint32_t i = 0; i < members; ++i) {
    const unsigned char* member = CI_Member(info.data(), i);
    if (drives) {
      *maximum = std::max(*maximum, recordU64(member, CI_MEMBER_LENGTH));
    } else if (recordU32(member, 0) != CI_NONE && depth < kMaxNesting) {
      maxPartitionSize(ctx, recordU32(member, 0), maximum, depth + 1);
    }
  }
}

}  // namespace

// Counts the partitions of this controller on the device, leaving out those that start at block 0.
// Entries with a nonzero relation106 count as one together: three ordinary ones and two of these
// give 4. The cache is updated before its mutex is taken, and the mutex is then held for the whole
// scan.
uint32_t CT_GetNumberOfPartitionsAlreadyOnDevice(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device) {
  if (device == nullptr) return 0;
  const uint32_t handle =
      RezApiGetDevtFromBLT(ctx, static_cast<int>(device->word[REZ_DEVICE_BUS]),
                           static_cast<int>(device->word[REZ_DEVICE_TARGET]), static_cast<int>(device->word[REZ_DEVICE_LUN]));
  CT_UpdateCache(ctx);
  REZ_PARTITION_CACHE* cache = CT_PartitionCacheOf(ctx);
  CMutexHold hold(cache->mutex);
  const uint32_t owner = ctx->generalInfo.serialNumber(0);
  uint32_t count = 0;
  bool sharedCounted = false;
  for (uint32_t i = 0; i < cache->count; ++i) {
    const Partition& p = cache->elements[i].partition;
    if (p.OwnerId() != owner || p.Device() != handle || p.SS64() == 0) continue;
    if (p.relation106() != 0) {
      if (sharedCounted) continue;
      sharedCounted = true;
    }
    ++count;
  }
  return count;
}

void PCK_ValidateFreeSpace(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE_SPACE* spaces, uint32_t count,
                           uint32_t allowSmall, uint32_t blockSize) {
  RezApiEntryExit trace("PCK_ValidateFreeSpace");
  if (spaces == nullptr && count != 0) faos_Throw(REZ_STS_BAD_PARAMETER, "PCK_ValidateFreeSpace");
  // Invalidating before the update keeps entries from an earlier layout from deciding this check.
  CT_InvalidateCache(ctx);
  CT_UpdateCache(ctx);
  const uint32_t limit = CT_GetMaxNumberOfCtrPartitions(ctx);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t k = 0;
    // k counts this space and the later ones on the same device, so a device's first space carries
    // the full number: spaces on devices A, B, A give 2, 1, 1. Added to the partitions already
    // there, that first sum is the one that must stay within the limit.
    for (uint32_t j = i; j < count; ++j) k += sameDeviceAddress(spaces[j].device, spaces[i].device) ? 1 : 0;
    if (CT_GetNumberOfPartitionsAlreadyOnDevice(ctx, &spaces[i].device) + k > limit) {
      faos_Throw(581, "PCK_ValidateFreeSpace");
    }
  }
  REZ_PARTITION_CACHE* cache = CT_PartitionCacheOf(ctx);
  uint64_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const REZ_STORAGE_DEVICE_SPACE& s = spaces[i];
    const uint32_t handle = SCSI_GetInternalID(ctx, &s.device);
    // Start and size must both be multiples of 65536 bytes: a start of 1048576 passes, 1000000
    // ends with 147.
    if ((s.start & 0xFFFFu) != 0 || (s.size & 0xFFFFu) != 0) faos_Throw(147, "PCK_ValidateFreeSpace");
    PCK_ValidateChannelMode(ctx, 1, &s.device, 1);
    if (cache->count == 0) faos_Throw(149, "PCK_ValidateFreeSpace");
    checkInFreeSpace(cache, handle, s.start, s.size, blockSize);
    total += s.size;
    // Comparing with later spaces is enough, since each earlier pair was compared when the earlier
    // space had its turn. Spaces on different devices may share the same offsets.
    for (uint32_t j = i + 1; j < count; ++j) {
      if (SCSI_GetInternalID(ctx, &spaces[j].device) != handle) continue;
      if (overlaps(s.start, s.size, spaces[j].start, spaces[j].size)) faos_Throw(150, "PCK_ValidateFreeSpace");
    }
  }
  // The minimum applies to the sum of all spaces, not to each one. A nonzero allowSmall lifts this
  // test alone.
  if (allowSmall == 0 && total < ctx->generalInfo.minContainerSize()) faos_Throw(146, "PCK_ValidateFreeSpace");
}

// The chunk must lie between the limits, be a multiple of the step and divide the size evenly.
// With 16384 as minimum and step and 65536 as maximum, 49152 passes for a size of 98304, while
// 40000 is refused.
void PCK_ValidateChunkSize(REZAPI_CONTEXT* ctx, uint32_t chunk, uint64_t size) {
  RezApiEntryExit trace("PCK_ValidateChunkSize");
  const REZ_GENERAL_INFO2& gi = ctx->generalInfo;
  const uint32_t minimum = gi.u32(GI_MIN_STRIPE);
  const uint32_t step = gi.u32(GI_THIRD_STRIPE);
  const uint32_t maximum = gi.u32(GI_MAX_STRIPE);
  // No remainder is defined for a step or chunk of 0: such a chunk is refused.
  if (chunk == 0 || step == 0 || chunk < minimum || chunk > maximum || chunk % step != 0 || size % chunk != 0) {
    faos_Throw(REZ_STS_BAD_CHUNK, "PCK_ValidateChunkSize");
  }
}

void PCK_ValidateUserChunkSize(REZAPI_CONTEXT* ctx, uint32_t* chunk) {
  RezApiEntryExit trace("PCK_ValidateUserChunkSize");
  if (chunk == nullptr) faos_Throw(REZ_STS_BAD_PARAMETER, "PCK_ValidateUserChunkSize");
  if (ctx->generalInfo.controllerKind() == 4 || *chunk == 0) return;
  // These four values are taken as kilobytes and rewritten in the caller's variable, so 64 becomes
  // 65536 there. The change stays even when the chunk is refused further down.
  if (*chunk == 8 || *chunk == 16 || *chunk == 32 || *chunk == 64) *chunk *= 1024;
  const uint32_t minimum = ctx->generalInfo.u32(GI_MIN_STRIPE);
  const uint32_t maximum = ctx->generalInfo.u32(GI_MAX_STRIPE);
  // A minimum of 0 never doubles: nothing passes by the doubling rule then.
  for (uint32_t size = minimum; size != 0 && size <= maximum; size *= 2) {
    // Only the minimum doubled some number of times is accepted: limits of 16384 and 65536 admit
    // 16384, 32768 and 65536, but not 49152.
    if (size == *chunk) return;
    // Doubling a larger value would wrap to a smaller nonzero one and the loop could go on.
    // Exactly 0x80000000 wraps to 0, which the loop condition catches.
    if (size > 0x80000000u) break;
  }
  // 8192 is let through on these adapters even when the doubling from the minimum does not reach
  // it.
  if (*chunk == 8192 && PCK_IsRuvoServerLegacy(ctx) != 0) return;
  faos_Throw(REZ_STS_BAD_CHUNK, "PCK_ValidateUserChunkSize");
}

// Demands that every device sits on a bus set to the given mode, else 28. A null list is refused
// even with a count of 0; an empty list with a valid pointer passes.
void PCK_ValidateChannelMode(REZAPI_CONTEXT* ctx, uint32_t mode, const REZ_STORAGE_DEVICE* devices, uint32_t count) {
  RezApiEntryExit trace("PCK_ValidateChannelMode");
  if (ctx == nullptr || devices == nullptr) faos_Throw(REZ_STS_BAD_PARAMETER, "PCK_ValidateChannelMode");
  if (count == 0) return;
  const uint32_t buses = ctx->generalInfo.nBuses();
  auto modeOf = [&](const REZ_STORAGE_DEVICE& d) {
    // Only the low byte of the bus word selects the channel; higher bits are ignored.
    const uint32_t bus = d.word[REZ_DEVICE_BUS] & 0xFFu;
    // The mode table has room for this many buses, whatever the count says.
    if (bus >= buses || bus >= static_cast<uint32_t>(REZAPI_CONTEXT::kMaxChannels)) {
      faos_Throw(36, "PCK_ValidateChannelMode");
    }
    return ctx->channelModes[bus];
  };
  const uint32_t first = modeOf(devices[0]);
  if (first != mode) faos_Throw(28, "PCK_ValidateChannelMode");
  for (uint32_t i = 1; i < count; ++i) {
    if (modeOf(devices[i]) != first) faos_Throw(28, "PCK_ValidateChannelMode");
  }
}

// The caller must set *maximum beforehand, to 0 for the plain maximum, because the walk starts
// from whatever it holds.
void PCK_InternalGetContainersMaxPartitionSize(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER* container,
                                               uint64_t* maximum) {
  RezApiEntryExit trace("PCK_InternalGetContainersMaxPartitionSize");
  if (container == nullptr || maximum == nullptr) faos_Throw(REZ_STS_BAD_PARAMETER, "PCK_InternalGetContainersMaxPartitionSize");
  maxPartitionSize(ctx, container->container, maximum, 0);
}

// Bit 0 is the only test known here; without it the answer is 0 and no task list is fetched. A
// device with tasks gives 1, or status 270 under REZ_THROW.
int PCK_ScsiDeviceIs(REZAPI_CONTEXT* ctx, uint32_t handle, uint32_t bits, REZ_THROW_MODE mode) {
  RezApiEntryExit trace("PCK_ScsiDeviceIs");
  if ((bits & 1u) == 0) return 0;
  REZ_TASK_DESCRIPTOR tasks[REZ_MAX_TASK_DESCRIPTORS];
  if (AIF_GetTaskListForScsi(ctx, static_cast<int>(handle), tasks) == 0) return 0;
  if (mode != REZ_THROW) return 1;
  faos_Throw(270, "PCK_ScsiDeviceIs");
}

int PCK_HasNoHostDriver(const REZAPI_CONTEXT* ctx) { return ctx->nReserved == 0 && ctx->bNoHostDriver == 1 ? 1 : 0; }

int PCK_IsRuvoServerRomb(const REZAPI_CONTEXT* ctx) {
  const uint32_t type = ctx->generalInfo.enumAdapterType();
  return type == 9 || type == 13 || type == 14 ? 1 : 0;
}

// Accepts adapter type 8 besides the types of PCK_IsRuvoServerRomb, so a type added there counts
// here too.
int PCK_IsRuvoServerLegacy(const REZAPI_CONTEXT* ctx) {
  return PCK_IsRuvoServerRomb(ctx) != 0 || ctx->generalInfo.enumAdapterType() == 8 ? 1 : 0;
}

STOR_NAMESPACE_END
