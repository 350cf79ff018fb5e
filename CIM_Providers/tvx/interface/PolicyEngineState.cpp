/*
 * Asks the tiering library whether the policy engine runs and limits how long the answer may take.
 * The library's check is handed a callback that says when to give up; the callback also records
 * its reason, which picks the log line once the check is back.
 */
#include "CIM_Providers/tvx/interface/PolicyEngineState.h"

#include "CIM_Providers/framework/ProviderStop.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidModel/Implementation/Harnoke/ZeltSystem.h"

TVX_NAMESPACE_BEGIN

namespace {

enum class GivenUp { No, Bound, Stop, Caller };

}  // namespace

bool policyEngineRunning(const std::function<bool()>& abandon) {
  const zelt::ServiceScriptBound bound(clockMonotonicMs);
  GivenUp givenUp = GivenUp::No;
  const auto giveUp = [&] {
    // The provider's stop is tested first, so a stop that coincides with the spent bound is logged
    // as information, not as an error. An empty `abandon` must be skipped: calling an empty
    // std::function throws.
    if (providerStopping()) givenUp = GivenUp::Stop;
    else if (abandon && abandon()) givenUp = GivenUp::Caller;
    else if (bound.ranOut()) givenUp = GivenUp::Bound;
    return givenUp != GivenUp::No;
  };
  // A system of its own: the check is the library's, and the tree the
  // requests read is left alone.
  zelt::ZeltSystem probe;
  const bool running = probe.isPolicyEngineRunning(giveUp);
  switch (givenUp) {
    case GivenUp::No:
    // A caller that gave up knows why, so nothing is logged.
    case GivenUp::Caller:
      break;
    case GivenUp::Bound:
      KyvLogMsg(KYV_LOG_ERROR, "The policy engine's service script gave no answer within %u ms: it is ended and "
                "the engine taken as not running", static_cast<unsigned>(kPolicyEngineScriptBoundMs));
      break;
    case GivenUp::Stop:
      KyvLogMsg(KYV_LOG_INFO, "The provider stops: the policy engine's service script, running for %u ms, is ended",
                static_cast<unsigned>(bound.elapsedMs()));
      break;
  }
  return running;
}

TVX_NAMESPACE_END
