#pragma once
// Sleeping and byte-order helpers of the portable code.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// Blocks the calling thread for the given milliseconds (through the module's
// clock, so a test clock makes it instant). A negative time does not wait.
void MilliSleep(long milliseconds);

// Reverses the order of size bytes in place.
void StorEndianSwapBytes(void* data, unsigned int size);

STOR_NAMESPACE_END
