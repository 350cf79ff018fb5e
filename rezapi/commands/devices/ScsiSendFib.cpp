// The device ioctl: one device sub-command in a 512-byte container-command
// FIB (VM_Ioctl), and the bus and probe questions built on it.

#include <string.h>

#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/vocabulary/RezFib.h"
#include "rezapi/transport/RezFibTransport.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/os/trace/RezThrow.h"
#include "rezapi/commands/devices/ScsiDevice.h"

STOR_NAMESPACE_BEGIN

namespace {

// The ST_ values are the status the controller puts in the first data word of its reply;
// mapReplyStatus turns them into API codes.
enum : uint32_t {
  ST_IO = 5,
  ST_EXIST = 17,
  ST_INVAL = 22,
  ST_BADHANDLE = 10001,
  ST_NOTSUPP = 10004,
  ST_10012 = 10012,
  ST_10017 = 10017,
  DEVICE_IOCTL_MARKER = 9,
  DEVICE_STATE_FLAGS = 0x21
};
// Offsets count from the start of the FIB's data area. The payload has the same place in request
// and reply.
enum : size_t {
  DEVICE_OFFSET_METHOD = 8,
  DEVICE_OFFSET_HANDLE = 12,
  DEVICE_OFFSET_SUBCOMMAND = 16,
  DEVICE_OFFSET_PAYLOAD = 20  // data offset
};
enum : unsigned int {
  REZ_STS_PACKET_TOO_LARGE = 71,
  REZ_STS_IMAGE_NOT_SUPPORTED = 745
};

// The bus and probe questions take the bad controller status as their sign to retry with the older
// sub-command, so giving a status a code of its own here also changes when they fall back.
unsigned int mapReplyStatus(uint32_t status, unsigned int subCommand, uint32_t firstWord) {
  switch (status) {
    case ST_OK:
      return REZ_STS_SUCCESS;
    case ST_NOTSUPP:
      return REZ_STS_NOT_SUPPORTED;
    case ST_10012:
      return 659;
    case ST_EXIST:
      return 703;
    case ST_INVAL:
      return REZ_STS_BAD_PARAMETER;
    case ST_10017:
      return 706;
    case ST_BADHANDLE:
      return REZ_STS_INVALID_HANDLE;
    case ST_IO:
      // For a firmware flash, status 5 is not a failure by itself: the first reply word decides,
      // with 9 meaning an unsupported image and any other value counting as success.
      if (subCommand != SCSI_FLASH_NEW_CODE) return REZ_STS_CONTROLLER_BAD_STATUS;
      if (firstWord == 9) return REZ_STS_IMAGE_NOT_SUPPORTED;
      return REZ_STS_SUCCESS;
    default:
      return REZ_STS_CONTROLLER_BAD_STATUS;
  }
}

void buildRequest(REZAPI_CONTEXT* ctx, _FIB* fib, unsigned int handle, unsigned int subCommand, const void* payload,
                  size_t length) {
  // Clears the whole small FIB, so a rebuilt request carries nothing over from an earlier attempt.
  memset(fib->bytes, 0, FIB_SMALL_SIZE);
  setFibStateFlags(fib, DEVICE_STATE_FLAGS);
  setFibCommand(fib, FIB_CONTAINER_COMMAND);
  setFibStructType(fib, FIB_STRUCT_TYPE_FIB);
  // The size covers the fixed words before the payload: a 56-byte task request gives 76. The
  // caller has to keep the length within SCSI_MAX_PAYLOAD.
  setFibSize(fib, static_cast<uint16_t>(length + DEVICE_OFFSET_PAYLOAD));
  setFibHostWord(fib, handle);
  setFibDataU32(fib, 0, VM_Ioctl);
  setFibDataU32(fib, 4, DEVICE_IOCTL_MARKER);
  setFibDataU32(fib, DEVICE_OFFSET_METHOD, ctx->scsiMethod);
  setFibDataU32(fib, DEVICE_OFFSET_HANDLE, handle);
  setFibDataU32(fib, DEVICE_OFFSET_SUBCOMMAND, subCommand);
  if (payload != nullptr && length != 0) memcpy(fibData(fib) + DEVICE_OFFSET_PAYLOAD, payload, length);
}

}  // namespace

