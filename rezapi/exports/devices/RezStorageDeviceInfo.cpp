// The device information exports: the choice between the probe and the
// cached path, the restriction to one channel mode, the refresh of one
// cached device, and the enclosure slot question both paths ask.

#include "rezapi/exports/devices/RezStorageDeviceInfo.h"

#include <string.h>

#include <memory>
#include <new>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/enclosures_sas/RezEnclosureMgt.h"

// Routes device information requests to the cached or the probe path and presents the result to
// callers through four exports. The exports enter the context with RezRunExport; the internal
// functions below expect that to have happened. RezStorageDeviceInfoOf picks the path from an
// options bit, and RezStorageDeviceInfoForChanMode wraps it in a walk that passes over devices on
// buses of another mode. A walk is driven by the caller, who hands back the address found last to
// get the next device.
STOR_NAMESPACE_BEGIN

namespace {

enum : uint32_t { OPTIONS3_CACHED_DEVICES = 1u << 3 };

// A bus number beyond the table gives mode 0, which matches neither the RAID nor the SCSI mode, so
// such a device is passed over rather than read out of bounds.
uint32_t channelModeOf(const REZAPI_CONTEXT* ctx, uint32_t bus) {
  return bus < static_cast<uint32_t>(REZAPI_CONTEXT::kMaxChannels) ? ctx->channelModes[bus] : 0;
}

// Refreshes one device's cached configuration before reporting it, so the order matters: the
// report after the refresh sees the new data.
unsigned int physicalDeviceInfo(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device,
                                REZ_STORAGE_DEVICE_INFO* info) {
  if (device == nullptr || info == nullptr) return REZ_STS_BAD_PARAMETER;
  const int position = RezDeviceIndexOf(ctx, device, 0);
  // Packs bus, LUN and target into one word: bus 1, LUN 0, target 5 gives 0x01000005.
  const uint32_t handle = (device->word[REZ_DEVICE_BUS] & 0xFFu) << 24 | (device->word[REZ_DEVICE_LUN] & 0xFFu) << 16 |
                          (device->word[REZ_DEVICE_TARGET] & 0xFFFFu);
  // The position is passed counting from 1, so a device missing from the list (-1) becomes 0.
  if (ctx->hAdapter != nullptr) ctx->GetSinglePhyDevConfig(handle, static_cast<unsigned>(position + 1));
  // The cached path starts from the address already in the record, so the caller's words from bus
  // to serial number are placed there first. Words before the bus are left alone.
  memcpy(info->bytes + SDI_DEVICE + 4 * REZ_DEVICE_BUS, &device->word[REZ_DEVICE_BUS],
         4 * (REZ_DEVICE_SERIAL - REZ_DEVICE_BUS + 1));
  return RezStorageDeviceInfoForChanMode(ctx, 0, device, info, REZ_CHANNEL_MODE_RAID);
}

}  // namespace

unsigned int RezStorageDeviceInfoOf(REZAPI_CONTEXT* ctx, int next, const REZ_STORAGE_DEVICE* device,
                                    REZ_STORAGE_DEVICE_INFO* info, uint32_t& budget) {
  if (info == nullptr) return REZ_STS_BAD_PARAMETER;
  if ((ctx->generalInfo.supportedOptions3() & OPTIONS3_CACHED_DEVICES) != 0) {
    return RezCachedStorageDeviceInfo(ctx, next, device, info);
  }
  return RezProbeStorageDeviceInfo(ctx, next, device, info, budget);
}

