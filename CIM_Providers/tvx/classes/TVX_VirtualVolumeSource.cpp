/*
 * Lists the source pools of the virtual volumes in one flat list, with appendVolumeSources run by
 * collectLive on the live volumes.
 */
#include "CIM_Providers/tvx/classes/TvxLiveTree.h"
#include "CIM_Providers/tvx/classes/TvxProviderClasses.h"
#include "CIM_Providers/tvx/wrappers/TvxMemberInstances.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"

TVX_NAMESPACE_BEGIN

void TVX_VirtualVolumeSource::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  collectLive<zelt::ZeltVirtualVolume>(path, out, "VirtualVolume", appendVolumeSources);
}

TVX_NAMESPACE_END
