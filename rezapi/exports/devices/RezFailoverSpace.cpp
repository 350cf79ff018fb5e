// The host path of the spare export, and what both paths share: the
// snapshot refusal, the room of a listing and the candidate-spare marks.

#include "rezapi/exports/devices/RezFailoverSpace.h"

#include <algorithm>
#include <new>
#include <vector>

#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtContainerHelpers.h"
#include "rezapi/commands/devices/CtFailoverCommands.h"
#include "rezapi/commands/devices/CtFailoverMarks.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/vocabulary/RezOptionBits.h"
#include "rezapi/exports/frame/RezRelatedHandles.h"
#include "rezapi/os/trace/RezThrow.h"
#include "rezapi/commands/devices/ScsiDevice.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t OPTIONS2_SNAPSHOT_SPARES = 1u << 20;
// Firmware that takes spares for snapshot containers, whatever its second
// byte.
constexpr uint32_t SNAPSHOT_SPARE_REVISION = 0x05000002u;
constexpr uint32_t SNAPSHOT_SPARE_REVISION_MASK = 0xFF00FFFFu;
constexpr uint32_t NO_DEVICE_HANDLE = 0xFFFF;

bool mayChange(const REZAPI_CONTEXT* ctx) {
  return ctx->accessMode == 1 || ctx->accessMode == 3 || ctx->accessMode == 6;
}

// The container's unique identifier as the controller that owns it reads
// it; 0 when that read fails.
uint32_t uniqueIdOnOwner(void* handle, const tag_REZ_CONTAINER& container) {
  void* owner = nullptr;
  const unsigned int status = RezGetHandleFromSerial(handle, container.serialWord1, &owner);
  if (status != REZ_STS_SUCCESS) faos_Throw(status, "RezFailoverSpace");
  uint32_t uid = 0;
  const unsigned int read = RezWithHeldContext(owner, [&](REZAPI_CONTEXT* ownerCtx) {
    return CT_GetContainerSerialNumber(ownerCtx, container.container, &uid);
  });
  return read == REZ_STS_SUCCESS ? uid : 0;
}

// The global spares of the PPI table that the controller no longer sees.
std::vector<REZ_STORAGE_DEVICE> missingGlobalSpares(REZAPI_CONTEXT* ctx) {
  std::vector<REZ_STORAGE_DEVICE> records;
  for (const REZ_PPI_ENTRY& e : failoverMissingEntries(ctx)) {
    if (e.type() != PPI_TYPE_GLOBAL_SPARE || e.count() == 0 || e.deviceHandle() == NO_DEVICE_HANDLE) continue;
    const int handle = static_cast<int>(e.deviceHandle());
    REZ_STORAGE_DEVICE record{};
    record.word[REZ_DEVICE_LOCATION_KIND] = 1;
    record.word[REZ_DEVICE_BUS] = RezApiGetBusFromDeviceHandle(ctx, handle);
    record.word[REZ_DEVICE_TARGET] = RezApiGetTargetFromDeviceHandle(ctx, handle);
    record.word[REZ_DEVICE_LUN] = RezApiGetLunFromDeviceHandle(ctx, handle);
    record.word[REZ_DEVICE_SERIAL] = ctx->generalInfo.serialNumber(0);
    records.push_back(record);
  }
  return records;
}

// Listings and unknown actions on the host path: the controller's answer in
// a local array of m records, then the global spares it no longer sees.
unsigned int listOnHost(REZAPI_CONTEXT* ctx, uint32_t uniqueId, unsigned int action, unsigned int* count,
                        REZ_STORAGE_DEVICE* devices) {
  const unsigned int m = failoverListRoom(*count);
  std::vector<REZ_STORAGE_DEVICE> missing;
  if (action == REZ_FO_LIST_GLOBAL) missing = missingGlobalSpares(ctx);
  std::vector<REZ_STORAGE_DEVICE> local(m);
  unsigned int k = m;
  const unsigned int status = failoverOnController(ctx, uniqueId, action, &k, local.data(), true);
  const unsigned int total = k + static_cast<unsigned int>(missing.size());
  const unsigned int room = *count;
  *count = total;
  if (devices == nullptr) return REZ_STS_SUCCESS;
  if (room < total) return REZ_STS_BUFFER_TOO_SMALL;
  const unsigned int copied = std::min(k, m);
  std::copy(local.begin(), local.begin() + copied, devices);
  std::copy(missing.begin(), missing.end(), devices + copied);
  return status;
}

}  // namespace

