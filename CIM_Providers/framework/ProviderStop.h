#pragma once
// The moment a provider's teardown begins, for work that may take long and
// has nothing to finish once the provider stops (a service script run for a
// request or for the event poller). The teardown raises it before it waits
// for anything: a request inside then gives its slow work up and leaves, so
// the teardown's wait for it ends early instead of running out its bound.
// A start lowers it again. The first raise also starts the whole stop's
// bound (kProviderStopWaitMs, EventThreadStop.h).
//
// Constant-initialised, nothing to destroy: it is asked while the process
// ends.

#include "CIM_Providers/framework/CimNamespace.h"

CIM_FWF_NAMESPACE_BEGIN

void raiseProviderStop();
void lowerProviderStop();
bool providerStopping();

CIM_FWF_NAMESPACE_END
