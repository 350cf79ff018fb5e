// SMART settings of a physical disk: the drive's Informational Exceptions
// Control page read through the device ioctl on controllers that ask each
// drive (the probe path), or the copy in the cached device configuration.

#include "rezapi/exports/devices/RezSmartDeviceInfo.h"

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/devices/CtQelIoAdapterConfig.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/devices/RezBlinkManager.h"
#include "rezapi/vocabulary/RezOptionBits.h"
#include "rezapi/exports/devices/RezPhyDevLocation.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/exports/devices/RezStorageDeviceInfo.h"
#include "rezapi/commands/devices/ScsiDevice.h"

using namespace STORLIB_NS;

namespace {

constexpr uint32_t kNoSlice = 0xFFFFFFFFu;
// Probe reply fields.
constexpr size_t kProbeBus = 92, kProbeTarget = 96, kProbeLun = 100, kProbeDeviceType = 120;
constexpr size_t kProbePeripheral = 36, kProbeFlags = 80;
constexpr uint8_t kPeripheralTypeMask = 0x1F;
constexpr uint8_t kReportsExceptions = 0x01, kMediumReady = 0x02;

// One option bit decides between the two sources: when it is set, nothing is asked of the drive
// itself.
bool usesCachedConfiguration(const REZAPI_CONTEXT* ctx) {
  return (ctx->generalInfo.supportedOptions3() & OPTIONS3_DEVICE_COMMANDS) != 0;
}

// Reads one values page of the SMART mode page into page (SMART_PAGE_SIZE
// bytes); a failure is thrown.
void readSmartPage(REZAPI_CONTEXT* ctx, uint32_t handle, uint8_t pageControl, unsigned char* page) {
  // Request and reply share this buffer. Byte 0 selects current or changeable values, another byte
  // gives the length wanted, and the page itself is copied from MODE_PAGE_REPLY onwards.
  unsigned char payload[MODE_PAGE_PAYLOAD_SIZE] = {};
  payload[0] = pageControl;
  payload[MODE_PAGE_WANTED] = SMART_PAGE_SIZE;
  SCSI_sendfib(ctx, handle, SCSI_READ_MODE_PAGE, payload, sizeof payload, 1);
  memcpy(page, payload + MODE_PAGE_REPLY, SMART_PAGE_SIZE);
}

unsigned int probeSmart(REZAPI_CONTEXT* ctx, int next, const REZ_STORAGE_DEVICE* device, REZ_SMART_DATA* smart) {
  uint32_t handle = 0;
  const unsigned int found = RezProbeDeviceHandle(ctx, next, device, &handle);
  if (found != REZ_STS_SUCCESS) return found;
  EnhancedGetDeviceProbeInfo_CSS probe;
  const unsigned int probed = SCSI_GetDeviceProbeInfo(ctx, static_cast<int>(handle), &probe);
  if (probed != REZ_STS_SUCCESS) {
    // In a walk the probe status is passed on as it is. For a single query device can't be null
    // here, because RezProbeDeviceHandle has already refused that, so its address is copied back
    // with "not found".
    if (next != 0) return probed;
    smart->device = *device;
    return REZ_STS_DEVICE_NOT_FOUND;
  }
  const unsigned char* p = probe.bytes;
  // Cleared before the address is filled in, so each early success below returns a usable address
  // with valid at 0.
  memset(smart, 0, sizeof *smart);
  REZ_STORAGE_DEVICE& address = smart->device;
  // A probe reply may lack the device type field; the location kind is then 0 instead of a value
  // read from an absent field.
  address.word[REZ_DEVICE_LOCATION_KIND] = SCSI_GetDeviceProbeInfoIsSupported(&probe, kProbeDeviceType)
                                               ? TranslateFwDevTypeToRezDevType(recordU32(p, kProbeDeviceType))
                                               : 0;
  // Bus and target keep only their low byte, so 0x0102 becomes 2, while the LUN is taken whole.
  address.word[REZ_DEVICE_BUS] = recordU32(p, kProbeBus) & 0xFFu;
  address.word[REZ_DEVICE_TARGET] = recordU32(p, kProbeTarget) & 0xFFu;
  address.word[REZ_DEVICE_LUN] = recordU32(p, kProbeLun);

  const uint8_t flags = p[kProbeFlags];
  // Having no settings to show is not an error: the address is returned with success, which lets a
  // walk continue past this device.
  if ((flags & kReportsExceptions) == 0 || CT_GetSliceFromDriveHandle(ctx, handle, 0, nullptr) == kNoSlice) {
    return REZ_STS_SUCCESS;
  }
  unsigned char page[SMART_PAGE_SIZE];
  readSmartPage(ctx, handle, SMART_PAGE_CURRENT, page);
  // The low five bits are the SCSI peripheral type, where 0 is a direct-access disk. The page was
  // read before this test, so a failing read throws even for a device that would only have
  // returned its address.
  const bool disk = (p[kProbePeripheral] & kPeripheralTypeMask) == 0;
  if (!disk || (flags & kMediumReady) == 0) return REZ_STS_SUCCESS;
  smart->valid = 1;
  rezSmartFromCurrentPage(page, *smart);
  unsigned char status[DEVICE_STATUS_PAYLOAD_SIZE] = {};
  if (SCSI_sendfib(ctx, handle, SCSI_GET_DEVICE_STATUS, status, sizeof status, 0) != REZ_STS_SUCCESS) {
    // Saved before the clearing, because the address lies inside the structure being wiped. The
    // settings decoded so far and valid are dropped, the four location words are put back, and the
    // call still succeeds.
    const REZ_STORAGE_DEVICE kept = smart->device;
    memset(smart, 0, sizeof *smart);
    smart->device.word[REZ_DEVICE_LOCATION_KIND] = kept.word[REZ_DEVICE_LOCATION_KIND];
    smart->device.word[REZ_DEVICE_BUS] = kept.word[REZ_DEVICE_BUS];
    smart->device.word[REZ_DEVICE_TARGET] = kept.word[REZ_DEVICE_TARGET];
    smart->device.word[REZ_DEVICE_LUN] = kept.word[REZ_DEVICE_LUN];
    return REZ_STS_SUCCESS;
  }
  smart->deviceStatus = recordU32(status, 0);
  // The same buffer is reused, which is possible only because the current values have already been
  // decoded into smart.
  readSmartPage(ctx, handle, SMART_PAGE_CHANGEABLE, page);
  rezSmartFromChangeablePage(page, *smart);
  return REZ_STS_SUCCESS;
}

unsigned int cachedSmart(REZAPI_CONTEXT* ctx, int next, const REZ_STORAGE_DEVICE* device, REZ_SMART_DATA* smart) {
  const int position = RezDeviceIndexOf(ctx, device, next);
  const RezQelIoAdapterConfig* config = ctx->pQelIoConfig;
  // A negative position means no matching or following device. The other two tests keep the index
  // inside the cached list, and all three cases give the answer that ends a walk.
  if (position < 0 || config == nullptr || static_cast<size_t>(position) >= config->phyDevs.size()) {
    return REZ_STS_NO_MORE_DEVICES;
  }
  const RezQelIoPhyDevInfo* record = config->phyDevs[static_cast<size_t>(position)].get();
  // Cleared first, so a record without settings can't leave a valid mark from an earlier call. The
  // structure as a whole is not wiped here, unlike on the probe path.
  smart->valid = 0;
  // The address is written also when the record holds no settings, so that a
  // walk always moves on from the device it was given.
  RezSetDeviceLocation(record, &smart->device);
  rezSmartFromCachedRecord(record->bytes, *smart);
  return REZ_STS_SUCCESS;
}

unsigned int smartDeviceInfoOf(REZAPI_CONTEXT* ctx, int next, const REZ_STORAGE_DEVICE* device,
                               REZ_SMART_DATA* smart) {
  if (smart == nullptr) return REZ_STS_BAD_PARAMETER;
  if (usesCachedConfiguration(ctx)) return cachedSmart(ctx, next, device, smart);
  return probeSmart(ctx, next, device, smart);
}

bool isOnRaidChannel(const REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE& device) {
  const uint32_t bus = device.word[REZ_DEVICE_BUS];
  // Both bounds are tested before channelModes is indexed, so a bus beyond the array or the
  // controller's own count is simply not a RAID channel.
  return bus < static_cast<uint32_t>(REZAPI_CONTEXT::kMaxChannels) && bus < ctx->generalInfo.nBuses() &&
         ctx->channelModes[bus] == REZ_CHANNEL_MODE_RAID;
}

}  // namespace

