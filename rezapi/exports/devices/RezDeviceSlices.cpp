#include "rezapi/exports/devices/RezDeviceSlices.h"

#include <new>

#include "rezapi/exports/devices/RezBlinkManager.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/commands/devices/ScsiDevice.h"

STOR_NAMESPACE_BEGIN

uint32_t RezSliceOfDevice(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE& device) {
  const uint32_t handle = SCSI_GetInternalID(ctx, &device);
  return CT_GetSliceFromDriveHandle(ctx, handle, 1, nullptr);
}

unsigned int RezSlicesOfDevices(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* devices, uint32_t count,
                                std::vector<uint32_t>& slices) {
  try {
    slices.assign(count, 0);
  } catch (const std::bad_alloc&) {
    return REZ_STS_ALLOCATION_FAILED;
  }
  for (uint32_t i = 0; i < count; ++i) slices[i] = RezSliceOfDevice(ctx, devices[i]);
  return REZ_STS_SUCCESS;
}

STOR_NAMESPACE_END
