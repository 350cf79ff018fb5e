#pragma once
// A cached physical device by its device handle, and its location written
// into a drive address.

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"
#include "rezapi/vocabulary/RezStorageDevice.h"

extern "C" {
// Rebuilds the cached device configuration, then brings the controller's
// time settings in line with the host's.
REZ_EXPORT unsigned int RezStartGetConfig(void* handle);
}

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;
class RezQelIoPhyDevInfo;

// The first cached physical device with the handle, or null.
RezQelIoPhyDevInfo* RezGetPhyDevFromHandle(REZAPI_CONTEXT* ctx, unsigned deviceHandle);
// Writes words 0-7 of the address from the cached record.
void RezSetDeviceLocation(const RezQelIoPhyDevInfo* phyDev, REZ_STORAGE_DEVICE* device);

STOR_NAMESPACE_END
