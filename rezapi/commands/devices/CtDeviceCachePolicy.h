#pragma once
// The write-cache policy of one physical drive (container sub-commands 204
// read and 203 change): on or off.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// on = 0 when the controller reports 0, 1 when it reports 1 or 2; any other
// report, or r0 other than 218, is thrown (219: 12, 226: 31, else 37).
void CT_GetDeviceCachePolicy(REZAPI_CONTEXT* ctx, uint32_t device, uint32_t* on);
// Sends 1 when on is non-zero, else 0; the shared result set is thrown, with
// the controller's two refusals as 701.
void CT_SetDeviceCachePolicy(REZAPI_CONTEXT* ctx, uint32_t device, int on);

STOR_NAMESPACE_END
