// The parts of a general-information refresh that come from the controller's
// run-time settings: the controller-wide device cache policy and the property
// block kept in the context (merged afterwards).

#include "rezapi/commands/devices/CtControllerDeviceCachePolicy.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/settings/RezDynamicProperties.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

namespace {
enum : uint32_t { SUPPORTED_OPTIONS2_DEVICE_CACHE_POLICY = 1u << 15 };
}  // namespace

void RezReadDeviceCachePolicy(REZAPI_CONTEXT* ctx, REZ_GENERAL_INFO2& gi) {
  gi.setU32(GI_DEVICE_CACHE_POLICY, 0);
  if ((gi.supportedOptions2() & SUPPORTED_OPTIONS2_DEVICE_CACHE_POLICY) == 0) return;
  RezApiEntryExit trace("RezReadDeviceCachePolicy");
  try {
    uint32_t first = 0;
    uint32_t second = 0;
    CT_GetControllerDeviceCachePolicy(ctx, &first, &second);
    gi.setU32(GI_DEVICE_CACHE_POLICY, (first != 0 ? 2u : 0u) | (second != 0 ? 1u : 0u));
  } catch (REZ_STATUS status) {
    trace.logToFileV("[throw] CT_GetControllerDeviceCachePolicy :%d", static_cast<int>(status));
  }
}

void RezRefreshDynamicProperties(REZAPI_CONTEXT* ctx, const REZ_GENERAL_INFO2& gi) {
  if ((gi.supportedOptions2() & SUPPORTED_OPTIONS2_DYN_PROPS) == 0) return;
  // A failed read leaves the block as it was; the merge then shows the last
  // values the controller reported.
  SendGetDynamicAdapterPropertiesFib(ctx, reinterpret_cast<QELIO_DYN_ADAP_PROPS_INTERFACE_TYPE*>(ctx->dynamicProperties));
}

STOR_NAMESPACE_END
