#pragma once
// The one release routine for everything an adapter context owns, used by
// the close and by a failed open alike: whatever a context comes to own is
// given back here, once.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// Takes the context's handle out of the table, waits until no call holds the
// context, stops its AIF thread, closes its receive slot, blink manager and
// driver channel (releasing the lock file), frees what it owns and deletes
// it. The context must already take no calls. Every step runs; the result is
// 1 or the first status a step threw.
unsigned int RezReleaseContext(REZAPI_CONTEXT* ctx);

STOR_NAMESPACE_END