unsigned int RezStorageDeviceInfoForChanMode(REZAPI_CONTEXT* ctx, int next, const REZ_STORAGE_DEVICE* device,
                                             REZ_STORAGE_DEVICE_INFO* info, uint32_t mode) {
  if (info == nullptr) return REZ_STS_BAD_PARAMETER;
  // With next 0 the caller named one device, so its mode is checked up front and the loop below
  // never runs. A walk checks each device it finds instead.
  if (next == 0) PCK_ValidateChannelMode(ctx, mode, device, 1);
  // One budget covers the whole call: it is passed by reference, so devices passed over inside the
  // probe path and in the loop here draw on the same 1024.
  uint32_t budget = REZ_DEVICE_WALK_LIMIT;
  unsigned int status = RezStorageDeviceInfoOf(ctx, next, device, info, budget);
  REZ_STORAGE_DEVICE from;
  while (next != 0 && status == REZ_STS_SUCCESS &&
         channelModeOf(ctx, recordU32(info->bytes, SDI_DEVICE + 4 * REZ_DEVICE_BUS)) != mode) {
    // The record still holds the last device passed over at this point, so callers must go by the
    // status and not by the contents.
    if (budget == 0) return REZ_STS_NO_MORE_DEVICES;
    --budget;
    // The address is copied out because info is both where the last device was found and where the
    // next one is written; passing a pointer into it would let the address change during the call.
    memcpy(&from, info->bytes + SDI_DEVICE, sizeof from);
    status = RezStorageDeviceInfoOf(ctx, next, &from, info, budget);
  }
  return status;
}

// The two outputs are written only on success, so callers can preset defaults. Failing to allocate
// the request is reported just like a service that does not answer.
bool RezQueryEnclosureSlot(REZAPI_CONTEXT* ctx, uint32_t bus, uint32_t target, uint32_t lun, uint8_t* enclosure,
                           uint8_t* slot) {
  std::unique_ptr<REZ_ENCLOSURE_MGT> request(new (std::nothrow) REZ_ENCLOSURE_MGT());
  if (!request) return false;
  setRecordU32(request->bytes, EM_OFFSET_COMMAND, EM_GET_SLOT_INFO);
  setRecordU32(request->bytes, EM_OFFSET_PARAMS, (bus & 0xFFu) << 24 | (lun & 0xFFu) << 16 | (target & 0xFFu));
  if (RezEnclosureMgt(ctx->hAdapter, request.get()) != REZ_STS_SUCCESS) return false;
  *enclosure = static_cast<uint8_t>(recordU32(request->bytes, EM_OFFSET_INLINE + 8));
  *slot = static_cast<uint8_t>(recordU32(request->bytes, EM_OFFSET_INLINE + 16));
  return true;
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" {

REZ_EXPORT unsigned int RezGetStorageDeviceInfo(void* handle, int next, const REZ_STORAGE_DEVICE* device,
                                                REZ_STORAGE_DEVICE_INFO* info) {
  return RezRunExport("RezGetStorageDeviceInfo", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) {
                        return RezStorageDeviceInfoForChanMode(ctx, next, device, info, REZ_CHANNEL_MODE_RAID);
                      });
}

REZ_EXPORT unsigned int RezGetScsiStorageDeviceInfo(void* handle, int next, const REZ_STORAGE_DEVICE* device,
                                                    REZ_STORAGE_DEVICE_INFO* info) {
  return RezRunExport("RezGetScsiStorageDeviceInfo", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) {
                        return RezStorageDeviceInfoForChanMode(ctx, next, device, info, REZ_CHANNEL_MODE_SCSI);
                      });
}

// No channel mode is applied here, so a walk returns devices on RAID and SCSI buses alike. The
// budget only limits what the chosen path itself passes over.
REZ_EXPORT unsigned int RezApiInternalGetStorageDeviceInfo(void* handle, int next, const REZ_STORAGE_DEVICE* device,
                                                           REZ_STORAGE_DEVICE_INFO* info) {
  return RezRunExport("RezApiInternalGetStorageDeviceInfo", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) {
                        uint32_t budget = REZ_DEVICE_WALK_LIMIT;
                        return RezStorageDeviceInfoOf(ctx, next, device, info, budget);
                      });
}

REZ_EXPORT unsigned int RezGetPhysicalDeviceInfo(void* handle, const REZ_STORAGE_DEVICE* device,
                                                 REZ_STORAGE_DEVICE_INFO* info) {
  return RezRunExport("RezGetPhysicalDeviceInfo", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return physicalDeviceInfo(ctx, device, info); });
}

}  // extern "C"
