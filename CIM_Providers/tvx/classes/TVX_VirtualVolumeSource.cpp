#include "CIM_Providers/tvx/classes/TvxLiveTree.h"
#include "CIM_Providers/tvx/classes/TvxProviderClasses.h"
#include "CIM_Providers/tvx/wrappers/TvxMemberInstances.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltObjectsOfKind.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"

TVX_NAMESPACE_BEGIN

void TVX_VirtualVolumeSource::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  TvxLibraryLock lock;
  zelt::ZeltAdapter* adapter = refreshedTieringAdapter();
  if (adapter == nullptr) return;
  const size_t first = out.size();
  zelt::forEachOfKind<zelt::ZeltVirtualVolume>(
      adapter, "VirtualVolume", [&](zelt::ZeltVirtualVolume& volume) { appendVolumeSources(volume, out); });
  placeUnder(path, out, first);
}

TVX_NAMESPACE_END
