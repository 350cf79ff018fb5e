// Controller replies as the spare code takes them: the failover list (an
// entry count that may exceed its 64 slots, slices that may be negative or
// carry the top bit), the slice information behind each listed spare, the
// device configuration the controller path reads its global spares from,
// and the refusals of assignments and removals. The driver answers every
// FIB ioctl with the next bytes of the input; when the input runs out the
// ioctl fails.

#include <stddef.h>
#include <stdint.h>

#include "fuzz/FuzzUtilityContext.h"
#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/commands/devices/CtFailoverCommands.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/devices/RezFailoverSpace.h"
#include "rezapi/vocabulary/RezGeneralInfo2.h"
#include "rezapi/vocabulary/RezStatus.h"

using namespace STORLIB_NS;

namespace {

constexpr uint32_t kDeviceCommands = 1u << 3;

void run(REZAPI_CONTEXT* ctx, void* handle, uint8_t mode) {
  // The caller's room: 0 to 7 records, or 100.
  unsigned int room = (mode >> 4) == 15 ? 100 : (mode >> 4) & 7;
  REZ_STORAGE_DEVICE devices[100] = {};
  devices[1].word[REZ_DEVICE_TARGET] = 1;
  tag_REZ_CONTAINER container{1, 0, 0};
  unsigned int count = room;
  try {
    switch (mode & 7) {
      case 0:
        failoverOnController(ctx, 0x500, REZ_FO_LIST_DEDICATED, &count, devices, true);
        break;
      case 1:
        failoverOnController(ctx, 0, REZ_FO_LIST_GLOBAL, &count, devices, true);
        break;
      case 2:
        RezFailoverSpace(handle, nullptr, REZ_FO_LIST_GLOBAL, &count, (mode & 8) != 0 ? nullptr : devices);
        break;
      case 3:
        RezFailoverSpace(handle, &container, REZ_FO_LIST_DEDICATED, &count, devices);
        break;
      case 4:
        count = 2;
        failoverOnController(ctx, 0x500, REZ_FO_REMOVE_DEDICATED, &count, devices, true);
        break;
      case 5:
        count = 2;
        failoverOnController(ctx, 0, (mode & 8) != 0 ? REZ_FO_ASSIGN_GLOBAL : REZ_FO_ASSIGN_DEDICATED, &count,
                             devices, true);
        break;
      default:
        // The controller path: the global spares from the device configuration.
        ctx->generalInfo.setSupportedOptions3(kDeviceCommands | (1u << 4));
        ctx->GetQelIoConfig();
        RezFailoverSpace(handle, nullptr, REZ_FO_LIST_GLOBAL, &count, devices);
        RezFailoverSpace(handle, &container, REZ_FO_LIST_DEDICATED, &count, devices);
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
        ctx.generalInfo.setFibSizes(true);
        ctx.generalInfo.setNBuses(1);
        ctx.generalInfo.setU32(GI_DEVICES_PER_BUS, 15);
        ctx.channelModes[0] = 1;
        ctx.generalInfo.setMaxContainerNumber(7);
        ctx.generalInfo.setContainerNumberLimit(6);
      },
      [&](REZAPI_CONTEXT* ctx, void* handle) { run(ctx, handle, data[0]); });
  return 0;
}
