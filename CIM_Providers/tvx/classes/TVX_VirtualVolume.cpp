#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/tvx/builders/VandrellProVirtualVolume.h"
#include "CIM_Providers/tvx/classes/TvxLiveTree.h"
#include "CIM_Providers/tvx/classes/TvxProviderClasses.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltObjectsOfKind.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"

TVX_NAMESPACE_BEGIN

bool TVX_VirtualVolume::collect(const CIMObjectPath& path, std::vector<CIMInstance>& out) {
  TvxLibraryLock lock;
  zelt::ZeltAdapter* adapter = refreshedTieringAdapter();
  if (adapter == nullptr) return false;
  const size_t first = out.size();
  zelt::forEachOfKind<zelt::ZeltVirtualVolume>(adapter, "VirtualVolume", [&](zelt::ZeltVirtualVolume& volume) {
    tvxCIMInstanceWrapper instance("TVX_VirtualVolume");
    VandrellProVirtualVolume::InsertVirtualVolumeInfo(&volume, instance);
    out.push_back(instance.instance());
  });
  placeUnder(path, out, first);
  return true;
}

void TVX_VirtualVolume::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  collect(path, out);
}

// A failed member query is reported (4), as the pool class does.
uint32_t TVX_VirtualVolume::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                         const CIMMethodParam& in, CIMMethodParam& out) {
  KyvTrace("Entering TVX_VirtualVolume::invokeMethod()");
  uint32_t result = 0;
  if (methodName != "GetVirtualVolumeMembers") {
    result = TvxInstanceClass::invokeMethod(path, methodName, in, out);
  } else {
    TVXInterface* tvx = TVXInterface::getInstance();
    if (tvx == nullptr || tvx->execute(path, methodName, in, out) != TVXIF_SUCCESS) result = kMethodFailed;
  }
  KyvTrace("Exiting TVX_VirtualVolume::invokeMethod()");
  return result;
}

TVX_NAMESPACE_END
