#pragma once
// The tiering policy engine's state, as its service script answers it.
//
// The library's check runs the script and waits for it; it reads nothing of
// the library's tree. So it runs without the library lock: a slow or hung
// script holds up only the one caller that asked (the event poller, an
// identity enumeration), never the requests and the teardown that wait for
// the lock. No start runs it.
//
// Every run is bounded: a script that has not answered within
// kPolicyEngineScriptBoundMs (clock seam), or that still runs when the
// provider's teardown begins (ProviderStop), is killed with whatever it
// started, and the engine counts as not running, as for a script that
// cannot be run.
#include <cstdint>
#include <functional>

#include "CIM_Providers/tvx/TvxNamespace.h"
#include "RaidModel/Implementation/Harnoke/ZeltServiceStatus.h"

TVX_NAMESPACE_BEGIN

// The library's bound of the script, read on the provider's clock.
constexpr uint64_t kPolicyEngineScriptBoundMs = zelt::kServiceScriptBoundMs;

// Whether the policy engine runs (false when the script is missing, fails,
// runs out its bound, the provider stops, or the check throws). Call it
// holding no TvxLibraryLock. Once `abandon` answers true the script is
// killed and the answer is false.
bool policyEngineRunning(const std::function<bool()>& abandon = {});

TVX_NAMESPACE_END
