// Where a device stands in the context's cached device list.

#include "rezapi/exports/devices/RezStorageDeviceInfo.h"

#include "rezapi/commands/devices/CtQelIoAdapterConfig.h"
#include "rezapi/exports/frame/RezApiFrame.h"

STOR_NAMESPACE_BEGIN

int RezDeviceIndexOf(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device, int next) {
  if (device == nullptr) return next != 0 ? 0 : -1;
  int position = -1;
  if (ctx->pQelIoConfig != nullptr) {
    const auto& list = ctx->pQelIoConfig->phyDevs;
    for (size_t i = 0; i < list.size(); ++i) {
      const unsigned char* r = list[i]->bytes;
      if (recordU32(r, 12) == device->word[REZ_DEVICE_BUS] && recordU32(r, 24) == device->word[REZ_DEVICE_LUN] &&
          recordU32(r, 16) == device->word[REZ_DEVICE_TARGET]) {
        position = static_cast<int>(i);
        break;
      }
    }
  }
  if (next != 0 && position >= 0) return position + 1;
  return position;
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" REZ_EXPORT int RezGetDeviceIndex(void* handle, const REZ_STORAGE_DEVICE* device, int next) {
  int position = -1;
  bool ran = false;
  const unsigned int status =
      RezRunExport("RezGetDeviceIndex", handle, RezAccessClass::Query, REZ_FRAME_FULL, [&](REZAPI_CONTEXT* ctx) {
        ran = true;
        position = RezDeviceIndexOf(ctx, device, next);
        return static_cast<unsigned int>(REZ_STS_SUCCESS);
      });
  if (!ran) return static_cast<int>(status);
  return status == REZ_STS_SUCCESS ? position : -1;
}
