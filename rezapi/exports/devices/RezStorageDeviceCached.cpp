// The device information of controllers that keep a device configuration:
// copied from the context's cached physical-device record, completed with the
// enclosure slot and, where the controller has it, the CT 265 answer.

#include "rezapi/exports/devices/RezStorageDeviceInfo.h"

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/devices/CtQelIoAdapterConfig.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/vocabulary/RezOptionBits.h"
#include "rezapi/exports/devices/RezPhyDevLocation.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/commands/devices/ScsiDevice.h"

// Builds the 472-byte device information record from the context's cached physical-device record
// instead of asking the drive. RezCachedStorageDeviceInfo turns the caller's address into a list
// position, lets copyIdentity translate the cached bytes field by field, then adds the enclosure
// slot and the CT 265 answer. Those last two are extras: when either cannot be had, the call still
// succeeds with defaults in their place. Several fields depend on the controller's
// supported-options words, so the same cached bytes can give different records on different
// controllers. The context must already be entered, and the cached record is only read.
STOR_NAMESPACE_BEGIN

namespace {

enum : uint32_t {
  OPTIONS3_UNUSED_QUALIFIER = 1u << 16,
  OPTIONS3_DRIVE_FLAGS_B = 1u << 17,
  SUPPLEMENT_OPTIONS3_CT265 = 1u << 3,
  CT_DEVICE_QUERY_265 = 265,
  CT_OK = 218,
  BUS_WITHOUT_CT265 = 2
};

// Cached physical-device record positions.
enum : size_t {
  PD_CAPABILITIES = 0,
  PD_HANDLE = 8,
  PD_BUS = 12,
  PD_TARGET = 16,
  PD_LUN = 24,
  PD_SPEED = 32,
  PD_CHANNEL_KIND = 36,
  PD_WRITE_CACHE = 38,
  PD_SLOT = 39,
  PD_CAPACITY = 40,
  PD_SLICE_SIZE = 48,
  PD_MAX_SLICE_SIZE = 56,
  PD_BLOCK_SIZE = 64,
  PD_FLAGS = 68,
  PD_FLAGS2 = 69,
  PD_FLAGS3 = 70,
  PD_DEVICE_ID = 72,
  PD_PERIPHERAL = 80,
  PD_REMOVABLE = 81,
  PD_VERSION = 82,
  PD_INQUIRY = 88,
  PD_VENDOR_AREA = 116,
  PD_WWN = 288,
  PD_VALUE_304 = 304,
  PD_VALUE_312 = 312,
  PD_WORD_320 = 320,
  PD_ATTRIBUTES = 324,
  PD_EXTENDED_ATTRIBUTES = 332,
  PD_TASKS = 336,
  PD_STATE = 352,
  PD_OPTIONS = 356,
  PD_WORD_368 = 368,
  PD_WORD_372 = 372,
  PD_NIBBLES = 400,
  PD_WORD_404 = 404
};

uint32_t byteBit(uint8_t byte, int n) { return (byte >> n) & 1u; }

// Settings 1, 2 and 3 become policies 2, 3 and 4; 0 and unknown settings all become 0, so policy 1
// never comes from here.
uint32_t writeCachePolicy(uint8_t setting) {
  switch (setting) {
    case 1:
      return 2;
    case 2:
      return 3;
    case 3:
      return 4;
    default:
      return 0;
  }
}

// The WWN bytes are joined most significant first, whatever the host's byte order. A WWN of eight
// zero bytes counts as absent, and the cached device id takes its place.
uint64_t cachedDeviceIdentifier(const unsigned char* c) {
  uint64_t wwn = 0;
  for (size_t i = 0; i < 8; ++i) wwn = wwn << 8 | c[PD_WWN + i];
  return wwn != 0 ? wwn : recordU64(c, PD_DEVICE_ID);
}

void copyIdentity(REZAPI_CONTEXT* ctx, const RezQelIoPhyDevInfo& phyDev, unsigned char* r) {
  const unsigned char* c = phyDev.bytes;
  const uint32_t options2 = ctx->generalInfo.supportedOptions2();
  const uint32_t options3 = ctx->generalInfo.supportedOptions3();
  const uint8_t flags = c[PD_FLAGS];
  const uint8_t flags2 = c[PD_FLAGS2];

  // The address goes through a local because the record is a plain byte array with no alignment
  // promise. It is loaded from the record first, so a word that RezSetDeviceLocation leaves alone
  // keeps what the caller had there; the serial number is then set from this controller.
  REZ_STORAGE_DEVICE address;
  memcpy(&address, r + SDI_DEVICE, sizeof address);
  RezSetDeviceLocation(&phyDev, &address);
  address.word[REZ_DEVICE_SERIAL] = ctx->generalInfo.serialNumber(0);
  memcpy(r + SDI_DEVICE, &address, sizeof address);

  const bool notInitialised = byteBit(flags, 0) != 0;
  // Bit 0 wins over the others. Flags 0x51 give 3, 0x50 (bits 4 and 6) give 1, and 0x10 gives 0
  // because both bits are needed.
  const uint32_t partitionState = notInitialised ? 3 : (byteBit(flags, 4) != 0 && byteBit(flags, 6) != 0) ? 1 : 0;
  setRecordU32(r, SDI_INIT_STATE, notInitialised ? 2 : 0);
  setRecordU32(r, SDI_PARTITION_STATE, partitionState);
  setRecordU32(r, SDI_TASKS_RUNNING, recordU32(c, PD_TASKS) != 0 ? 1 : 0);
  setRecordU32(r, SDI_FAILOVER_ENTRIES, 0);
  setRecordU32(r, SDI_MEDIUM_READY, byteBit(flags, 4));
  // The SCSI peripheral byte holds the device type in its low five bits and the qualifier in the
  // top three: 0x2D is type 13 with qualifier 1.
  setRecordU32(r, SDI_PERIPHERAL_TYPE, c[PD_PERIPHERAL] & 0x1Fu);
  setRecordU32(r, SDI_ENCLOSURE_SERVICE, 0);
  setRecordU32(r, SDI_REMOVABLE, byteBit(c[PD_REMOVABLE], 7));
  memcpy(r + SDI_INQUIRY_IDENTITY, c + PD_INQUIRY, 28);
  memcpy(r + SDI_INQUIRY_VENDOR_AREA, c + PD_VENDOR_AREA, 20);
  const uint64_t capacity = recordU64(c, PD_CAPACITY);
  const uint64_t sliceSize = recordU64(c, PD_SLICE_SIZE);
  const uint64_t maxSliceSize = recordU64(c, PD_MAX_SLICE_SIZE);
  // The 64-bit sizes are stored as separate halves because their high words do not follow their
  // low words in the record. A capacity of 0x123456789 gives low 0x23456789 and high 1.
  setRecordU32(r, SDI_CAPACITY_LOW, static_cast<uint32_t>(capacity));
  setRecordU32(r, SDI_CAPACITY_HIGH, static_cast<uint32_t>(capacity >> 32));
  setRecordU32(r, SDI_BLOCK_SIZE, recordU32(c, PD_BLOCK_SIZE));
  setRecordU32(r, SDI_BLINKING, byteBit(flags, 1));
  setRecordU32(r, SDI_CHANNEL_KIND, c[PD_CHANNEL_KIND]);
  setRecordU32(r, SDI_SPEED, recordU32(c, PD_SPEED));
  setRecordU32(r, SDI_MAX_SLICE_LOW, static_cast<uint32_t>(maxSliceSize));
  setRecordU32(r, SDI_MAX_SLICE_HIGH, static_cast<uint32_t>(maxSliceSize >> 32));
  setRecordU32(r, SDI_SLICE_LOW, static_cast<uint32_t>(sliceSize));
  setRecordU32(r, SDI_SLICE_HIGH, static_cast<uint32_t>(sliceSize >> 32));
  setRecordU32(r, SDI_WRITE_CACHE, writeCachePolicy(c[PD_WRITE_CACHE]));
  setRecordU64(r, SDI_DEVICE_ID, cachedDeviceIdentifier(c));
  setRecordU32(r, SDI_ATTRIBUTES, recordU32(c, PD_ATTRIBUTES));
  // Two independent reasons set the one flag, each honoured only if the controller announces its
  // option bit: a partition state of 0, or a peripheral qualifier of 0. The partition state must
  // therefore be worked out before this step.
  const bool unusedQualifier = (options3 & OPTIONS3_UNUSED_QUALIFIER) != 0 && partitionState == 0;
  const bool qualifierZero = (options2 & OPTIONS2_QUALIFIER_FLAG) != 0 && (c[PD_PERIPHERAL] >> 5) == 0;
  setRecordU32(r, SDI_QUALIFIER_FLAG, unusedQualifier || qualifierZero ? 1 : 0);
  setRecordU32(r, SDI_CACHED_WORD, recordU32(c, PD_WORD_404));
  setRecordU32(r, SDI_RESERVED_352, 0);
  setRecordU32(r, SDI_CANDIDATE_SPARE, 0);
  setRecordU16(r, SDI_PROBE_VERSION, c[PD_VERSION]);
  setRecordU32(r, SDI_EXTENDED_ATTRIBUTES, recordU32(c, PD_EXTENDED_ATTRIBUTES));
  // The state reads 0 on controllers without the device-state option. The options word is written
  // only with that option, so otherwise it keeps the caller's bytes.
  setRecordU32(r, SDI_DEVICE_STATE, 0);
  if ((options3 & OPTIONS3_DEVICE_STATE) != 0) {
    setRecordU32(r, SDI_DEVICE_STATE, recordU32(c, PD_STATE));
    setRecordU32(r, SDI_DEVICE_OPTIONS, recordU32(c, PD_OPTIONS));
  }
  setRecordU64(r, SDI_CACHED_VALUES, recordU64(c, PD_VALUE_304));
  setRecordU64(r, SDI_CACHED_VALUES + 8, recordU64(c, PD_VALUE_312));
  setRecordU32(r, SDI_CACHED_WORD_320, recordU32(c, PD_WORD_320));
  setRecordU32(r, SDI_DEVICE_HANDLE, recordU32(c, PD_HANDLE));

  setRecordU32(r, SDI_FLAGS, byteBit(flags, 7));
  // Either of the two option bits vouches for this pair of flags; with neither, both words are
  // left as the caller passed them.
  if ((options3 & (OPTIONS3_DRIVE_FLAGS | OPTIONS3_DRIVE_FLAGS_B)) != 0) {
    setRecordU32(r, SDI_FLAGS + 4, byteBit(flags2, 0));
    setRecordU32(r, SDI_FLAGS + 8, byteBit(flags2, 1));
  }
  setRecordU32(r, SDI_FLAGS + 12, byteBit(flags, 5));
  // The cached record's own capability bits say which later flags it really carries. Without
  // capability bit 0 this flag is forced to 0, while the next one is written only when capability
  // bit 1 is set.
  setRecordU32(r, SDI_FLAGS + 16, byteBit(c[PD_CAPABILITIES], 0) != 0 ? byteBit(flags2, 3) : 0);
  if (byteBit(c[PD_CAPABILITIES], 1) != 0) setRecordU32(r, SDI_FLAGS + 20, byteBit(flags2, 4));
  setRecordU32(r, SDI_FLAGS + 24, byteBit(flags2, 6));
  setRecordU32(r, SDI_FLAGS + 28, byteBit(flags, 6));
  setRecordU32(r, SDI_FLAGS + 32, byteBit(flags2, 7));
  setRecordU32(r, SDI_FLAGS + 36, byteBit(c[PD_FLAGS3], 0));
  setRecordU32(r, SDI_CACHED_WORDS_368, recordU32(c, PD_WORD_368));
  setRecordU32(r, SDI_CACHED_WORDS_368 + 4, recordU32(c, PD_WORD_372));
  setRecordU32(r, SDI_BLOCK_SIZE_COPY, recordU32(c, PD_BLOCK_SIZE));
  // Unpacked from a copy: the cached record stays as the firmware gave it.
  uint32_t nibbles = recordU32(c, PD_NIBBLES);
  // Spreads one word over eight bytes, lowest nibble first: 0x87654321 becomes 1, 2, 3, 4, 5, 6,
  // 7, 8.
  for (size_t i = 0; i < 8; ++i, nibbles >>= 4) r[SDI_NIBBLES + i] = static_cast<unsigned char>(nibbles & 0xFu);
}

// Asks the firmware for the CT 265 answer. It returns nothing, since a failure here must not spoil
// the record already filled; readers tell by the valid byte.
void askCt265(REZAPI_CONTEXT* ctx, const unsigned char* c, unsigned char* r) {
  // Cleared before the first early return, so each way out leaves either a real answer or a plain
  // "not valid" with 0.
  r[SDI_CT265_VALID] = 0;
  setRecordU32(r, SDI_CT265_ANSWER, 0);
  if ((ctx->generalInfo.u32(GI_SUPPLEMENT_OPTIONS3_THIRD_WORD) & SUPPLEMENT_OPTIONS3_CT265) == 0) return;
  const uint32_t bus = recordU32(c, PD_BUS);
  const uint32_t handle = RezApiGetDevtFromBLT(ctx, static_cast<int>(bus), static_cast<int>(recordU32(c, PD_TARGET)),
                                               static_cast<int>(c[PD_LUN]));
  if (handle == REZ_INVALID_DEVICE_HANDLE || bus == BUS_WITHOUT_CT265) return;
  // The three words carry the request out and the reply back. Afterwards w0 is the command's own
  // status, w1 the validity and w2 the answer, so a successful transfer alone does not prove that
  // the command worked.
  unsigned int w0 = handle;
  unsigned int w1 = 1;
  unsigned int w2 = 0;
  if (CT_SendReceiveFIB(ctx, CT_DEVICE_QUERY_265, &w0, &w1, &w2, nullptr, 0, nullptr, 0, 0) != REZ_STS_SUCCESS) {
    return;
  }
  if (w0 != CT_OK) return;
  // Only exactly 1 counts as valid, but the answer is stored regardless: w1 = 0 with w2 = 5 leaves
  // valid 0 and answer 5.
  r[SDI_CT265_VALID] = w1 == 1 ? 1 : 0;
  setRecordU32(r, SDI_CT265_ANSWER, w2);
}

}  // namespace