extern "C" {

REZ_EXPORT unsigned int RezGetSmartDeviceInfo(void* handle, int next, const REZ_STORAGE_DEVICE* device,
                                              REZ_SMART_DATA* smart) {
  return RezRunExport("RezGetSmartDeviceInfo", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (smart == nullptr) return REZ_STS_BAD_PARAMETER;
                        if (next == 0) {
                          // A single query has its channel checked up front; a walk can't do that,
                          // because it learns the channel only after finding the device.
                          PCK_ValidateChannelMode(ctx, REZ_CHANNEL_MODE_RAID, device, 1);
                          return smartDeviceInfoOf(ctx, 0, device, smart);
                        }
                        // Devices on channels of another mode are passed over, as
                        // many as a device walk may pass.
                        const REZ_STORAGE_DEVICE* from = device;
                        // Holds the starting address for the next round apart from smart, which
                        // that round overwrites.
                        REZ_STORAGE_DEVICE previous;
                        for (uint32_t passed = 0; passed < REZ_DEVICE_WALK_LIMIT; ++passed) {
                          const unsigned int status = smartDeviceInfoOf(ctx, next, from, smart);
                          // Any failure ends the walk, the end of the device list included. If the
                          // first device found is on another channel and the second on a RAID
                          // channel, the loop runs twice and returns the second.
                          if (status != REZ_STS_SUCCESS || isOnRaidChannel(ctx, smart->device)) return status;
                          previous = smart->device;
                          from = &previous;
                        }
                        // Reached when the limit runs out; smart then still holds the last device
                        // passed over.
                        return REZ_STS_NO_MORE_DEVICES;
                      });
}

REZ_EXPORT unsigned int RezApiInternalGetSmartDeviceInfo(void* handle, int next, const REZ_STORAGE_DEVICE* device,
                                                         REZ_SMART_DATA* smart) {
  // No channel mode is checked or skipped here, so devices on channels of any mode are returned.
  return RezRunExport("RezApiInternalGetSmartDeviceInfo", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return smartDeviceInfoOf(ctx, next, device, smart); });
}

REZ_EXPORT unsigned int RezNewApiInternalGetSmartDeviceInfo(void* handle, int next,
                                                            const REZ_STORAGE_DEVICE* device, REZ_SMART_DATA* smart) {
  return RezRunExport("RezNewApiInternalGetSmartDeviceInfo", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (smart == nullptr) return REZ_STS_BAD_PARAMETER;
                        // Goes straight to the cached configuration without consulting the option
                        // bit; with no configuration loaded the answer is "no more devices".
                        return cachedSmart(ctx, next, device, smart);
                      });
}

}  // extern "C"
