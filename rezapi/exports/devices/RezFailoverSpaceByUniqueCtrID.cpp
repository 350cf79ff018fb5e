// The spare work on the controller, for the container of a unique
// identifier: assign and remove dedicated or global spares, list them. The
// host path's form also lists the global spares and passes over global
// spares that the controller no longer sees when they are removed.

#include <new>
#include <vector>

#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/commands/containers/CtContainerHelpers.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/devices/CtFailoverCommands.h"
#include "rezapi/commands/devices/CtFailoverMarks.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/devices/RezBlinkManager.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/devices/RezFailoverSpace.h"
#include "rezapi/vocabulary/RezGeneralInfo2.h"
#include "rezapi/vocabulary/RezOptionBits.h"
#include "rezapi/vocabulary/RezStorageDevice.h"
#include "rezapi/os/trace/RezThrow.h"
#include "rezapi/commands/devices/ScsiDevice.h"

STOR_NAMESPACE_BEGIN

namespace {


bool isChangingAction(unsigned int action) {
  return action == REZ_FO_ASSIGN_DEDICATED || action == REZ_FO_REMOVE_DEDICATED ||
         action == REZ_FO_ASSIGN_GLOBAL || action == REZ_FO_REMOVE_GLOBAL;
}

REZ_STORAGE_DEVICE recordOfSlice(REZAPI_CONTEXT* ctx, uint32_t slice) {
  uint64_t size = 0, maxSize = 0, third = 0;
  uint32_t handle = 0, e = 0, type = 0;
  CT_GetSliceInfo(ctx, slice, &size, &maxSize, &third, &handle, &e, &type);
  REZ_STORAGE_DEVICE record{};
  SCSI_GetStandardID(ctx, &record, static_cast<int>(handle));
  return record;
}

// A device record for each spare the container lists (its negative entries
// left out), within the listing's 64 slots.
std::vector<REZ_STORAGE_DEVICE> dedicatedSpares(REZAPI_CONTEXT* ctx, uint32_t uniqueId) {
  FailoverSlices list{};
  CT_GetFailover(ctx, uniqueId, &list);
  std::vector<REZ_STORAGE_DEVICE> records;
  for (uint32_t i = 0; i < list.listed(); ++i) {
    if (list.slices[i] < 0) continue;
    records.push_back(recordOfSlice(ctx, static_cast<uint32_t>(list.slices[i])));
  }
  return records;
}

// The key of the last global spare of the PPI table that the controller no
// longer sees at this drive's address, or 0.
uint32_t missingGlobalSpareKey(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE& device) {
  const uint32_t handle = RezApiGetDevtFromBLT(ctx, static_cast<int>(device.word[REZ_DEVICE_BUS]),
                                               static_cast<int>(device.word[REZ_DEVICE_TARGET]),
                                               static_cast<int>(device.word[REZ_DEVICE_LUN])) & 0xFFFFu;
  uint32_t key = 0;
  for (const REZ_PPI_ENTRY& e : failoverMissingEntries(ctx)) {
    if (e.type() == PPI_TYPE_GLOBAL_SPARE && e.deviceHandle() == handle) key = e.key();
  }
  return key;
}

struct Drives {
  std::vector<uint32_t> ids;
  std::vector<uint32_t> slices;
  uint32_t missingSpareKey = 0;
};

// The internal identifier and slice of each drive, before any is changed.
Drives drivesOf(REZAPI_CONTEXT* ctx, unsigned int action, uint32_t n, const REZ_STORAGE_DEVICE* devices,
                bool hostPath) {
  PCK_ValidateChannelMode(ctx, 1, devices, n);
  Drives drives;
  for (uint32_t i = 0; i < n; ++i) {
    if (devices[i].word[REZ_DEVICE_TARGET] > ctx->generalInfo.u32(GI_DEVICES_PER_BUS)) {
      faos_Throw(REZ_STS_DEVICE_NOT_FOUND, "RezFailoverSpaceByUniqueCtrID");
    }
    const uint32_t id = SCSI_GetInternalID(ctx, &devices[i]);
    try {
      drives.slices.push_back(CT_GetSliceFromDriveHandle(ctx, id, 1, nullptr));
      drives.ids.push_back(id);
    } catch (REZ_STATUS status) {
      const bool notFound = static_cast<unsigned int>(status) == REZ_STS_DEVICE_NOT_FOUND;
      if (!hostPath || action != REZ_FO_REMOVE_GLOBAL || !notFound) throw;
      const uint32_t key = missingGlobalSpareKey(ctx, devices[i]);
      if (key == 0) throw;
      drives.missingSpareKey = key;
    }
  }
  return drives;
}

void assign(REZAPI_CONTEXT* ctx, uint32_t container, const Drives& drives) {
  const bool softwareSectors = (ctx->generalInfo.supportedOptions2() & OPTIONS2_SOFTWARE_SECTORS) != 0;
  for (size_t i = 0; i < drives.slices.size(); ++i) {
    CT_AssignFailover(ctx, container, drives.slices[i]);
    if (softwareSectors) CT_ClrCandidateSpare(ctx, drives.ids[i]);
  }
}

void removeDedicated(REZAPI_CONTEXT* ctx, uint32_t uniqueId, uint32_t n, const REZ_STORAGE_DEVICE* devices,
                     const Drives& drives) {
  const std::vector<REZ_STORAGE_DEVICE> spares = dedicatedSpares(ctx, uniqueId);
  if (n > 0) {
    if (spares.empty()) faos_Throw(REZ_STS_NOT_A_FAILOVER_DISK, "RezFailoverSpaceByUniqueCtrID");
    for (uint32_t i = 0; i < n; ++i) {
      bool listed = false;
      for (const REZ_STORAGE_DEVICE& spare : spares) listed = listed || sameDeviceAddress(spare, devices[i]);
      if (!listed) faos_Throw(REZ_STS_NOT_A_FAILOVER_DISK, "RezFailoverSpaceByUniqueCtrID");
    }
  }
  for (uint32_t slice : drives.slices) CT_ClearFailover(ctx, uniqueId, slice);
}

void removeGlobal(REZAPI_CONTEXT* ctx, const Drives& drives) {
  // A global spare the controller no longer sees cannot be cleared: the
  // clear goes to the container that sends nothing, for every drive.
  const uint32_t container = drives.missingSpareKey != 0 ? static_cast<uint32_t>(FAILOVER_NO_CONTAINER)
                                                         : static_cast<uint32_t>(FAILOVER_GLOBAL);
  for (uint32_t slice : drives.slices) CT_ClearFailover(ctx, container, slice);
}

void listDedicated(REZAPI_CONTEXT* ctx, uint32_t uniqueId, unsigned int* count, REZ_STORAGE_DEVICE* devices) {
  const uint32_t n = *count;
  const std::vector<REZ_STORAGE_DEVICE> spares = dedicatedSpares(ctx, uniqueId);
  *count = static_cast<unsigned int>(spares.size());
  if (spares.empty() || spares.size() > n || devices == nullptr) return;
  for (size_t i = 0; i < spares.size(); ++i) devices[i] = spares[i];
}

void listGlobal(REZAPI_CONTEXT* ctx, unsigned int* count, REZ_STORAGE_DEVICE* devices) {
  const uint32_t n = *count;
  FailoverSlices list{};
  CT_GetFailover(ctx, FAILOVER_GLOBAL, &list);
  const uint32_t listed = list.listed();
  *count = listed;
  if (listed == 0 || listed > n || devices == nullptr) return;
  for (uint32_t i = 0; i < listed; ++i) {
    devices[i] = recordOfSlice(ctx, static_cast<uint32_t>(list.slices[i]) & 0x7FFFFFFFu);
  }
}

}  // namespace

