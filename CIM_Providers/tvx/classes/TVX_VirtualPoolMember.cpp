/*
 * Lists the members of the virtual pools in one flat list, with appendPoolMembers run by
 * collectLive on the live pools.
 */
#include "CIM_Providers/tvx/classes/TvxLiveTree.h"
#include "CIM_Providers/tvx/classes/TvxProviderClasses.h"
#include "CIM_Providers/tvx/wrappers/TvxMemberInstances.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"

TVX_NAMESPACE_BEGIN

void TVX_VirtualPoolMember::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  collectLive<zelt::ZeltVirtualPool>(path, out, "VirtualPool", appendPoolMembers);
}

TVX_NAMESPACE_END
