// Device and slice commands: MBR, partition entries, slice information, raw
// reads, software sectors, physical-device operations, power management and
// the NVSRAM clear.

#include <string.h>

#include <memory>
#include <new>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/containers/CtResultSet.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/vocabulary/RezOptionBits.h"
#include "rezapi/os/trace/RezThrow.h"

// Wraps the device and slice commands around CT_SendReceiveFIB, with word 0 carrying the target or
// operation out and usually the controller's answer back. How failure is reported varies: the MBR
// and raw reads return small integers, the software-sector functions throw, and the
// physical-device and power functions return a status. Option bits in generalInfo decide which
// reply size or follow-up command is used and whether some commands are sent at all.
STOR_NAMESPACE_BEGIN

namespace {

enum : uint32_t {
  CT_WRITE_MBR = 6,
  CT_ZERO_PAR_ENTRY = 14,
  CT_READ_MBR = 15,
  CT_GET_SLICE_INFO = 63,
  CT_READ_DATA = 90,
  CT_READ_SW_SECTOR = 208,
  CT_WRITE_SW_SECTOR = 209,
  CT_PM_CONFIGURATION = 246,
  CT_PHYDEV_OPERATION = 251,
  NVSRAM_CLEAR = 10
};
enum : uint32_t {
  OPTIONS3_POWER_MANAGEMENT = 1u << 2,
  OPTIONS3_64BIT_SIZES = 1u << 4
};
enum : unsigned int { REZ_STS_PM_FAILED = 92 };

bool has64BitSizes(const REZAPI_CONTEXT* ctx) {
  return (ctx->generalInfo.supportedOptions3() & OPTIONS3_64BIT_SIZES) != 0;
}

// Serves both directions: a read passes a null request and a write a null reply, and the null side
// gets size 0. The sub-command code also selects the name given in a throw.
void softwareSector(REZAPI_CONTEXT* ctx, uint32_t code, uint32_t device, const void* request, void* reply) {
  if ((ctx->generalInfo.supportedOptions2() & OPTIONS2_SOFTWARE_SECTORS) == 0) {
    faos_Throw(REZ_STS_NOT_SUPPORTED, code == CT_READ_SW_SECTOR ? "CT_ReadSWSector" : "CT_WriteSWSector");
  }
  uint32_t w0 = device;
  uint32_t w1 = SW_METADATA_SIZE;
  CT_SendReceiveFIB(ctx, code, &w0, &w1, nullptr, request, request != nullptr ? SW_METADATA_SIZE : 0, reply,
                    reply != nullptr ? SW_METADATA_SIZE : 0, 1);
  unsigned int status = ctSharedResultStatus(w0);
  if (status != REZ_STS_SUCCESS) faos_Throw(status, code == CT_READ_SW_SECTOR ? "CT_ReadSWSector" : "CT_WriteSWSector");
}

}  // namespace

int CT_ReadMBR(REZAPI_CONTEXT* ctx, uint32_t slice, void* mbr) {
  RezApiEntryExit trace("CT_ReadMBR");
  // mbr must have room for SLICE_MBR_SIZE bytes on every controller. Without 64-bit sizes only the
  // smaller form is requested, and clearing the whole buffer first keeps stale bytes out of the
  // rest.
  if (mbr != nullptr) memset(mbr, 0, SLICE_MBR_SIZE);
  uint32_t w0 = slice;
  CT_SendReceiveFIB(ctx, CT_READ_MBR, &w0, nullptr, nullptr, nullptr, 0, mbr,
                    mbr == nullptr ? 0 : has64BitSizes(ctx) ? SLICE_MBR_SIZE : SLICE_MBR_SMALL_SIZE, 1);
  return w0 == 132 ? 1 : 0;
}

// The result has three values: 2 when the read failed, 1 when the first word is the cookie, 0 when
// it is not. Callers must compare with 1, since a failed read is non-zero too.
int CT_MbrExists(REZAPI_CONTEXT* ctx, uint32_t slice) {
  RezApiEntryExit trace("CT_MbrExists");
  unsigned char mbr[SLICE_MBR_SIZE];
  if (CT_ReadMBR(ctx, slice, mbr) == 0) return 2;
  return recordU32(mbr, 0) == SLICE_MBR_COOKIE ? 1 : 0;
}

