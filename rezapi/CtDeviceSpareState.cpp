/*
 * Answers three questions about a drive or slice by asking the controller or reading a metadata
 * block. A cache policy that cannot be had is thrown, while the spare flag and the failover count
 * treat a failed read as 0.
 */
#include "rezapi/CtDeviceSpareState.h"

#include <string.h>

#include "rezapi/ByteRecord.h"
#include "rezapi/CtControllerCommands.h"
#include "rezapi/CtSendReceiveFib.h"
#include "rezapi/RezApiContext.h"
#include "rezapi/RezApiEntryExit.h"
#include "rezapi/RezStatus.h"
#include "rezapi/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

enum : uint32_t {
  CT_GET_DEVICE_CACHE_POLICY = 204,
  OPTIONS2_SOFTWARE_SECTORS = 1u << 3,
  FAILOVER_BLOCK = 2,
  FAILOVER_ENTRIES = 64,
  FAILOVER_ENTRY_SIZE = 8,
  FAILOVER_MARK = 0x92755,
  FAILOVER_MARK_NEW = 0x1FA11FA1,
  SW_SECTOR_FLAG = 20
};
constexpr char kSwSectorSignature[12] = "ReZaPiFuN:)";

}  // namespace

void CT_GetDeviceCachePolicy(REZAPI_CONTEXT* ctx, uint32_t device, uint32_t* on) {
  RezApiEntryExit trace("CT_GetDeviceCachePolicy");
  uint32_t w0 = device;
  uint32_t w1 = 0;
  CT_SendReceiveFIB(ctx, CT_GET_DEVICE_CACHE_POLICY, &w0, &w1, nullptr, nullptr, 0, nullptr, 0, 1);
  // w0 now holds the status in place of the device. The cases have no breaks, so they rely on
  // faos_Throw not returning.
  switch (w0) {
    case 218:
      if (w1 > 2) faos_Throw(37, "CT_GetDeviceCachePolicy");
      if (on != nullptr) *on = w1 == 0 ? 0 : 1;
      return;
    case 219:
      faos_Throw(12, "CT_GetDeviceCachePolicy");
    case 226:
      faos_Throw(REZ_STS_NOT_SUPPORTED, "CT_GetDeviceCachePolicy");
    default:
      faos_Throw(37, "CT_GetDeviceCachePolicy");
  }
}

uint32_t CT_IsCandidateSpare(REZAPI_CONTEXT* ctx, uint32_t device) {
  RezApiEntryExit trace("CT_IsCandidateSpare");
  if ((ctx->generalInfo.supportedOptions2() & OPTIONS2_SOFTWARE_SECTORS) == 0) return 0;
  unsigned char record[SW_METADATA_SIZE] = {};
  try {
    CT_ReadSWSector(ctx, device, record);
  } catch (REZ_STATUS) {
    return 0;
  }
  // The 12 bytes compared include the signature's terminating zero, so a longer text with the same
  // beginning does not match.
  if (memcmp(record, kSwSectorSignature, sizeof kSwSectorSignature) != 0) return 0;
  return recordU32(record, SW_SECTOR_FLAG);
}

uint32_t CT_GetSliceFailoverCount(REZAPI_CONTEXT* ctx, uint32_t slice) {
  RezApiEntryExit trace("CT_GetSliceFailoverCount");
  unsigned char block[FAILOVER_ENTRIES * FAILOVER_ENTRY_SIZE] = {};
  try {
    if (CT_ReadData(ctx, block, sizeof block, slice, FAILOVER_BLOCK) == 0) return 0;
  } catch (REZ_STATUS) {
    return 0;
  }
  uint32_t count = 0;
  for (uint32_t i = 0; i < FAILOVER_ENTRIES; ++i) {
    // The block is 64 entries of 8 bytes, 512 in all; entry 3 is judged by the 32-bit word at byte
    // 24, and either mark counts.
    const uint32_t mark = recordU32(block, i * FAILOVER_ENTRY_SIZE);
    if (mark == FAILOVER_MARK || mark == FAILOVER_MARK_NEW) ++count;
  }
  return count;
}

STOR_NAMESPACE_END
