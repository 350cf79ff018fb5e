#pragma once
// Clearing a drive of the logical drives that use it, before the drive is
// zeroed, taken down or prepared for other use.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// Finds the containers that would be lost with the drive. Without
// allowRemoval it throws 137 when there is one; with it the containers are
// deleted one at a time (code 13 when unconditional, else 12) until none is
// left, and a failing deletion's status is thrown. The partition cache is
// refreshed on every path; a deleted container is not restored when a later
// one fails.
void PCK_CheckAndRemoveActiveCtrs(REZAPI_CONTEXT* ctx, uint32_t deviceHandle, int allowRemoval, int unconditional);

STOR_NAMESPACE_END