void CT_WriteMBR(REZAPI_CONTEXT* ctx, uint32_t slice, uint32_t entries) {
  RezApiEntryExit trace("CT_WriteMBR");
  uint32_t w0 = slice;
  uint32_t w1 = 0;
  uint32_t w2 = entries;
  CT_SendReceiveFIB(ctx, CT_WRITE_MBR, &w0, &w1, &w2, nullptr, 0, nullptr, 0, 1);
}

void CT_PartitionEntryZero(REZAPI_CONTEXT* ctx, uint32_t partition) {
  RezApiEntryExit trace("CT_PartitionEntryZero");
  uint32_t w0 = partition;
  CT_SendReceiveFIB(ctx, CT_ZERO_PAR_ENTRY, &w0, nullptr, nullptr, nullptr, 0, nullptr, 0, 1);
}

void CT_GetSliceInfo(REZAPI_CONTEXT* ctx, uint32_t slice, uint64_t* size, uint64_t* maxSize, uint64_t* third,
                     uint32_t* handle, uint32_t* e, uint32_t* sliceType) {
  RezApiEntryExit trace("CT_GetSliceInfo");
  unsigned char info[SLICE_INFO_SIZE] = {};
  uint32_t w0 = slice;
  // Sent on every controller, because e and sliceType come only from this reply, even when the
  // sizes are fetched again below.
  CT_SendReceiveFIB(ctx, CT_GET_SLICE_INFO, &w0, nullptr, nullptr, nullptr, 0, info, sizeof info, 1);
  uint32_t deviceHandle = recordU32(info, 12);
  // With 64-bit sizes, size and maxSize come from a second command and third is set to 0.
  // Otherwise all three are 32-bit words of the first reply, widened. Any output pointer may be
  // null.
  if (has64BitSizes(ctx)) {
    if (third != nullptr) *third = 0;
    if (handle != nullptr) *handle = deviceHandle;
    uint64_t s = 0;
    uint64_t m = 0;
    CT_GetSliceInfoNew64(ctx, slice, &s, &m, &deviceHandle);
    if (size != nullptr) *size = s;
    if (maxSize != nullptr) *maxSize = m;
  } else {
    if (size != nullptr) *size = recordU32(info, 24);
    if (maxSize != nullptr) *maxSize = recordU32(info, 28);
    if (third != nullptr) *third = recordU32(info, 4);
    if (handle != nullptr) *handle = deviceHandle;
  }
  if (e != nullptr) *e = recordU32(info, 8);
  if (sliceType != nullptr) *sliceType = recordU32(info, 20);
}

int CT_ReadData(REZAPI_CONTEXT* ctx, void* buffer, uint32_t length, uint32_t slice, uint32_t block) {
  RezApiEntryExit trace("CT_ReadData");
  uint32_t w0 = slice;
  uint32_t w1 = block;
  CT_SendReceiveFIB(ctx, CT_READ_DATA, &w0, &w1, nullptr, nullptr, 0, buffer, buffer != nullptr ? length : 0, 1);
  // 208 is the success answer here and has nothing to do with CT_READ_SW_SECTOR, which shares the
  // number.
  return w0 == 208 ? 1 : 0;
}

void CT_ReadSWSector(REZAPI_CONTEXT* ctx, uint32_t device, void* metadata) {
  RezApiEntryExit trace("CT_ReadSWSector");
  softwareSector(ctx, CT_READ_SW_SECTOR, device, nullptr, metadata);
}

void CT_WriteSWSector(REZAPI_CONTEXT* ctx, uint32_t device, const void* metadata) {
  RezApiEntryExit trace("CT_WriteSWSector");
  softwareSector(ctx, CT_WRITE_SW_SECTOR, device, metadata, nullptr);
}

