// Device handles and their conversion to and from device addresses.

#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/commands/devices/ScsiDevice.h"

STOR_NAMESPACE_BEGIN

namespace {

bool largeLayout(const REZAPI_CONTEXT* ctx) {
  return (ctx->generalInfo.supportedOptions2() & SUPPORTED_OPTIONS2_LARGE_DEVICE_HANDLE) != 0;
}

struct DecodedHandle {
  uint32_t bus = REZ_INVALID_BUS;
  uint32_t target = REZ_INVALID_TARGET;
  uint32_t lun = REZ_INVALID_LUN;
};

DecodedHandle decode(const REZAPI_CONTEXT* ctx, uint32_t handle) {
  DecodedHandle d;
  if (handle == REZ_INVALID_DEVICE_HANDLE) return d;
  DecodedHandle parts;
  if (largeLayout(ctx)) {
    parts.bus = handle >> 24;
    parts.target = handle & 0xFFFF;
    parts.lun = (handle >> 16) & 0xFF;
  } else {
    parts.bus = (handle >> 7) & 0x3F;
    parts.target = handle & 0xF;
    parts.lun = (handle >> 4) & 7;
  }
  // A bus above 3 makes the whole handle invalid.
  if (parts.bus > 3) return d;
  return parts;
}

}  // namespace

uint32_t RezApiGetBusFromDeviceHandle(REZAPI_CONTEXT* ctx, int handle) {
  return decode(ctx, static_cast<uint32_t>(handle)).bus;
}

uint32_t RezApiGetTargetFromDeviceHandle(REZAPI_CONTEXT* ctx, int handle) {
  return decode(ctx, static_cast<uint32_t>(handle)).target;
}

uint32_t RezApiGetLunFromDeviceHandle(REZAPI_CONTEXT* ctx, int handle) {
  return decode(ctx, static_cast<uint32_t>(handle)).lun;
}

uint32_t RezApiGetDevtFromBLT(REZAPI_CONTEXT* ctx, int bus, int target, int lun) {
  const uint32_t b = static_cast<uint32_t>(bus);
  const uint32_t t = static_cast<uint32_t>(target);
  const uint32_t l = static_cast<uint32_t>(lun);
  if (b == REZ_INVALID_BUS && t == REZ_INVALID_TARGET && l == REZ_INVALID_LUN) return REZ_INVALID_DEVICE_HANDLE;
  if (largeLayout(ctx)) return (t & 0xFFFF) | (b << 24) | ((l & 0xFF) << 16);
  return (t & 0xF) | ((b & 0x3F) << 7) | ((l & 7) << 4);
}

void SCSI_GetStandardID(REZAPI_CONTEXT* ctx, REZ_STORAGE_DEVICE* out, int handle) {
  RezApiEntryExit trace("SCSI_GetStandardID");
  if (out == nullptr) return;
  DecodedHandle d = decode(ctx, static_cast<uint32_t>(handle));
  out->word[REZ_DEVICE_LOCATION_KIND] = 0;
  out->word[REZ_DEVICE_BUS] = d.bus;
  out->word[REZ_DEVICE_TARGET] = d.target;
  out->word[REZ_DEVICE_LUN] = d.lun;
  out->word[REZ_DEVICE_SERIAL] = ctx->generalInfo.serialNumber(0);
}

uint32_t SCSI_GetInternalID(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device) {
  RezApiEntryExit trace("SCSI_GetInternalID");
  if (device == nullptr) return REZ_INVALID_DEVICE_HANDLE;
  const uint32_t bus = device->word[REZ_DEVICE_BUS];
  const uint32_t target = device->word[REZ_DEVICE_TARGET];
  const uint32_t lun = device->word[REZ_DEVICE_LUN];
  if (target > ctx->generalInfo.u32(GI_DEVICES_PER_BUS)) return REZ_INVALID_DEVICE_HANDLE;
  uint32_t handle = RezApiGetDevtFromBLT(ctx, static_cast<int>(bus), static_cast<int>(target), static_cast<int>(lun));
  DecodedHandle back = decode(ctx, handle);
  if (back.lun != lun || back.bus != bus) return REZ_INVALID_DEVICE_HANDLE;
  return handle;
}

void PopulateScsiContents(REZ_SCSI_DEVICE* device, uint32_t controllerId, unsigned char bus, unsigned char target,
                          unsigned char lun) {
  if (device == nullptr) return;
  device->word[0] = bus;
  device->word[1] = target;
  device->word[2] = lun;
  device->word[10] = controllerId;
}

STOR_NAMESPACE_END