unsigned int failoverOnController(REZAPI_CONTEXT* ctx, uint32_t uniqueId, unsigned int action, unsigned int* count,
                                  REZ_STORAGE_DEVICE* devices, bool hostPath) {
  RezApiEntryExit trace(hostPath ? "RezFailoverSpaceByUniqueCtrID" : "RezNewFailoverSpaceByUniqueCtrID");
  if (count == nullptr) return REZ_STS_BAD_PARAMETER;
  const uint32_t n = *count;
  Drives drives;
  if (isChangingAction(action)) {
    const uint32_t mode = ctx->accessMode;
    if (mode != 1 && mode != 3 && mode != 6) return REZ_STS_CHANGE_ACCESS_REQUIRED;
    drives = drivesOf(ctx, action, n, devices, hostPath);
  }
  switch (action) {
    case REZ_FO_ASSIGN_DEDICATED:
      assign(ctx, uniqueId, drives);
      break;
    case REZ_FO_ASSIGN_GLOBAL:
      assign(ctx, FAILOVER_GLOBAL, drives);
      break;
    case REZ_FO_REMOVE_DEDICATED:
      removeDedicated(ctx, uniqueId, n, devices, drives);
      break;
    case REZ_FO_REMOVE_GLOBAL:
      removeGlobal(ctx, drives);
      break;
    case REZ_FO_LIST_DEDICATED:
      listDedicated(ctx, uniqueId, count, devices);
      break;
    case REZ_FO_LIST_GLOBAL:
      if (!hostPath) return REZ_STS_FAILOVER_OPTION_INVALID;
      listGlobal(ctx, count, devices);
      break;
    default:
      return REZ_STS_FAILOVER_OPTION_INVALID;
  }
  return REZ_STS_SUCCESS;
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" {

REZ_EXPORT unsigned int RezFailoverSpaceByUniqueCtrID(void* handle, unsigned int uniqueId, unsigned int action,
                                                      unsigned int* count, REZ_STORAGE_DEVICE* devices) {
  return RezRunExport("RezFailoverSpaceByUniqueCtrID", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return failoverOnController(ctx, uniqueId, action, count, devices, true); });
}

REZ_EXPORT unsigned int RezNewFailoverSpaceByUniqueCtrID(void* handle, unsigned int uniqueId, unsigned int action,
                                                         unsigned int* count, REZ_STORAGE_DEVICE* devices) {
  return RezRunExport("RezNewFailoverSpaceByUniqueCtrID", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return failoverOnController(ctx, uniqueId, action, count, devices, false); });
}

}
