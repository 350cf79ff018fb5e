// The slice of a drive, from its device handle.

#include "rezapi/commands/devices/CtQelIoAdapterConfig.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/transport/RezApiFibDebugger.h"
#include "rezapi/exports/devices/RezBlinkManager.h"
#include "rezapi/os/trace/RezThrow.h"

// Turns a device handle into a slice number by one of two routes: a search of the device
// configuration held in the context, or a request to the controller. Bit 4 of supportedOptions3
// picks the route, so CT_GetSliceFromDriveHandle is the entry that suits both. A handle that
// neither knows gives 0xFFFFFFFF, or a throw of 12 when mustExist is nonzero.
STOR_NAMESPACE_BEGIN

uint32_t CT_GetNewSliceFromDriveHandle(REZAPI_CONTEXT* ctx, uint32_t handle, int mustExist, uint32_t* flag) {
  RezApiEntryExit trace("CT_GetNewSliceFromDriveHandle");
  if (flag != nullptr) *flag = 0;
  if (ctx->pQelIoConfig != nullptr) {
    for (const auto& phyDev : ctx->pQelIoConfig->phyDevs) {
      if (phyDev->deviceHandle() != handle) continue;
      RezDebugPrintf("for dh = %u slice = %u", handle, phyDev->slice());
      return phyDev->slice();
    }
  }
  if (mustExist != 0) faos_Throw(12, "CT_GetNewSliceFromDriveHandle");
  return 0xFFFFFFFFu;
}

uint32_t CT_GetSliceFromDriveHandle(REZAPI_CONTEXT* ctx, uint32_t handle, int mustExist, uint32_t* flag) {
  RezApiEntryExit trace("CT_GetSliceFromDriveHandle");
  if ((ctx->generalInfo.supportedOptions3() & (1u << 4)) != 0) {
    return CT_GetNewSliceFromDriveHandle(ctx, handle, mustExist, flag);
  }
  if (flag != nullptr) *flag = 0;
  constexpr uint32_t kGetSliceFromDevt = 154;
  unsigned char reply[32] = {};
  uint32_t w0 = handle;
  unsigned int status =
      CT_SendReceiveFIB(ctx, kGetSliceFromDevt, &w0, nullptr, nullptr, nullptr, 0, reply, sizeof reply, mustExist);
  if (status != REZ_STS_SUCCESS) return 0xFFFFFFFFu;
  // The call passes w0 by address, so it carries the handle out and the slice back, with all ones
  // for no slice.
  if (w0 == 0xFFFFFFFFu) {
    if (mustExist != 0) faos_Throw(12, "CT_GetSliceFromDriveHandle");
    return 0xFFFFFFFFu;
  }
  // The search route leaves the flag at 0; here it needs all three reply words to match.
  if (flag != nullptr && recordU32(reply, 8) == ctx->scsiMethod && recordU32(reply, 12) == handle &&
      recordU32(reply, 20) == 7) {
    *flag = 1;
  }
  return w0;
}

STOR_NAMESPACE_END
