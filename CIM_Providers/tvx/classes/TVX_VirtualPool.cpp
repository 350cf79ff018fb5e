#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/tvx/builders/VandrellProVirtualPool.h"
#include "CIM_Providers/tvx/classes/TvxLiveTree.h"
#include "CIM_Providers/tvx/classes/TvxProviderClasses.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltObjectsOfKind.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"

TVX_NAMESPACE_BEGIN

bool TVX_VirtualPool::collect(const CIMObjectPath& path, std::vector<CIMInstance>& out) {
  TvxLibraryLock lock;
  zelt::ZeltAdapter* adapter = refreshedTieringAdapter();
  if (adapter == nullptr) {
    KyvLogMsg(KYV_LOG_DEBUG, "TVX_VirtualPool::enumerateInstances() - !!ERROR!! - ZeltAdapter object is NULL");
    return false;
  }
  const size_t first = out.size();
  zelt::forEachOfKind<zelt::ZeltVirtualPool>(adapter, "VirtualPool", [&](zelt::ZeltVirtualPool& pool) {
    tvxCIMInstanceWrapper instance("TVX_VirtualPool");
    // The internal pool of a cached logical device is left out (logged there).
    if (VandrellProVirtualPool::InsertVirtualPoolInfo(&pool, instance) == 0) out.push_back(instance.instance());
  });
  placeUnder(path, out, first);
  return true;
}

void TVX_VirtualPool::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  collect(path, out);
}

uint32_t TVX_VirtualPool::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                       const CIMMethodParam& in, CIMMethodParam& out) {
  KyvTrace("Entering TVX_VirtualPool::invokeMethod()");
  if (methodName != "GetVirtualPoolMembers") {
    KyvTrace("Exiting TVX_VirtualPool::invokeMethod()");
    return TvxInstanceClass::invokeMethod(path, methodName, in, out);
  }
  TVXInterface* tvx = TVXInterface::getInstance();
  if (tvx == nullptr || tvx->execute(path, methodName, in, out) != TVXIF_SUCCESS) {
    KyvTrace("Exiting TVX_VirtualPool::invokeMethod() with failure");
    return kMethodFailed;
  }
  KyvTrace("Exiting TVX_VirtualPool::invokeMethod()");
  return 0;
}

TVX_NAMESPACE_END
