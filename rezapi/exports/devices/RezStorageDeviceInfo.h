#pragma once
// Channels and physical devices as the controller API reports them: the
// channel record handed to the enumeration callback, the 472-byte device
// information record and the exports and internal steps that fill them, by
// asking the firmware device by device (the probe path) or by copying the
// context's cached device configuration (the cached path).

#include <stddef.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"
#include "rezapi/vocabulary/RezStorageDevice.h"

// One channel (bus), eleven 32-bit words in this order.
struct _tagREZ_CHANNEL_ENUM_INFO {
  uint32_t bus;
  int32_t initiatorId;
  uint32_t highestTarget;
  uint32_t channelKind;
  uint32_t reserved;
  uint32_t reservedFlag;
  uint32_t reservedWords[2];  // 0xFFFFFFFF each
  uint32_t busState;
  int32_t attribute;
  uint32_t speed;  // MB/s
};
static_assert(sizeof(_tagREZ_CHANNEL_ENUM_INFO) == 44, "eleven words");

typedef void (*REZ_CHANNEL_CALLBACK)(unsigned busCount, const _tagREZ_CHANNEL_ENUM_INFO* info, void* user);

// The device information record; readers copy it whole and read fields by
// these byte positions.
struct REZ_STORAGE_DEVICE_INFO {
  unsigned char bytes[472];
};
static_assert(sizeof(REZ_STORAGE_DEVICE_INFO) == 472, "the device information record is 472 bytes");

enum : size_t {
  SDI_DEVICE = 0,  // REZ_STORAGE_DEVICE, 52 bytes
  SDI_INIT_STATE = 52,
  SDI_PARTITION_STATE = 56,
  SDI_TASKS_RUNNING = 60,
  SDI_FAILOVER_ENTRIES = 64,
  SDI_MEDIUM_READY = 68,
  SDI_PERIPHERAL_TYPE = 72,
  SDI_ENCLOSURE_SERVICE = 76,
  SDI_REMOVABLE = 80,
  SDI_INQUIRY_IDENTITY = 84,  // 28 bytes
  SDI_INQUIRY_VENDOR_AREA = 112,  // 20 bytes
  SDI_CAPACITY_LOW = 132,
  SDI_BLOCK_SIZE = 136,
  SDI_BLINKING = 140,
  SDI_CHANNEL_KIND = 144,
  SDI_SPEED = 148,
  SDI_MAX_SLICE_LOW = 152,
  SDI_SLICE_LOW = 156,
  SDI_WRITE_CACHE = 160,
  SDI_CAPACITY_HIGH = 164,
  SDI_DEVICE_ID = 168,  // u64
  SDI_ATTRIBUTES = 176,
  SDI_QUALIFIER_FLAG = 180,
  SDI_MAX_SLICE_HIGH = 184,
  SDI_SLICE_HIGH = 188,
  SDI_CACHED_WORD = 192,
  SDI_PROBE_WORDS = 200,  // two u64, cleared by the probe path for an unusable disk
  SDI_RESERVED_288 = 288,
  SDI_RESERVED_352 = 352,
  SDI_CANDIDATE_SPARE = 356,
  SDI_ENCLOSURE_ID = 360,  // u8
  SDI_SLOT = 361,          // u8
  SDI_PROBE_VERSION = 362,  // u16
  SDI_EXTENDED_ATTRIBUTES = 364,
  SDI_DEVICE_STATE = 368,
  SDI_DEVICE_OPTIONS = 372,
  SDI_CACHED_VALUES = 376,  // two u64
  SDI_CACHED_WORD_320 = 392,
  SDI_DEVICE_HANDLE = 396,
  SDI_FLAGS = 400,  // three flags (400, 404, 408), then 412 ... 436
  SDI_CACHED_WORDS_368 = 440,  // two words
  SDI_BLOCK_SIZE_COPY = 448,
  SDI_NIBBLES = 452,  // eight bytes
  SDI_CT265_VALID = 460,  // u8
  SDI_CT265_ANSWER = 464
};

