#pragma once
// Physical devices behind a controller: the 32-bit device handle that the
// firmware uses (small or large layout, chosen by supportedOptions2 bit 21),
// its conversion to and from the REZ_STORAGE_DEVICE address, and the device
// ioctl (VM_Ioctl in FIB 500) that carries one device sub-command.

#include <stddef.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezStorageDevice.h"

// Bus information reply of the device ioctl (sub-commands 12, or 9 for the
// first 32 bytes).
struct EnhancedGetBusInfo_CSS {
  unsigned char bytes[156];
};
static_assert(sizeof(EnhancedGetBusInfo_CSS) == 156, "bus information is 156 bytes");

// Device probe reply (sub-commands 11, or 5 for the first 108 bytes).
struct EnhancedGetDeviceProbeInfo_CSS {
  unsigned char bytes[204];
};
static_assert(sizeof(EnhancedGetDeviceProbeInfo_CSS) == 204, "probe information is 204 bytes");

// REZ_SCSI_DEVICE as the event code fills it: bus, target, lun words and the
// controller identifier in word 10.
struct REZ_SCSI_DEVICE {
  uint32_t word[11];
};

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

enum : uint32_t {
  REZ_INVALID_DEVICE_HANDLE = 0xFFFFFFFFu,
  REZ_INVALID_BUS = 255,
  REZ_INVALID_TARGET = 65535,
  REZ_INVALID_LUN = 255,
  SUPPORTED_OPTIONS2_LARGE_DEVICE_HANDLE = 1u << 21
};

// Device sub-commands this layer sends.
enum : uint32_t {
  SCSI_GET_DEVICE_PROBE_INFO = 5,
  SCSI_GET_DEVICE_CAPACITY = 6,
  SCSI_GET_BUS_INFO = 9,
  SCSI_ENHANCED_GET_DEVICE_PROBE_INFO = 11,
  SCSI_ENHANCED_GET_BUS_INFO = 12,
  SCSI_FLASH_NEW_CODE = 82
};

// Offsets of the replies.
enum : size_t {
  BUS_INFO_BUSES = 4,
  BUS_INFO_HIGHEST_TARGET = 8,
  BUS_INFO_VERSION = 32,
  PROBE_INFO_VERSION = 108,
  SCSI_MAX_PAYLOAD = 456
};

uint32_t RezApiGetBusFromDeviceHandle(REZAPI_CONTEXT* ctx, int handle);
uint32_t RezApiGetTargetFromDeviceHandle(REZAPI_CONTEXT* ctx, int handle);
uint32_t RezApiGetLunFromDeviceHandle(REZAPI_CONTEXT* ctx, int handle);
uint32_t RezApiGetDevtFromBLT(REZAPI_CONTEXT* ctx, int bus, int target, int lun);

// Location kind 0, bus, target and lun decoded, controller id; nothing else.
void SCSI_GetStandardID(REZAPI_CONTEXT* ctx, REZ_STORAGE_DEVICE* out, int handle);
// The device's handle, or 0xFFFFFFFF when the address does not survive the
// conversion or the target lies beyond the controller's highest target.
uint32_t SCSI_GetInternalID(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device);

// One device sub-command; the payload is request and reply. The reply status
// is mapped to an REZ_STATUS, thrown when throwFlag is set.
unsigned int SCSI_sendfib(REZAPI_CONTEXT* ctx, unsigned int handle, unsigned int subCommand, void* payload, int length,
                          int throwFlag);
unsigned int SCSI_GetBusInfo(REZAPI_CONTEXT* ctx, EnhancedGetBusInfo_CSS* info);
bool SCSI_GetBusInfoIsSupported(const EnhancedGetBusInfo_CSS* info, unsigned int offset);
unsigned int SCSI_GetDeviceProbeInfo(REZAPI_CONTEXT* ctx, int handle, EnhancedGetDeviceProbeInfo_CSS* info);
bool SCSI_GetDeviceProbeInfoIsSupported(const EnhancedGetDeviceProbeInfo_CSS* info, unsigned int offset);
bool SCSI_hasDosPartition(REZAPI_CONTEXT* ctx, int slice);

// Firmware codes to the API's codes.
uint32_t TranslatePLATtoAT(uint32_t platform, uint32_t subType);
uint32_t TranslateFwBusTypeToRezChannel(uint32_t type);
uint32_t TranslateFwDevTypeToRezDevType(uint32_t type);
// The name of an adapter type: at most 20 wide characters and a terminator.
void TranslateAdapterTypeToText(uint32_t type, uint32_t variant, wchar_t* text);

// Writes bus, target, lun and the controller identifier; a null record is
// left alone.
void PopulateScsiContents(REZ_SCSI_DEVICE* device, uint32_t controllerId, unsigned char bus, unsigned char target,
                          unsigned char lun);

STOR_NAMESPACE_END
