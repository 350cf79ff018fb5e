#include "CIM_Providers/tvx/interface/PolicyEngineState.h"

#include "RaidModel/Implementation/Harnoke/ZeltSystem.h"

TVX_NAMESPACE_BEGIN

bool policyEngineRunning(const std::function<bool()>& abandon) {
  // A system of its own: the check is the library's, and the tree the
  // requests read is left alone.
  zelt::ZeltSystem probe;
  return probe.isPolicyEngineRunning(abandon);
}

TVX_NAMESPACE_END
