#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/tvx/builders/VandrellProLogicalDevice.h"
#include "CIM_Providers/tvx/classes/TvxLiveTree.h"
#include "CIM_Providers/tvx/classes/TvxProviderClasses.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltLogicalDevice.h"
#include "RaidModel/Implementation/Harnoke/ZeltObjectsOfKind.h"

TVX_NAMESPACE_BEGIN

bool TVX_LogicalDevice::collect(const CIMObjectPath& path, std::vector<CIMInstance>& out) {
  TvxLibraryLock lock;
  zelt::ZeltAdapter* adapter = refreshedTieringAdapter();
  if (adapter == nullptr) {
    KyvLogMsg(KYV_LOG_DEBUG, "TVX_LogicalDevice::enumerateInstances() - !!ERROR!! - ZeltAdapter object is NULL");
    KyvTrace("TVX_LogicalDevice : Driver is not available");
    return false;
  }
  const size_t first = out.size();
  int index = 0;
  zelt::forEachOfKind<zelt::ZeltLogicalDevice>(adapter, "LogicalDevice", [&](zelt::ZeltLogicalDevice& device) {
    KyvLogMsg(KYV_LOG_DEBUG, "TVX_LogicalDevice::enumerateInstances() - LD# %d", index++);
    tvxCIMInstanceWrapper instance("TVX_LogicalDevice");
    VandrellProLogicalDevice::InsertLogicalDriveInfo(&device, instance);
    out.push_back(instance.instance());
  });
  placeUnder(path, out, first);
  return true;
}

void TVX_LogicalDevice::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  KyvTrace("Entering TVX_LogicalDevice::enumerateInstances()");
  collect(path, out);
  KyvTrace("Exiting TVX_LogicalDevice::enumerateInstances()");
}

TVX_NAMESPACE_END
