/*
 * Writes the shared error lines for extrinsic methods, and hands a named routine with its
 * parameters to the storage gateway, whose own code comes back through result.
 */
#include "CIM_Providers/hhr/MethodOutcome.h"

#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/os/KyvOs.h"

HHR_NAMESPACE_BEGIN

void logMethodFailed(const std::string& method, const CIMObjectPath& path) {
  KyvLogMsg(KYV_LOG_ERROR, "%s :: Method %s failed on %s.", "invokeMethod", method.c_str(),
            path.getClassName().c_str());
}

void logMethodNotSupported(const std::string& method, const CIMObjectPath& path) {
  KyvLogMsg(KYV_LOG_ERROR, "%s :: Method %s not supported on %s.", "invokeMethod", method.c_str(),
            path.getClassName().c_str());
}

bool runRoutine(const CIMObjectPath& path, const std::string& routine, const CIMMethodParam& in, CIMMethodParam& out,
                uint32_t& result, KyvLogLevel missingGatewayLevel) {
  StorageGateway* gateway = StorageSide::gateway();
  if (gateway == nullptr) {
    KyvLogMsg(missingGatewayLevel, "Failed to get REZ instance");
    return false;
  }
  result = gateway->execute(path, routine, in, out);
  // True says only that a gateway took the call; the routine may still have failed, so callers
  // must also look at result.
  return true;
}

HHR_NAMESPACE_END
