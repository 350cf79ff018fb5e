// 64-bit slice sizes come from the device configuration of the context: the
// physical device whose handle matches; none found leaves both sizes 0.

#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/devices/CtQelIoAdapterConfig.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/transport/RezApiFibDebugger.h"

STOR_NAMESPACE_BEGIN

void CT_GetSliceInfoNew64(REZAPI_CONTEXT* ctx, uint32_t slice, uint64_t* size, uint64_t* maxSize,
                          const uint32_t* handle) {
  RezApiEntryExit trace("2TB: CT_GetSliceInfoNew64");
  // Set before any check, so every early return leaves defined sizes. Either pointer may be null
  // when the caller wants only the other size.
  if (size != nullptr) *size = 0;
  if (maxSize != nullptr) *maxSize = 0;
  // Without a loaded configuration or a handle there is nothing to search, and the caller sees
  // only the zeros.
  if (ctx == nullptr || ctx->pQelIoConfig == nullptr || handle == nullptr) return;
  for (const auto& phyDev : ctx->pQelIoConfig->phyDevs) {
    // The handle alone picks the device; the slice number is used only in the debug line.
    if (phyDev->deviceHandle() != *handle) continue;
    if (size != nullptr) *size = phyDev->sliceSize();
    if (maxSize != nullptr) *maxSize = phyDev->maxSliceSize();
    RezDebugPrintf("for Slice:%u, handle:%#x SliceSize:%llu MaxSliceSize:%llu", slice, *handle,
                   static_cast<unsigned long long>(phyDev->sliceSize()),
                   static_cast<unsigned long long>(phyDev->maxSliceSize()));
    // The first matching device settles the answer.
    return;
  }
}

STOR_NAMESPACE_END
