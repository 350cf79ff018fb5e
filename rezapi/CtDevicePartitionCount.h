#pragma once
// How many container partitions of this controller a drive already carries.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/RezStorageDevice.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// Counts the cached partitions of this controller on the drive (0 for a null
// drive); partitions that a further container also owns count together as
// one.
uint32_t CT_GetNumberOfPartitionsAlreadyOnDevice(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device);

STOR_NAMESPACE_END
