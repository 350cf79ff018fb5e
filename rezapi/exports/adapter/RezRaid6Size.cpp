// The RAID-6 size helper for callers that hold a handle: the context is held
// for as long as the computation reads its geometry.

#include "rezapi/commands/containers/CtContainerHelpers.h"
#include "rezapi/exports/frame/RezApiFrame.h"

STOR_NAMESPACE_BEGIN

unsigned int CT_GetRaid6Size(void* handle, uint32_t drives, uint64_t size, uint64_t* usable, uint32_t unit) {
  return RezWithHeldContext(handle, [&](REZAPI_CONTEXT* ctx) { return CT_GetRaid6SizeOf(ctx, drives, size, usable, unit); });
}

STOR_NAMESPACE_END
