#pragma once
// Pausing the controller's host I/O (container sub-command 65) and releasing
// the pause (66). Both throw transport failures and refusals as REZ_STATUS.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// Pauses for `time` seconds; b and c travel in p1 and p2. r0 173 succeeds,
// 432 (a rescan is already in progress) throws 669, anything else 115.
void CT_PauseIo(REZAPI_CONTEXT* ctx, uint32_t time, uint32_t b, uint32_t c);
// r0 174 or 175 succeeds, anything else throws 116.
void CT_ReleaseIo(REZAPI_CONTEXT* ctx);

STOR_NAMESPACE_END