unsigned int RezCachedStorageDeviceInfo(REZAPI_CONTEXT* ctx, int next, const REZ_STORAGE_DEVICE* device,
                                        REZ_STORAGE_DEVICE_INFO* info) {
  RezApiEntryExit trace("RezNewApiInternalGetStorageDeviceInfo");
  const int position = RezDeviceIndexOf(ctx, device, next);
  // The negative test must come before the cast to size_t. A position equal to the list size is
  // the normal end of a walk: with four devices, the one after position 3 is 4, which reports no
  // more devices.
  if (position < 0 || ctx->pQelIoConfig == nullptr ||
      static_cast<size_t>(position) >= ctx->pQelIoConfig->phyDevs.size()) {
    return REZ_STS_NO_MORE_DEVICES;
  }
  const RezQelIoPhyDevInfo& phyDev = *ctx->pQelIoConfig->phyDevs[static_cast<size_t>(position)];
  const unsigned char* c = phyDev.bytes;
  unsigned char* r = info->bytes;
  copyIdentity(ctx, phyDev, r);

  // The enclosure and slot bytes are written only for record versions above 3. They start as
  // enclosure 255 with the cached slot, and stay so unless the enclosure service answers. It is
  // asked only about peripheral type 0, the direct-access disks.
  if (c[PD_VERSION] > 3) {
    setRecordU8(r, SDI_ENCLOSURE_ID, 255);
    setRecordU8(r, SDI_SLOT, c[PD_SLOT]);
    uint8_t enclosure = 0;
    uint8_t slot = 0;
    if ((c[PD_PERIPHERAL] & 0x1Fu) == 0 &&
        RezQueryEnclosureSlot(ctx, recordU32(c, PD_BUS), recordU32(c, PD_TARGET), c[PD_LUN], &enclosure, &slot)) {
      setRecordU8(r, SDI_ENCLOSURE_ID, enclosure);
      setRecordU8(r, SDI_SLOT, slot);
    }
  }
  trace.logToFileV("b:%d  l:%d t:%d  state:%x  opts:%x", static_cast<int>(recordU32(c, PD_BUS)),
                   static_cast<int>(c[PD_LUN]), static_cast<int>(recordU32(c, PD_TARGET)), recordU32(c, PD_STATE),
                   recordU32(c, PD_OPTIONS));
  askCt265(ctx, c, r);
  return REZ_STS_SUCCESS;
}

STOR_NAMESPACE_END
