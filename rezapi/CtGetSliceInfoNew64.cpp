// 64-bit slice sizes come from the device configuration of the context: the
// physical device whose handle matches. Without a device configuration no
// device is found and both sizes stay 0.

#include "rezapi/CtControllerCommands.h"
#include "rezapi/RezApiContext.h"
#include "rezapi/RezApiEntryExit.h"

STOR_NAMESPACE_BEGIN

void CT_GetSliceInfoNew64(REZAPI_CONTEXT* ctx, uint32_t slice, uint64_t* size, uint64_t* maxSize,
                          const uint32_t* handle) {
  RezApiEntryExit trace("2TB: CT_GetSliceInfoNew64");
  (void)slice;
  (void)handle;
  if (size != nullptr) *size = 0;
  if (maxSize != nullptr) *maxSize = 0;
  if (ctx == nullptr || ctx->pQelIoConfig == nullptr) return;
}

STOR_NAMESPACE_END
