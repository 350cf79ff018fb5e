/*
 * Presents the tiering service as one fixed instance and runs the methods offered on it. The
 * instance is built from constants, so it is listed even when there is no adapter. A method call
 * is checked against kServiceMethods, passed to TVXInterface::execute, and its status reduced to
 * 0, kMethodUnknown or kMethodFailed.
 */
#include "CIM_Providers/framework/DeclaredName.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/tvx/builders/tvxCIMInstanceWrapper.h"
#include "CIM_Providers/tvx/classes/TvxLiveTree.h"
#include "CIM_Providers/tvx/classes/TvxProviderClasses.h"
#include "CIM_Providers/tvx/interface/TVXInterface.h"

TVX_NAMESPACE_BEGIN

namespace {

// The methods the service offers; the routine table holds two more.
const char* const kServiceMethods[] = {"CreateVirtualPool",       "DeleteVirtualPool",     "CreateVirtualVolume",
                                       "DeleteVirtualVolume",     "ModifyVirtualPool",     "ModifyVirtualVolume",
                                       "FlushVirtualVolume",      "GetVirtualVolumeStats", "ResetVirtualVolumeStats",
                                       "GetVirtualPoolMembers",   "GetVirtualVolumeMembers",
                                       "CreateDataCacheVolume"};

}  // namespace

void TVX_TierService::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  KyvTrace("Entering TVX_TierService::enuermateInstances");
  tvxCIMInstanceWrapper service("TVX_TierService");
  service.tvxAddProp("CreationClassName", "TVX_TierService", true, true);
  service.tvxAddProp("Name", "TVX_TierServiceInstance1", true, true);
  out.push_back(service.instance());
  // Starts at the instance just appended, so instances already in the list keep their paths.
  placeUnder(path, out, out.size() - 1);
  KyvTrace("Exiting TVX_TierService::enuermateInstances");
}

uint32_t TVX_TierService::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                       const CIMMethodParam& in, CIMMethodParam& out) {
  KyvTrace("Entering TVX_TierService::invokeMethod()");
  // Gives the table's own spelling of the name, or null when the service does not offer it. From
  // here on the table's spelling is used, not the client's.
  const char* declared = declaredName(kServiceMethods, methodName);
  if (declared == nullptr) {
    KyvLogMsg(KYV_LOG_DEBUG, "TVX_TierService::invokeMethod() - Unsupported Method: %s", methodName.c_str());
    KyvTrace("Exiting TVX_TierService::invokeMethod()");
    return kMethodUnknown;
  }
  // Fetched only after the name is accepted, so an unknown method answers 1 even when there is no
  // interface.
  TVXInterface* tvx = TVXInterface::getInstance();
  if (tvx == nullptr) {
    KyvTrace("TierServices::invokeMethod() : Unable to get TVXInterface instance");
    return kMethodFailed;
  }
  KyvLogMsg(KYV_LOG_DEBUG, "TVX_TierService::invokeMethod() - calling %s", declared);
  const _TVXIF_Return status = tvx->execute(path, declared, in, out);
  KyvLogMsg(KYV_LOG_DEBUG, "TVX_TierService::invokeMethod() - return %d", static_cast<int>(status));
  // Every status other than success becomes 4 for the client; the exact value is kept only in the
  // log line above.
  if (status != TVXIF_SUCCESS) {
    KyvTrace("Exiting TVX_TierService::invokeMethod() with Failure");
    return kMethodFailed;
  }
  KyvTrace("Exiting TierServices::invokeMethod()");
  return 0;
}

TVX_NAMESPACE_END
