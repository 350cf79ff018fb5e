/*
 * Lists the virtual pools of the tiering library and offers the member query on a single pool.
 * collect fills one instance per live pool and keeps those the builder accepts; TVX_VirtualPools
 * counts the same list, so a pool left out here is missing from the count too. invokeMethod leaves
 * the name check, the lookup of the pool and the call to runOwnMethod.
 */
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/tvx/builders/VandrellProVirtualPool.h"
#include "CIM_Providers/tvx/classes/TvxLiveTree.h"
#include "CIM_Providers/tvx/classes/TvxProviderClasses.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"

TVX_NAMESPACE_BEGIN

bool TVX_VirtualPool::collect(const CIMObjectPath& path, std::vector<CIMInstance>& out) {
  const bool found = collectLive<zelt::ZeltVirtualPool>(
      path, out, "VirtualPool", [](zelt::ZeltVirtualPool& pool, std::vector<CIMInstance>& into) {
        tvxCIMInstanceWrapper instance("TVX_VirtualPool");
        // The internal pool of a cached logical device is left out (logged there).
        if (VandrellProVirtualPool::InsertVirtualPoolInfo(&pool, instance) == 0) into.push_back(instance.instance());
      });
  if (!found) {
    KyvLogMsg(KYV_LOG_DEBUG, "TVX_VirtualPool::enumerateInstances() - !!ERROR!! - ZeltAdapter object is NULL");
  }
  return found;
}

// The result of collect is ignored, so a missing adapter gives the client an empty list, not an
// error.
void TVX_VirtualPool::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  collect(path, out);
}

// A failed member query answers 4.
uint32_t TVX_VirtualPool::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                       const CIMMethodParam& in, CIMMethodParam& out) {
  return runOwnMethod("TVX_VirtualPool", "GetVirtualPoolMembers", methodIdProperty(), path, methodName, in, out);
}

TVX_NAMESPACE_END