// count works both ways: on entry it is the number of handles in list and also the room there for
// the reply, and on success it is the number returned. With all set, no handles are read from
// list, but *count must still state its room.
unsigned int CT_QelIoPhyDevOp(REZAPI_CONTEXT* ctx, uint32_t operation, uint32_t* list, uint32_t* count, int all) {
  RezApiEntryExit trace("CT_QelIoPhyDevOp");
  uint32_t wanted = count != nullptr ? *count : 0;
  // The operation buffer has room for 256 handles; a longer list is refused
  // rather than written past the buffer.
  if (all == 0 && (wanted > PHYDEV_OP_MAX_HANDLES || (wanted != 0 && list == nullptr))) return REZ_STS_BAD_PARAMETER;
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[PHYDEV_OP_BUFFER_SIZE]);
  if (!buffer) return REZ_STS_ALLOCATION_FAILED;
  unsigned char* b = buffer.get();
  memset(b, 0, PHYDEV_OP_BUFFER_SIZE);
  setRecordU8(b, 0, 1);
  setRecordU8(b, 1, static_cast<uint8_t>(operation));
  // For handles 7 and 9 the word at byte 4 is 2, with 7 at byte 8 and 9 at byte 12. With all set,
  // PHYDEV_OP_ALL takes the place of the number and no handles follow.
  setRecordU32(b, 4, all != 0 ? PHYDEV_OP_ALL : wanted);
  if (all == 0) {
    for (uint32_t i = 0; i < wanted; ++i) setRecordU32(b, 8 + 4 * i, list[i]);
  }
  uint32_t w0 = 0;
  // One buffer serves as request and reply, so the handles sent must not be relied on after this
  // call.
  unsigned int status =
      CT_SendReceiveFIB(ctx, CT_PHYDEV_OPERATION, &w0, nullptr, nullptr, b, PHYDEV_OP_BUFFER_SIZE, b, PHYDEV_OP_BUFFER_SIZE, 0);
  if (status != REZ_STS_SUCCESS) return status;
  if (w0 == 226) return REZ_STS_GENERAL_FAILURE;
  if (w0 != 218) return 37;
  uint32_t replied = recordU32(b, 4);
  // The controller's number is checked against the caller's room and the buffer's limit before
  // anything is copied. With *count at 4 and a reply of 5, list and *count stay as they were. The
  // operation has already been answered by then, so this status does not mean that nothing was
  // done.
  if (count == nullptr || replied > *count || replied > PHYDEV_OP_MAX_HANDLES) return REZ_STS_BUFFER_TOO_SMALL;
  *count = replied;
  // A null list is allowed, and the caller then gets only the number.
  for (uint32_t i = 0; i < replied && list != nullptr; ++i) list[i] = recordU32(b, 8 + 4 * i);
  return REZ_STS_SUCCESS;
}

unsigned int CT_SetPowerManagement(REZAPI_CONTEXT* ctx, uint32_t container, const void* config) {
  RezApiEntryExit trace("CT_SetPowerManagement");
  if ((ctx->generalInfo.supportedOptions3() & OPTIONS3_POWER_MANAGEMENT) == 0) return REZ_STS_NOT_SUPPORTED;
  uint32_t w0 = 2;
  uint32_t w1 = container;
  unsigned int status = CT_SendReceiveFIB(ctx, CT_PM_CONFIGURATION, &w0, &w1, nullptr, config,
                                          config != nullptr ? PM_CONFIG_DATA_SIZE : 0, nullptr, 0, 0);
  if (status != REZ_STS_SUCCESS) return status;
  // Word 0 went out as 2 and now holds the answer. A missing container (12) is kept apart from a
  // failed change (219).
  switch (w0) {
    case 218:
      return status;
    case 219:
      return REZ_STS_PM_FAILED;
    case 12:
      return REZ_STS_NO_CONTAINER;
    default:
      return 37;
  }
}

unsigned int CT_ClearControllerNvsRam(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("CT_ClearControllerNvsRam");
  // Uses VM_SasNvsramAccess in place of the default last argument and passes no parameter words,
  // so the returned status is the only result.
  return CT_SendReceiveFIB(ctx, NVSRAM_CLEAR, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, 0, VM_SasNvsramAccess);
}

STOR_NAMESPACE_END
