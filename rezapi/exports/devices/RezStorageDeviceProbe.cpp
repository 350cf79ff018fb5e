// The device information of controllers without a cached device
// configuration: probe reply, capacity, slice, boot record, spares, tasks and
// the enclosure slot, asked of the firmware for one device at a time.

#include "rezapi/exports/devices/RezStorageDeviceInfo.h"

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/devices/CtDeviceCachePolicy.h"
#include "rezapi/commands/devices/CtFailoverMarks.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/devices/RezBlinkManager.h"
#include "rezapi/vocabulary/RezOptionBits.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"
#include "rezapi/commands/devices/ScsiDevice.h"

// Fills one device information record from live firmware answers. RezProbeStorageDeviceInfo loops
// over describeOnce, which resets fields, finds the device handle, stores the probe reply through
// fillFromProbe and then branches: devices that are not disks, or have no medium, end in
// describeOtherDevice, while ready disks go on to capacity, slice and boot record. Later steps
// read type, address and readiness back from the record, so fillFromProbe must run before them. A
// device to be passed over is reported through walkOn and from, and the loop resumes behind it
// while the caller's budget lasts.
STOR_NAMESPACE_BEGIN

namespace {

enum : uint32_t {
  OPTIONS2_DRIVE_CACHE_POLICIES = 1u << 2,
  OPTIONS2_CANDIDATE_SPARES = 1u << 3,
  PERIPHERAL_DISK = 0,
  PERIPHERAL_PROCESSOR = 3,
  PERIPHERAL_ENCLOSURE = 14,
  LOCATION_KIND_SAS = 3,
  SLICE_TYPE_DOS = 3,
  SLICE_TYPE_RESERVED = 7,
  // The answer of CT_GetSliceFromDriveHandle that describeOnce takes as a disk without a slice.
  NO_SLICE = 0xFFFFFFFFu,
  SCSI_GET_DEVICE_FINGERPRINT = 88,
  DEVICE_CAPACITY_SIZE = 24,
  LAST_LUN = 7
};

// Probe reply positions.
enum : size_t {
  PROBE_INQUIRY = 0,
  PROBE_SLOT = 32,
  PROBE_PERIPHERAL = 36,
  PROBE_REMOVABLE = 44,
  PROBE_VENDOR_AREA = 60,
  PROBE_FLAGS = 80,
  PROBE_BUS = 92,
  PROBE_TARGET = 96,
  PROBE_LUN = 100,
  PROBE_TRANSFER = 104,
  PROBE_WIDE = 105,
  PROBE_NARROW_RATE = 106,
  PROBE_SYNC_OFFSET = 107,
  // This position, the bus type and the device type are read only after
  // SCSI_GetDeviceProbeInfoIsSupported accepts them for the reply at hand; each has a fallback in
  // fillFromProbe.
  PROBE_SPEED = 112,
  PROBE_BUS_TYPE = 116,
  PROBE_DEVICE_TYPE = 120,
  PROBE_WWN = 124,
  PROBE_ATTRIBUTES = 148,
  PROBE_EXTENDED_ATTRIBUTES = 152
};

// The limits are exclusive: speed 160 gives 9, but exactly 150 gives 7. At 60 or below the
// transfer bits decide, bit 0 before bit 2, and a wide bus adds one: speed 40 with bit 0 set gives
// 6 when wide and 5 when narrow.
uint32_t channelKindBySpeed(uint32_t speed, uint8_t transfer, bool wide) {
  if (speed > 300) return 10;
  if (speed > 150) return 9;
  if (speed > 60) return 7;
  if ((transfer & 0x01) != 0) return wide ? 6 : 5;
  if ((transfer & 0x04) != 0) return wide ? 4 : 3;
  return wide ? 2 : 1;
}

// Inquiry bytes 44-49, bytes 8-13 of the vendor area.
bool vendorAreaNames(const EnhancedGetDeviceProbeInfo_CSS& probe, const char* name) {
  // Compares exactly six bytes without looking for a terminator, so name must have at least six
  // characters.
  return memcmp(probe.bytes + PROBE_VENDOR_AREA + 8, name, 6) == 0;
}

// A disk that cannot be used: capacity 0 or an unreadable boot record.
void markUnusable(unsigned char* r) {
  // Runs after fillFromProbe, so identity, address and channel kind survive while the speed is
  // reset. It also wipes the capacity and slice sizes already stored when the boot record turns
  // out to be unreadable.
  for (size_t at : {SDI_CAPACITY_LOW, SDI_CAPACITY_HIGH, SDI_MAX_SLICE_LOW, SDI_MAX_SLICE_HIGH, SDI_SLICE_LOW,
                    SDI_SLICE_HIGH, SDI_BLOCK_SIZE, SDI_BLINKING, SDI_SPEED, SDI_FAILOVER_ENTRIES, SDI_TASKS_RUNNING,
                    SDI_RESERVED_288}) {
    setRecordU32(r, at, 0);
  }
  setRecordU64(r, SDI_PROBE_WORDS, 0);
  setRecordU64(r, SDI_PROBE_WORDS + 8, 0);
  setRecordU32(r, SDI_PARTITION_STATE, 3);
  setRecordU32(r, SDI_INIT_STATE, 2);
  setRecordU32(r, SDI_WRITE_CACHE, 0);
}

// Runs before the handle lookup, so these fields are set even when the lookup or the probe fails.
void clearProbeOnlyFields(REZAPI_CONTEXT* ctx, unsigned char* r) {
  const uint32_t options3 = ctx->generalInfo.supportedOptions3();
  // The serial number is part of the address that addressOf copies out later, together with the
  // bus, target and lun from the probe.
  setRecordU32(r, SDI_DEVICE + 4 * REZ_DEVICE_SERIAL, ctx->generalInfo.serialNumber(0));
  setRecordU64(r, SDI_CACHED_VALUES, 0);
  setRecordU64(r, SDI_CACHED_VALUES + 8, 0);
  setRecordU32(r, SDI_CACHED_WORD_320, 0);
  setRecordU32(r, SDI_DEVICE_HANDLE, 0);
  // With the option bit set, the state and options words keep what the record already holds.
  if ((options3 & OPTIONS3_DEVICE_STATE) == 0) {
    setRecordU32(r, SDI_DEVICE_STATE, 0);
    setRecordU32(r, SDI_DEVICE_OPTIONS, 0);
  }
  // Words 3 to 5 are cleared in either case; words 0 to 2 are left alone when the controller
  // supports drive flags.
  for (size_t i = 0; i < 6; ++i) {
    if (i < 3 && (options3 & OPTIONS3_DRIVE_FLAGS) != 0) continue;
    setRecordU32(r, SDI_FLAGS + 4 * i, 0);
  }
  setRecordU32(r, SDI_ENCLOSURE_SERVICE, 0);
  setRecordU32(r, SDI_QUALIFIER_FLAG, 0);
}

// Identity, address, speed and channel kind from the probe reply.
void fillFromProbe(REZAPI_CONTEXT* ctx, const EnhancedGetDeviceProbeInfo_CSS& probe, unsigned char* r) {
  const unsigned char* p = probe.bytes;
  const uint8_t peripheral = p[PROBE_PERIPHERAL];
  const uint32_t version = recordU32(p, PROBE_INFO_VERSION);
  // The top three bits of the byte are the qualifier and the low five the type: 0x0E splits into 0
  // and 14, 0x7F into 3 and 31. The flag was cleared beforehand, so it needs setting only here.
  if ((ctx->generalInfo.supportedOptions2() & OPTIONS2_QUALIFIER_FLAG) != 0 && (peripheral >> 5) == 0) {
    setRecordU32(r, SDI_QUALIFIER_FLAG, 1);
  }
  setRecordU32(r, SDI_PERIPHERAL_TYPE, peripheral & 0x1Fu);
  setRecordU32(r, SDI_REMOVABLE, p[PROBE_REMOVABLE] >> 7);
  setRecordU16(r, SDI_PROBE_VERSION, static_cast<uint16_t>(version));
  if (version > 3) {
    // Enclosure 255 with the probe's own slot is the fallback. Both bytes are replaced together,
    // and only for a disk whose enclosure query succeeds.
    setRecordU8(r, SDI_ENCLOSURE_ID, 255);
    setRecordU8(r, SDI_SLOT, p[PROBE_SLOT]);
    uint8_t enclosure = 0;
    uint8_t slot = 0;
    if ((peripheral & 0x1Fu) == PERIPHERAL_DISK &&
        RezQueryEnclosureSlot(ctx, recordU32(p, PROBE_BUS), recordU32(p, PROBE_TARGET), recordU32(p, PROBE_LUN),
                              &enclosure, &slot)) {
      setRecordU8(r, SDI_ENCLOSURE_ID, enclosure);
      setRecordU8(r, SDI_SLOT, slot);
    }
  }
  setRecordU32(r, SDI_EXTENDED_ATTRIBUTES, version >= 5 ? recordU32(p, PROBE_EXTENDED_ATTRIBUTES) : 0);
  const bool mediumReady = (p[PROBE_FLAGS] & 0x02) != 0;
  setRecordU32(r, SDI_MEDIUM_READY, mediumReady ? 1 : 0);
  // A reply without the device type yields kind 0, which also steers the speed choice below.
  const uint32_t locationKind = SCSI_GetDeviceProbeInfoIsSupported(&probe, PROBE_DEVICE_TYPE)
                                    ? TranslateFwDevTypeToRezDevType(recordU32(p, PROBE_DEVICE_TYPE))
                                    : 0;
  setRecordU32(r, SDI_DEVICE + 4 * REZ_DEVICE_LOCATION_KIND, locationKind);
  setRecordU32(r, SDI_DEVICE + 4 * REZ_DEVICE_BUS, recordU32(p, PROBE_BUS));
  setRecordU32(r, SDI_DEVICE + 4 * REZ_DEVICE_TARGET, recordU32(p, PROBE_TARGET));
  setRecordU32(r, SDI_DEVICE + 4 * REZ_DEVICE_LUN, recordU32(p, PROBE_LUN));
  memcpy(r + SDI_INQUIRY_IDENTITY, p + PROBE_INQUIRY, 28);
  setRecordU32(r, SDI_ATTRIBUTES, recordU32(p, PROBE_ATTRIBUTES));
  memcpy(r + SDI_INQUIRY_VENDOR_AREA, p + PROBE_VENDOR_AREA, 20);

  uint8_t transfer = p[PROBE_TRANSFER];
  const bool wide = (p[PROBE_WIDE] & 0x01) != 0;
  uint32_t speed = 0;
  // Kind 0 without transfer bit 5 or without a sync offset counts as speed 1. Clearing bits 0 and
  // 2 makes channelKindBySpeed answer 1 or 2 instead of a faster kind.
  if (locationKind == 0 && ((transfer & 0x20) == 0 || p[PROBE_SYNC_OFFSET] == 0)) {
    speed = 1;
    transfer &= static_cast<uint8_t>(~0x05u);
  } else if (SCSI_GetDeviceProbeInfoIsSupported(&probe, PROBE_SPEED)) {
    speed = recordU32(p, PROBE_SPEED);
  } else {
    // A wide bus moves twice the narrow rate: 40 becomes 80, which channelKindBySpeed then maps to
    // 7.
    speed = (wide ? 2u : 1u) * p[PROBE_NARROW_RATE];
  }
  setRecordU32(r, SDI_SPEED, speed);
  // Must follow the speed choice, because the fallback uses the adjusted speed and transfer bits.
  setRecordU32(r, SDI_CHANNEL_KIND, SCSI_GetDeviceProbeInfoIsSupported(&probe, PROBE_BUS_TYPE)
                                        ? TranslateFwBusTypeToRezChannel(recordU32(p, PROBE_BUS_TYPE))
                                        : channelKindBySpeed(speed, transfer, wide));
}

// SAS devices are identified by the 64-bit name in the probe reply, others by a 32-bit fingerprint
// asked of the firmware. A failed query gives 0, the same value describeOnce stores for a device
// without medium.
uint64_t deviceIdentifier(REZAPI_CONTEXT* ctx, uint32_t handle, const EnhancedGetDeviceProbeInfo_CSS& probe,
                          uint32_t locationKind) {
  if (locationKind == LOCATION_KIND_SAS) {
    uint64_t wwn = 0;
    // The first byte ends up highest whatever the host's byte order: 01 02 up to 08 gives
    // 0x0102030405060708.
    for (size_t i = 0; i < 8; ++i) wwn = wwn << 8 | probe.bytes[PROBE_WWN + i];
    return wwn;
  }
  unsigned char fingerprint[4] = {};
  if (SCSI_sendfib(ctx, handle, SCSI_GET_DEVICE_FINGERPRINT, fingerprint, sizeof fingerprint, 0) != REZ_STS_SUCCESS) {
    return 0;
  }
  return recordU32(fingerprint, 0);
}

// Returns a copy, so the address stays valid when the next round of the walk overwrites the
// record.
REZ_STORAGE_DEVICE addressOf(const unsigned char* r) {
  REZ_STORAGE_DEVICE d;
  memcpy(&d, r + SDI_DEVICE, sizeof d);
  return d;
}

// Processors, enclosures, tapes and disks without medium. Answers whether the
// walk goes on past the rest of this target's luns.
bool describeOtherDevice(const EnhancedGetDeviceProbeInfo_CSS& probe, unsigned char* r) {
  for (size_t at : {SDI_CAPACITY_LOW, SDI_CAPACITY_HIGH, SDI_MAX_SLICE_LOW, SDI_MAX_SLICE_HIGH, SDI_SLICE_LOW,
                    SDI_SLICE_HIGH, SDI_FAILOVER_ENTRIES, SDI_TASKS_RUNNING, SDI_BLINKING, SDI_BLOCK_SIZE,
                    SDI_RESERVED_288}) {
    setRecordU32(r, at, 0);
  }
  setRecordU32(r, SDI_INIT_STATE, 2);
  setRecordU32(r, SDI_PARTITION_STATE, 0);
  setRecordU32(r, SDI_WRITE_CACHE, 1);
  const uint32_t type = recordU32(r, SDI_PERIPHERAL_TYPE);
  // Tapes and disks without medium stop here; their service word stays 0 from
  // clearProbeOnlyFields.
  if (type != PERIPHERAL_PROCESSOR && type != PERIPHERAL_ENCLOSURE) return false;
  uint32_t service = 1;
  bool skipLuns = false;
  // Service 3 marks an enclosure or a processor named PPCMGR, 2 one named SAF-TE and 1 another
  // processor. Only service 3 asks for the remaining luns to be skipped.
  if (type == PERIPHERAL_ENCLOSURE || vendorAreaNames(probe, "PPCMGR")) {
    service = 3;
    skipLuns = true;
  } else if (vendorAreaNames(probe, "SAF-TE")) {
    service = 2;
  }
  setRecordU32(r, SDI_ENCLOSURE_SERVICE, service);
  // An enclosure is stored as a processor too, type 14 becoming 3, so the service word is what
  // tells them apart afterwards.
  setRecordU32(r, SDI_PERIPHERAL_TYPE, PERIPHERAL_PROCESSOR);
  return skipLuns;
}

// Describes one device; sets *walkOn (and *from) when the walk passes over it
// to the device after *from.
unsigned int describeOnce(REZAPI_CONTEXT* ctx, int next, const REZ_STORAGE_DEVICE* device,
                          REZ_STORAGE_DEVICE_INFO* info, bool* walkOn, REZ_STORAGE_DEVICE* from) {
  unsigned char* r = info->bytes;
  clearProbeOnlyFields(ctx, r);

  uint32_t handle = 0;
  const unsigned int found = RezProbeDeviceHandle(ctx, next, device, &handle);
  if (found != REZ_STS_SUCCESS) return found;
  EnhancedGetDeviceProbeInfo_CSS probe;
  const unsigned int probed = SCSI_GetDeviceProbeInfo(ctx, static_cast<int>(handle), &probe);
  if (probed != REZ_STS_SUCCESS) return probed;
  fillFromProbe(ctx, probe, r);

  // Taken before describeOtherDevice can rewrite the type in the record.
  const uint32_t type = recordU32(r, SDI_PERIPHERAL_TYPE);
  const bool mediumReady = recordU32(r, SDI_MEDIUM_READY) != 0;
  const uint32_t locationKind = recordU32(r, SDI_DEVICE + 4 * REZ_DEVICE_LOCATION_KIND);
  setRecordU64(r, SDI_DEVICE_ID, mediumReady ? deviceIdentifier(ctx, handle, probe, locationKind) : 0);
  const bool candidates = (ctx->generalInfo.supportedOptions2() & OPTIONS2_CANDIDATE_SPARES) != 0;
  setRecordU32(r, SDI_CANDIDATE_SPARE, candidates && type == PERIPHERAL_DISK ? CT_IsCandidateSpare(ctx, handle) : 0);

  if (!mediumReady || type != PERIPHERAL_DISK) {
    const bool skipLuns = describeOtherDevice(probe, r);
    // A direct query (next 0) and lun 0 are reported as they are. In a walk, a higher lun of such
    // a target is passed over: from lun 3 the address is moved to lun 7, so the search resumes
    // behind the whole target.
    if (!skipLuns || next == 0 || recordU32(r, SDI_DEVICE + 4 * REZ_DEVICE_LUN) == 0) return REZ_STS_SUCCESS;
    *from = addressOf(r);
    from->word[REZ_DEVICE_LUN] = LAST_LUN;
    *walkOn = true;
    return REZ_STS_SUCCESS;
  }

  unsigned char capacity[DEVICE_CAPACITY_SIZE] = {};
  // The disk is still reported with success, only marked unusable, so one bad disk does not end
  // the caller's walk.
  if (SCSI_sendfib(ctx, handle, SCSI_GET_DEVICE_CAPACITY, capacity, sizeof capacity, 0) != REZ_STS_SUCCESS ||
      recordU32(capacity, 0) == 0) {
    markUnusable(r);
    return REZ_STS_SUCCESS;
  }
  const uint32_t slice = CT_GetSliceFromDriveHandle(ctx, handle, 0, nullptr);
  uint64_t sliceSize = 0;
  uint64_t maxSliceSize = 0;
  uint32_t sliceType = 0;
  // Without a slice the sizes stay 0 and the type is not consulted.
  if (slice != NO_SLICE) {
    CT_GetSliceInfo(ctx, slice, &sliceSize, &maxSliceSize, nullptr, nullptr, nullptr, &sliceType);
  }
  setRecordU32(r, SDI_CAPACITY_LOW, recordU32(capacity, 0));
  setRecordU32(r, SDI_CAPACITY_HIGH, 0);
  setRecordU32(r, SDI_BLOCK_SIZE, recordU32(capacity, 4));
  setRecordU32(r, SDI_SLICE_LOW, static_cast<uint32_t>(sliceSize));
  setRecordU32(r, SDI_SLICE_HIGH, static_cast<uint32_t>(sliceSize >> 32));
  setRecordU32(r, SDI_MAX_SLICE_LOW, static_cast<uint32_t>(maxSliceSize));
  setRecordU32(r, SDI_MAX_SLICE_HIGH, static_cast<uint32_t>(maxSliceSize >> 32));
  const REZ_STORAGE_DEVICE self = addressOf(r);
  setRecordU32(r, SDI_BLINKING, ctx->pBlinkManager != nullptr ? ctx->pBlinkManager->IsDriveBlinking(&self) : 0);
  // Policy 2 stands for a controller that does not report cache policies; otherwise 3 means on and
  // 4 off.
  uint32_t policy = 2;
  if ((ctx->generalInfo.supportedOptions2() & OPTIONS2_DRIVE_CACHE_POLICIES) != 0) {
    uint32_t on = 0;
    CT_GetDeviceCachePolicy(ctx, handle, &on);
    policy = on == 0 ? 4 : 3;
  }
  setRecordU32(r, SDI_WRITE_CACHE, policy);

  // A reserved slice is finished here, without reading the boot record or asking for failover
  // entries and tasks.
  if (slice != NO_SLICE && sliceType == SLICE_TYPE_RESERVED) {
    setRecordU32(r, SDI_PARTITION_STATE, 5);
    setRecordU32(r, SDI_INIT_STATE, 3);
    setRecordU32(r, SDI_FAILOVER_ENTRIES, 0);
    setRecordU32(r, SDI_TASKS_RUNNING, 0);
    return REZ_STS_SUCCESS;
  }
  // Asked for directly, a disk without a slice is an error; in a walk it is passed over, and the
  // next round refills the record.
  if (slice == NO_SLICE) {
    if (next == 0) return REZ_STS_DEVICE_NOT_FOUND;
    *from = self;
    *walkOn = true;
    return REZ_STS_SUCCESS;
  }
  setRecordU32(r, SDI_INIT_STATE, 0);
  // Answer 1 gives partition state 1 and answer 2 marks the disk unusable, replacing the init
  // state just set. Other answers give 2 for a DOS slice, else 0.
  switch (CT_MbrExists(ctx, slice)) {
    case 1:
      setRecordU32(r, SDI_PARTITION_STATE, 1);
      break;
    case 2:
      markUnusable(r);
      return REZ_STS_SUCCESS;
    default:
      setRecordU32(r, SDI_PARTITION_STATE, sliceType == SLICE_TYPE_DOS ? 2 : 0);
      break;
  }
  setRecordU32(r, SDI_FAILOVER_ENTRIES, CT_GetSliceFailoverCount(ctx, slice));
  setRecordU32(r, SDI_TASKS_RUNNING, AIF_GetTaskListForScsi(ctx, static_cast<int>(handle), nullptr) != 0 ? 1 : 0);
  return REZ_STS_SUCCESS;
}

}  // namespace

// The budget belongs to the caller and drops by one for each device passed over. With a budget of
// 2, two devices can be passed over; a third ends the call with REZ_STS_NO_MORE_DEVICES.
unsigned int RezProbeStorageDeviceInfo(REZAPI_CONTEXT* ctx, int next, const REZ_STORAGE_DEVICE* device,
                                       REZ_STORAGE_DEVICE_INFO* info, uint32_t& budget) {
  RezApiEntryExit trace("RezProbeStorageDeviceInfo");
  REZ_STORAGE_DEVICE from;
  for (;;) {
    bool walkOn = false;
    const unsigned int status = describeOnce(ctx, next, device, info, &walkOn, &from);
    if (!walkOn) return status;
    if (budget == 0) return REZ_STS_NO_MORE_DEVICES;
    --budget;
    next = 1;
    // from lives outside the loop, so the pointer stays valid in the next round. describeOnce may
    // overwrite it because it uses device only for the handle lookup.
    device = &from;
  }
}

STOR_NAMESPACE_END
