// Rebuilding the cached device configuration on request, followed by the
// controller's time settings.

#include "rezapi/exports/devices/RezPhyDevLocation.h"

#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/settings/RezMaintenance.h"
#include "rezapi/os/trace/RezThrow.h"

using namespace STORLIB_NS;

// Runs both steps within one query-class export frame. A rebuild that does not succeed returns its
// own status and skips the clock; otherwise the caller gets the status of the time sync, which is
// success when nothing needs correcting.
extern "C" REZ_EXPORT unsigned int RezStartGetConfig(void* handle) {
  return RezRunExport("RezStartGetConfig", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [](REZAPI_CONTEXT* ctx) -> unsigned int {
                        const unsigned int rebuilt = ctx->GetQelIoConfig();
                        if (rebuilt != REZ_STS_SUCCESS) return rebuilt;
                        return RezSyncTimeStructs(ctx);
                      });
}
