#pragma once
// The tiering policy engine's state, as its service script answers it.
//
// The library's check runs the script and waits for it; it reads nothing of
// the library's tree. So it runs without the library lock: a slow or hung
// script holds up only the one caller that asked (the event poller, an
// identity enumeration), never the requests and the teardown that wait for
// the lock. The poller, which the teardown joins, gives the script up when it
// is asked to end.
#include <functional>

#include "CIM_Providers/tvx/TvxNamespace.h"

TVX_NAMESPACE_BEGIN

// Whether the policy engine runs (false when the script is missing, fails or
// the check throws). Call it holding no TvxLibraryLock. Once `abandon`
// answers true the script is killed and the answer is false.
bool policyEngineRunning(const std::function<bool()>& abandon = {});

TVX_NAMESPACE_END