unsigned int SCSI_sendfib(REZAPI_CONTEXT* ctx, unsigned int handle, unsigned int subCommand, void* payload, int length,
                          int throwFlag) {
  RezApiEntryExit trace("SCSI_sendfib");
  unsigned int result = REZ_STS_SUCCESS;
  // The range is checked even when the payload is null, although the length is then not used.
  if (length < 0 || static_cast<size_t>(length) > SCSI_MAX_PAYLOAD) {
    result = REZ_STS_PACKET_TOO_LARGE;
  } else {
    const size_t bytes = payload != nullptr ? static_cast<size_t>(length) : 0;
    _FIB fib;
    buildRequest(ctx, &fib, handle, subCommand, payload, bytes);
    result = RezInternalSendReceiveFib(ctx, &fib, 0, FIB_SMALL_SIZE);
    if (result != REZ_STS_SUCCESS) {
      // One failed exchange gets one more try; a bad status inside a reply does not. The FIB is
      // built again because the same buffer serves for the reply, and the payload still holds the
      // request since it is overwritten only after a successful exchange.
      buildRequest(ctx, &fib, handle, subCommand, payload, bytes);
      result = RezInternalSendReceiveFib(ctx, &fib, 0, FIB_SMALL_SIZE);
    }
    if (result == REZ_STS_SUCCESS) {
      const unsigned char* reply = fibData(&fib) + DEVICE_OFFSET_PAYLOAD;
      // Copied whatever status the reply carries, so after a refused sub-command the caller's
      // buffer no longer holds its request.
      if (bytes != 0) memcpy(payload, reply, bytes);
      result = mapReplyStatus(fibDataU32(&fib, 0), subCommand, recordU32(reply, 0));
    }
  }
  if (throwFlag != 0 && result != REZ_STS_SUCCESS) faos_Throw(result, "SCSI_sendfib");
  return result;
}

unsigned int SCSI_GetBusInfo(REZAPI_CONTEXT* ctx, EnhancedGetBusInfo_CSS* info) {
  RezApiEntryExit trace("SCSI_GetBusInfo");
  if (ctx == nullptr || info == nullptr) return REZ_STS_BAD_PARAMETER;
  memset(info->bytes, 0, sizeof info->bytes);
  unsigned int status = SCSI_sendfib(ctx, 0, SCSI_ENHANCED_GET_BUS_INFO, info->bytes, sizeof info->bytes, 0);
  // Only the bad controller status leads to the older sub-command; success and other errors are
  // final.
  if (status != REZ_STS_CONTROLLER_BAD_STATUS) return status;
  status = SCSI_sendfib(ctx, 0, SCSI_GET_BUS_INFO, info->bytes, 32, 0);
  // The older reply fills just the first 32 bytes, and the refused first try may have left bytes
  // beyond them. Version 0 makes SCSI_GetBusInfoIsSupported reject every offset from 32 up.
  setRecordU32(info->bytes, BUS_INFO_VERSION, 0);
  return status;
}

bool SCSI_GetBusInfoIsSupported(const EnhancedGetBusInfo_CSS* info, unsigned int offset) {
  if (info == nullptr) return false;
  const uint32_t version = recordU32(info->bytes, BUS_INFO_VERSION);
  // Offsets are grouped by the version that brought them. With version 2, offset 36 is supported
  // and 40 is not; with version 3, offsets up to 76 are. Beyond that the answer is false for any
  // version.
  if (offset <= 31) return true;
  if (offset <= 36) return version >= 2;
  if (offset <= 76) return version >= 3;
  return false;
}

unsigned int SCSI_GetDeviceProbeInfo(REZAPI_CONTEXT* ctx, int handle, EnhancedGetDeviceProbeInfo_CSS* info) {
  RezApiEntryExit trace("SCSI_GetDeviceProbeInfo");
  if (ctx == nullptr || info == nullptr) return REZ_STS_BAD_PARAMETER;
  memset(info->bytes, 0, sizeof info->bytes);
  const auto h = static_cast<unsigned int>(handle);
  unsigned int status = SCSI_sendfib(ctx, h, SCSI_ENHANCED_GET_DEVICE_PROBE_INFO, info->bytes, sizeof info->bytes, 0);
  if (status != REZ_STS_CONTROLLER_BAD_STATUS) return status;
  status = SCSI_sendfib(ctx, h, SCSI_GET_DEVICE_PROBE_INFO, info->bytes, 108, 0);
  // As with the bus information, version 0 marks everything after the 108 bytes of the older reply
  // as not supported.
  setRecordU32(info->bytes, PROBE_INFO_VERSION, 0);
  // When both sub-commands are refused with the bad controller status, the handle is taken to have
  // no device behind it.
  return status == REZ_STS_CONTROLLER_BAD_STATUS ? REZ_STS_DEVICE_NOT_FOUND : status;
}

bool SCSI_GetDeviceProbeInfoIsSupported(const EnhancedGetDeviceProbeInfo_CSS* info, unsigned int offset) {
  if (info == nullptr) return false;
  if (offset <= 107) return true;
  if (offset <= 120) return recordU32(info->bytes, PROBE_INFO_VERSION) >= 2;
  return false;
}

bool SCSI_hasDosPartition(REZAPI_CONTEXT* ctx, int slice) {
  RezApiEntryExit trace("SCSI_hasDosPartition");
  // A negative number would turn into a huge slice number in the cast below.
  if (slice < 0) return false;
  uint32_t sliceType = 0;
  // Only the type is wanted. It starts at 0, so a slice whose type is not filled in counts as
  // having no DOS partition.
  CT_GetSliceInfo(ctx, static_cast<uint32_t>(slice), nullptr, nullptr, nullptr, nullptr, nullptr, &sliceType);
  return sliceType == 3;
}

STOR_NAMESPACE_END
