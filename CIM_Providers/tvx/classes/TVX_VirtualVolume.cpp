/*
 * Lists the virtual volumes of the tiering library and offers the source query on a single volume.
 * collect fills one instance per live volume and is shared with TVX_VirtualVolumes, which counts
 * its list. invokeMethod goes through runOwnMethod, which finds the volume by enumerating this
 * class again.
 */
#include "CIM_Providers/tvx/builders/VandrellProVirtualVolume.h"
#include "CIM_Providers/tvx/classes/TvxLiveTree.h"
#include "CIM_Providers/tvx/classes/TvxProviderClasses.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"

TVX_NAMESPACE_BEGIN

bool TVX_VirtualVolume::collect(const CIMObjectPath& path, std::vector<CIMInstance>& out) {
  return collectLive<zelt::ZeltVirtualVolume>(
      path, out, "VirtualVolume", [](zelt::ZeltVirtualVolume& volume, std::vector<CIMInstance>& into) {
        tvxCIMInstanceWrapper instance("TVX_VirtualVolume");
        // The builder's result is not tested because it is always 0, so each volume visited gives
        // one instance.
        VandrellProVirtualVolume::InsertVirtualVolumeInfo(&volume, instance);
        into.push_back(instance.instance());
      });
}

void TVX_VirtualVolume::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  collect(path, out);
}

// A failed member query is reported (4), as the pool class does.
uint32_t TVX_VirtualVolume::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                         const CIMMethodParam& in, CIMMethodParam& out) {
  return runOwnMethod("TVX_VirtualVolume", "GetVirtualVolumeMembers", methodIdProperty(), path, methodName, in, out);
}

TVX_NAMESPACE_END
