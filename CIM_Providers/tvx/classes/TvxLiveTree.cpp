/*
 * Gives the tiering classes a freshly read adapter, and gives finished instances their paths under
 * the request's host and namespace.
 */
#include "CIM_Providers/tvx/classes/TvxLiveTree.h"

#include "RaidModel/Implementation/Harnoke/ZeltLib.h"

TVX_NAMESPACE_BEGIN

zelt::ZeltAdapter* refreshedTieringAdapter() {
  TVXInterface* tvx = TVXInterface::getInstance();
  if (tvx == nullptr) return nullptr;
  // The configuration is read again before the controllers are counted, so the adapter returned
  // reflects the current state.
  if (tvx->GetConfig() != TVXIF_SUCCESS) return nullptr;
  zelt::ZeltLib* library = tvx->getVandrellProLib();
  if (library == nullptr) return nullptr;
  // Starts at 0, so a query that leaves it unset counts as no controller.
  unsigned long controllers = 0;
  library->getControllerCount(controllers);
  if (controllers == 0) return nullptr;
  return tieringAdapter();
}

void placeUnder(const CIMObjectPath& request, std::vector<CIMInstance>& instances, size_t from) {
  for (size_t i = from; i < instances.size(); ++i) {
    instances[i].setPath(
        CIMObjectPath(request.getHostName(), request.getNameSpace(), instances[i].getClassName(), {}));
  }
}

TVX_NAMESPACE_END
