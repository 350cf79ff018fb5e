#pragma once
// The controller-wide write-cache policy of its physical devices (container
// sub-commands 239 read and 238 change): two flags, carried as bit 1 and
// bit 0 of one word.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// first = bit 1, second = bit 0 of r1 on 218; 219 throws 12, 226 throws 31,
// anything else 37.
void CT_GetControllerDeviceCachePolicy(REZAPI_CONTEXT* ctx, uint32_t* first, uint32_t* second);
// Sends (2 when first) | (1 when second); the shared result set, thrown.
void CT_SetControllerDeviceCachePolicy(REZAPI_CONTEXT* ctx, int first, int second);

STOR_NAMESPACE_END
