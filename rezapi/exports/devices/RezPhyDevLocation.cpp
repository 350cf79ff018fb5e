/*
 * Looks up a cached physical device by its handle and translates a raw device record into the
 * words of a drive address. The lookup returns a pointer still owned by the cached configuration,
 * so it must not outlive it.
 */
#include "rezapi/exports/devices/RezPhyDevLocation.h"

#include "rezapi/commands/devices/CtQelIoAdapterConfig.h"
#include "rezapi/vocabulary/RezApiContext.h"

STOR_NAMESPACE_BEGIN

RezQelIoPhyDevInfo* RezGetPhyDevFromHandle(REZAPI_CONTEXT* ctx, unsigned deviceHandle) {
  if (ctx == nullptr || ctx->pQelIoConfig == nullptr) return nullptr;
  for (const auto& phyDev : ctx->pQelIoConfig->phyDevs) {
    if (phyDev->deviceHandle() == deviceHandle) return phyDev.get();
  }
  return nullptr;
}

void RezSetDeviceLocation(const RezQelIoPhyDevInfo* phyDev, REZ_STORAGE_DEVICE* device) {
  const unsigned char* r = phyDev->bytes;
  uint32_t kind = 1;
  switch (r[37]) {
    case 1:
      kind = 0;
      break;
    case 2:
    case 3:
    case 4:
      kind = r[37];
      break;
    default:
      kind = 1;
      break;
  }
  device->word[0] = kind;
  // Set to 1 only when bit 0x40 of byte 68 is clear while bit 0x80 of byte 69 and bit 0x01 of byte
  // 70 are both set.
  device->word[1] = (r[68] & 0x40) == 0 && (r[69] & 0x80) != 0 && (r[70] & 0x01) != 0 ? 1 : 0;
  device->word[2] = phyDev->bus();
  device->word[3] = phyDev->target();
  device->word[4] = phyDev->lun();
  device->word[5] = recordU32(r, 376);
  device->word[6] = recordU32(r, 380);
  device->word[7] = recordU32(r, 384);
}

STOR_NAMESPACE_END
