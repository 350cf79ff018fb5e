// Controller replies as the SSD cache pool and the drive preparation take
// them: the pool's container list (walked within the caller's room), its
// features, dirty data and background check, the pool's drive lists, and
// the failed-drive lists of the set operations, which rewrite the caller's
// array. The first input byte picks the call and the controller's options;
// the driver answers every FIB ioctl with the next bytes of the input.

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "fuzz/FuzzUtilityContext.h"
#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/containers/CtVandrellCommands.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/devices/RezInitStorageDevice.h"
#include "rezapi/vocabulary/RezStatus.h"

using namespace STORLIB_NS;

namespace {

// Drive addresses on bus 0, targets 0 to count - 1.
std::vector<REZ_STORAGE_DEVICE> drives(unsigned int count) {
  std::vector<REZ_STORAGE_DEVICE> out(count);
  for (unsigned int i = 0; i < count; ++i) out[i].word[REZ_DEVICE_TARGET] = i;
  return out;
}

void run(REZAPI_CONTEXT* ctx, void* handle, uint8_t mode, uint8_t size) {
  const unsigned int count = 1u + size % 8;
  std::vector<REZ_STORAGE_DEVICE> set = drives(count);
  REZ_STORAGE_DEVICE* array = set.data();
  unsigned int n = count;
  try {
    switch (mode & 7) {
      case 0: {
        // Room of 1 to 700 entries, past what one reply holds.
        std::vector<int32_t> list(1u + size * 3u);
        uint32_t room = static_cast<uint32_t>(list.size());
        CT_GetVandrellContainerList(ctx, list.data(), &room);
        break;
      }
      case 1: {
        VandrellFeatures features;
        CT_GetVandrellFeatures(ctx, &features);
        break;
      }
      case 2:
        CT_HasDirtyData(ctx, size);
        CT_HasDirtyData(ctx);
        break;
      case 3:
        CT_StartVandrellBgCheck(ctx);
        break;
      case 4: {
        const uint32_t slices[3] = {0, 1, 2};
        CT_AddDriveToCachePool(ctx, slices, 3);
        CT_ClearVandrellPool(ctx);
        break;
      }
      case 5:
        RezInitStorageDeviceSetForRez(handle, 1, size & 1, &array, &n, 0, size & 2);
        break;
      case 6:
        RezProtectStorageDeviceSet(handle, &array, &n, 0, size & 1);
        break;
      default: {
        const REZ_STORAGE_DEVICE one = set[0];
        RezInitStorageDeviceForRez(handle, size & 1, &one, size & 2);
        break;
      }
    }
  } catch (REZ_STATUS) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  runOnFuzzedController(
      data + 2, size - 2,
      [&](REZAPI_CONTEXT& ctx) {
        ctx.generalInfo.setFibSizes((data[0] & 8) != 0);
        // Set initialisation; first-generation pool or generation 3.0, with
        // the dirty-data query; set protection.
        ctx.generalInfo.setSupportedOptions2(1u << 10);
        ctx.generalInfo.setSupportedOptions3(((data[0] & 0x10) != 0 ? (1u << 17) : (1u << 6)) | (1u << 15) | (1u << 5));
        ctx.generalInfo.setNBuses(2);
        ctx.channelModes[0] = 1;
        ctx.generalInfo.setPartitionTableLength(30);
      },
      [&](REZAPI_CONTEXT* ctx, void* handle) { run(ctx, handle, data[0], data[1]); });
  return 0;
}
