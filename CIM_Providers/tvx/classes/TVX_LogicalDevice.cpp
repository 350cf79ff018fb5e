/*
 * Lists the logical devices of the tiering library as CIM instances. collect has collectLive walk
 * the live devices, and its lambda fills one instance for each; enumerateInstances wraps that in
 * traces and ignores the result. The count class calls collect as well, and needs the result to
 * know whether there was an adapter.
 */
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/tvx/builders/VandrellProLogicalDevice.h"
#include "CIM_Providers/tvx/classes/TvxLiveTree.h"
#include "CIM_Providers/tvx/classes/TvxProviderClasses.h"
#include "RaidModel/Implementation/Harnoke/ZeltLogicalDevice.h"

TVX_NAMESPACE_BEGIN

bool TVX_LogicalDevice::collect(const CIMObjectPath& path, std::vector<CIMInstance>& out) {
  // Numbers the devices from 0 for the log line only; it does not reach the instance.
  int index = 0;
  const bool found = collectLive<zelt::ZeltLogicalDevice>(
      path, out, "LogicalDevice", [&index](zelt::ZeltLogicalDevice& device, std::vector<CIMInstance>& into) {
        KyvLogMsg(KYV_LOG_DEBUG, "TVX_LogicalDevice::enumerateInstances() - LD# %d", index++);
        tvxCIMInstanceWrapper instance("TVX_LogicalDevice");
        VandrellProLogicalDevice::InsertLogicalDriveInfo(&device, instance);
        into.push_back(instance.instance());
      });
  if (!found) {
    KyvLogMsg(KYV_LOG_DEBUG, "TVX_LogicalDevice::enumerateInstances() - !!ERROR!! - ZeltAdapter object is NULL");
    KyvTrace("TVX_LogicalDevice : Driver is not available");
  }
  return found;
}

void TVX_LogicalDevice::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  KyvTrace("Entering TVX_LogicalDevice::enumerateInstances()");
  collect(path, out);
  KyvTrace("Exiting TVX_LogicalDevice::enumerateInstances()");
}

TVX_NAMESPACE_END
