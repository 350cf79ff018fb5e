// Closing a controller handle.

#include "rezapi/os/driver/FauxOpenSup.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/devices/RezBlinkManager.h"
#include "rezapi/exports/events_tasks/RezEventDelivery.h"
#include "rezapi/exports/adapter/RezOpenAdapter.h"
#include "rezapi/exports/frame/RezReleaseContext.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr unsigned int REZ_STS_NO_HOST_DRIVER_TYPE = 59;
constexpr uint32_t kCloseNotice = 2;

// Tells the general callback, when it asked for it, that the handle closes.
void sendCloseNotice(REZAPI_CONTEXT* ctx, void*) { RezCallGeneralCallback(ctx, kCloseNotice, nullptr); }

}  // namespace

void RezCloseLocalAdapter(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("RezCloseLocalAdapter");
  delete ctx->pBlinkManager;
  ctx->pBlinkManager = nullptr;
  if (ctx->bNoHostDriver != 0) faos_Throw(REZ_STS_NO_HOST_DRIVER_TYPE, "RezCloseLocalAdapter");
  faos_CloseChannelToAdapter(ctx);
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" REZ_EXPORT unsigned int RezCloseAdapter(void* handle) {
  // The frame hands over the context once no call holds it any more.
  return RezRunCloseExport("RezCloseAdapter", handle, [&](REZAPI_CONTEXT* ctx) {
    sendCloseNotice(ctx, handle);
    return RezReleaseContext(ctx);
  });
}
