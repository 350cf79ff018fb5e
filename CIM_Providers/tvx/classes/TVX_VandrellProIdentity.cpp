/*
 * Answers at most one instance describing the tiering feature. The policy engine is asked first,
 * then the adapter is refreshed and the instance filled under the library lock. A missing adapter
 * leaves the list unchanged.
 */
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/tvx/builders/FeatureIdentityInfo.h"
#include "CIM_Providers/tvx/classes/TvxLiveTree.h"
#include "CIM_Providers/tvx/classes/TvxProviderClasses.h"
#include "CIM_Providers/tvx/interface/PolicyEngineState.h"

TVX_NAMESPACE_BEGIN

void TVX_VandrellProIdentity::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  KyvTrace("Entering TVX_VandrellProIdentity::enumerateInstances()");
  // Asked first: a slow service script then holds up this request alone.
  const bool engineRunning = policyEngineRunning();
  TvxLibraryLock lock;
  if (refreshedTieringAdapter() == nullptr) {
    KyvTrace("TVX_VandrellProIdentity : Driver is not available");
  } else {
    tvxCIMInstanceWrapper identity("TVX_VandrellProIdentity");
    // Any other result drops the instance, so a partly filled one is not listed.
    if (InsertFeatureIdentityInfo(identity, engineRunning) == 0) {
      out.push_back(identity.instance());
      placeUnder(path, out, out.size() - 1);
    }
  }
  KyvTrace("Exiting TVX_VandrellProIdentity::enumerateInstances()");
}

TVX_NAMESPACE_END
