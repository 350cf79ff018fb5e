// Controller replies as the cache and drive-record reads take them: a
// container's cache settings and mode (device configuration, container
// records, partitions, cache statistics, offline and missing containers),
// the cache set with its checks, a drive's write-cache policy, the failover
// entries of a slice and the candidate mark of a software sector. The driver
// answers every FIB ioctl with the next bytes of the input; when the input
// runs out the ioctl fails.

#include <stddef.h>
#include <stdint.h>

#include "fuzz/FuzzUtilityContext.h"
#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/commands/devices/CtDeviceCachePolicy.h"
#include "rezapi/commands/devices/CtFailoverMarks.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/containers/change/RezContainerCacheSettings.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/vocabulary/RezStatus.h"

using namespace STORLIB_NS;

namespace {

void run(REZAPI_CONTEXT* ctx, void* handle, uint8_t mode) {
  const tag_REZ_CONTAINER container{static_cast<uint32_t>(mode >> 5), 0, 0};
  unsigned int pair[2] = {};
  try {
    switch (mode & 7) {
      case 0: {
        uint32_t on = 0;
        CT_GetDeviceCachePolicy(ctx, 1, &on);
        break;
      }
      case 1:
        CT_SetDeviceCachePolicy(ctx, 1, 1);
        break;
      case 2:
        CT_GetSliceFailoverCount(ctx, 0);
        break;
      case 3:
        CT_IsCandidateSpare(ctx, 1);
        break;
      case 4:
        RezContainerGetCacheParams(handle, &container, pair, 0);
        break;
      case 5:
        RezContainerGetCacheMode(handle, &container, pair);
        break;
      case 6: {
        const unsigned int settings[2] = {1, 2};
        RezContainerSetCacheParams(handle, &container, settings);
        break;
      }
      default:
        // With the device configuration read from the replies first.
        ctx->GetQelIoConfig();
        RezContainerGetCacheMode(handle, &container, pair);
        RezContainerGetCacheParams(handle, &container, pair, 0);
        break;
    }
  } catch (REZ_STATUS) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  runOnFuzzedController(
      data + 1, size - 1,
      [&](REZAPI_CONTEXT& ctx) {
        ctx.generalInfo.setFibSizes((data[0] & 8) != 0);
        // Software sectors, logical-device commands; container numbers 0-7.
        ctx.generalInfo.setSupportedOptions2((data[0] & 0x10) != 0 ? (1u << 3) | (1u << 9) : 0);
        ctx.generalInfo.setEnabledFeatures(1u << 18);
        ctx.generalInfo.setMaxContainerNumber(7);
        ctx.generalInfo.setContainerNumberLimit(6);
      },
      [&](REZAPI_CONTEXT* ctx, void* handle) { run(ctx, handle, data[0]); });
  return 0;
}