extern "C" {
REZ_EXPORT unsigned int RezEnumChannels(void* handle, void* user, REZ_CHANNEL_CALLBACK callback);
REZ_EXPORT unsigned int RezEnumScsiChannels(void* handle, void* user, REZ_CHANNEL_CALLBACK callback);
// Position of the device in the cached device list (-1 none); with next the
// position after it (0 without a device).
REZ_EXPORT int RezGetDeviceIndex(void* handle, const REZ_STORAGE_DEVICE* device, int next);
REZ_EXPORT unsigned int RezGetStorageDeviceInfo(void* handle, int next, const REZ_STORAGE_DEVICE* device,
                                                REZ_STORAGE_DEVICE_INFO* info);
REZ_EXPORT unsigned int RezGetScsiStorageDeviceInfo(void* handle, int next, const REZ_STORAGE_DEVICE* device,
                                                    REZ_STORAGE_DEVICE_INFO* info);
REZ_EXPORT unsigned int RezApiInternalGetStorageDeviceInfo(void* handle, int next, const REZ_STORAGE_DEVICE* device,
                                                           REZ_STORAGE_DEVICE_INFO* info);
REZ_EXPORT unsigned int RezGetPhysicalDeviceInfo(void* handle, const REZ_STORAGE_DEVICE* device,
                                                 REZ_STORAGE_DEVICE_INFO* info);
}

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

enum : uint32_t {
  REZ_CHANNEL_MODE_RAID = 1,
  REZ_CHANNEL_MODE_SCSI = 2,
  // Device sub-command 1 and its two modes.
  SCSI_GET_DEVICE_HANDLE = 1,
  GET_DEVICE_HANDLE_FIRST = 1,
  GET_DEVICE_HANDLE_AFTER = 2,
  // A device walk gives up after this many devices passed over in one call,
  // so a firmware that keeps answering with the same device cannot hold the
  // caller forever.
  REZ_DEVICE_WALK_LIMIT = 1024
};

// The channels of one mode, one callback each (the exports' body): 66 when
// the bus information cannot be read, 7 without a callback, else 1.
unsigned int RezEnumChannelsOf(REZAPI_CONTEXT* ctx, void* user, REZ_CHANNEL_CALLBACK callback, uint32_t mode);

// The same position as RezGetDeviceIndex, on a context the caller has entered.
int RezDeviceIndexOf(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device, int next);

// The firmware handle of the device to describe: the given device's (next 0),
// the one after it, or the controller's first (no device, next set). 1, 7 (no
// device and no next) or 10 (no such handle, or no further device).
unsigned int RezProbeDeviceHandle(REZAPI_CONTEXT* ctx, int next, const REZ_STORAGE_DEVICE* device,
                                  uint32_t* handle);

// The record of one device by each path (the worker's two halves); the
// context is entered. budget counts the devices a walk may still pass over.
unsigned int RezProbeStorageDeviceInfo(REZAPI_CONTEXT* ctx, int next, const REZ_STORAGE_DEVICE* device,
                                       REZ_STORAGE_DEVICE_INFO* info, uint32_t& budget);
unsigned int RezCachedStorageDeviceInfo(REZAPI_CONTEXT* ctx, int next, const REZ_STORAGE_DEVICE* device,
                                        REZ_STORAGE_DEVICE_INFO* info);
// The worker: the cached path when the controller keeps its device
// configuration (second supported-options word bit 3), else the probe path.
unsigned int RezStorageDeviceInfoOf(REZAPI_CONTEXT* ctx, int next, const REZ_STORAGE_DEVICE* device,
                                    REZ_STORAGE_DEVICE_INFO* info, uint32_t& budget);
// The worker restricted to the buses of one channel mode.
unsigned int RezStorageDeviceInfoForChanMode(REZAPI_CONTEXT* ctx, int next, const REZ_STORAGE_DEVICE* device,
                                             REZ_STORAGE_DEVICE_INFO* info, uint32_t mode);

// The enclosure id and slot of a device from the enclosure service; false
// when the service does not answer.
bool RezQueryEnclosureSlot(REZAPI_CONTEXT* ctx, uint32_t bus, uint32_t target, uint32_t lun, uint8_t* enclosure,
                           uint8_t* slot);

STOR_NAMESPACE_END
