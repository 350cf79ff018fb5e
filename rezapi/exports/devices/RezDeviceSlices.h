#pragma once
// The controller's slice numbers of drives given by their addresses.

#include <stdint.h>

#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezStorageDevice.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// The drive's slice number; 12 is thrown for a drive the controller does
// not know.
uint32_t RezSliceOfDevice(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE& device);
// The slices of count drives in order: 1, or 91 when the list cannot be
// had; lookups throw as RezSliceOfDevice does.
unsigned int RezSlicesOfDevices(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* devices, uint32_t count,
                                std::vector<uint32_t>& slices);

STOR_NAMESPACE_END
