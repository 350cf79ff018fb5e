// The firmware handle of the device a probe-path query describes: the given
// device's own, or the next one the firmware lists (device sub-command 1).

#include "rezapi/exports/devices/RezStorageDeviceInfo.h"

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/commands/devices/ScsiDevice.h"

STOR_NAMESPACE_BEGIN

unsigned int RezProbeDeviceHandle(REZAPI_CONTEXT* ctx, int next, const REZ_STORAGE_DEVICE* device,
                                  uint32_t* handle) {
  RezApiEntryExit trace("RezProbeDeviceHandle");
  // Stays 0 when a walk starts without a device; a null device is accepted only when next is set.
  uint32_t own = 0;
  if (device != nullptr) {
    own = SCSI_GetInternalID(ctx, device);
    if (own == REZ_INVALID_DEVICE_HANDLE) return REZ_STS_NO_MORE_DEVICES;
  } else if (next == 0) {
    return REZ_STS_BAD_PARAMETER;
  }
  if (next == 0) {
    *handle = own;
    return REZ_STS_SUCCESS;
  }
  unsigned char payload[12] = {};
  // The buffer serves both directions: the handle goes out in the first two words, the third
  // chooses between the first device and the one after it, and the reply puts the found handle in
  // the first word.
  setRecordU32(payload, 0, own);
  setRecordU32(payload, 4, own);
  setRecordU32(payload, 8, device != nullptr ? GET_DEVICE_HANDLE_AFTER : GET_DEVICE_HANDLE_FIRST);
  // Every failure is reported as the end of the list, so a walk stops here whatever the cause.
  if (SCSI_sendfib(ctx, 0, SCSI_GET_DEVICE_HANDLE, payload, sizeof payload, 0) != REZ_STS_SUCCESS) {
    return REZ_STS_NO_MORE_DEVICES;
  }
  *handle = recordU32(payload, 0);
  return REZ_STS_SUCCESS;
}

STOR_NAMESPACE_END