std::vector<REZ_PPI_ENTRY> failoverMissingEntries(REZAPI_CONTEXT* ctx) {
  std::vector<REZ_PPI_ENTRY> entries;
  const REZ_PHANTOM_CACHE* table = ctx->pPhantomCache;
  if (table == nullptr || table->entries == nullptr || table->count == 0) return entries;
  try {
    entries.resize(table->count);
  } catch (const std::bad_alloc&) {
    faos_Throw(REZ_STS_ALLOCATION_FAILED, "RezFailoverSpace");
  }
  uint32_t found = 0;
  CT_GetMissingPPITableEntries(ctx, entries.data(), &found);
  entries.resize(std::min<size_t>(found, entries.size()));
  return entries;
}

unsigned int failoverListRoom(unsigned int count) {
  return count == 0 ? 1u : std::min<unsigned int>(count, FAILOVER_SLOTS);
}

void failoverRefuseSnapshot(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER* container) {
  if ((ctx->generalInfo.supportedOptions2() & OPTIONS2_SNAPSHOT_SPARES) != 0) return;
  const uint32_t revision = static_cast<uint32_t>(ctx->generalInfo.firmwareRevision());
  if ((revision & SNAPSHOT_SPARE_REVISION_MASK) == SNAPSHOT_SPARE_REVISION) return;
  if (PCK_ContainerIs(ctx, container->container, PCK_NOT_SNAPSHOT, REZ_ANSWER) == 1) {
    faos_Throw(REZ_STS_NOT_SUPPORTED, "RezFailoverSpace");
  }
}

unsigned int failoverCandidateMarks(REZAPI_CONTEXT* ctx, unsigned int action, unsigned int count, unsigned int m,
                                    const REZ_STORAGE_DEVICE* devices) {
  if ((ctx->generalInfo.supportedOptions2() & OPTIONS2_SOFTWARE_SECTORS) == 0) return REZ_STS_NOT_SUPPORTED;
  if (!mayChange(ctx)) return REZ_STS_CHANGE_ACCESS_REQUIRED;
  PCK_ValidateChannelMode(ctx, 1, devices, count);
  for (unsigned int i = 0; i < m; ++i) {
    const uint32_t id = SCSI_GetInternalID(ctx, &devices[i]);
    if (action == REZ_FO_SET_CANDIDATE) {
      CT_SetCandidateSpare(ctx, id);
    } else {
      CT_ClrCandidateSpare(ctx, id);
    }
  }
  return REZ_STS_SUCCESS;
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" {

REZ_EXPORT unsigned int RezFailoverSpace(void* handle, tag_REZ_CONTAINER* container, unsigned int action,
                                         unsigned int* count, REZ_STORAGE_DEVICE* devices) {
  return RezRunExport(
      "RezFailoverSpace", handle, RezAccessClass::Query, REZ_FRAME_FULL, [&](REZAPI_CONTEXT* ctx) -> unsigned int {
        if ((ctx->generalInfo.supportedOptions3() & OPTIONS3_DEVICE_COMMANDS) != 0) {
          return RezNewFailoverSpace(handle, container != nullptr ? &container->container : nullptr, action, count,
                                     devices);
        }
        if (count == nullptr) return REZ_STS_BAD_PARAMETER;
        const bool checkFreeSpace = action == REZ_FO_ASSIGN_DEDICATED_CHECKED;
        if (checkFreeSpace) action = REZ_FO_ASSIGN_DEDICATED;
        uint32_t uniqueId = 0;
        if (container != nullptr) {
          failoverRefuseSnapshot(ctx, container);
          uniqueId = uniqueIdOnOwner(handle, *container);
        }
        switch (action) {
          case REZ_FO_ASSIGN_DEDICATED:
          case REZ_FO_REMOVE_DEDICATED:
          case REZ_FO_ASSIGN_GLOBAL:
          case REZ_FO_REMOVE_GLOBAL:
            if (checkFreeSpace) PCK_ValidateContainerDedicatedHotSpares(ctx, container, *count, devices);
            return failoverOnController(ctx, uniqueId, action, count, devices, true);
          case REZ_FO_SET_CANDIDATE:
          case REZ_FO_CLEAR_CANDIDATE:
            return failoverCandidateMarks(ctx, action, *count, failoverListRoom(*count), devices);
          default:
            return listOnHost(ctx, uniqueId, action, count, devices);
        }
      });
}

}
