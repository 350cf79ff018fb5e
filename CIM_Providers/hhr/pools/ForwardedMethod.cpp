/*
 * Runs a client's method call for a class described by a ForwardingClass: it looks the name up in
 * the class's list, passes it to the storage gateway and maps the outcome to the class's result
 * codes. A CIMException raised on the way becomes a result code as well; other exception types
 * pass through to the caller.
 */
#include "CIM_Providers/hhr/pools/ForwardedMethod.h"

#include "CIM_Providers/framework/DeclaredName.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/MethodOutcome.h"

HHR_NAMESPACE_BEGIN

namespace {


uint32_t noGateway(const ForwardingClass& forwarding, const CIMObjectPath& path, const std::string& methodName) {
  KyvLogMsg(KYV_LOG_ERROR, "%s :: Method %s failed on %s, could not retrieve cachepointer.", "invokeMethod",
            methodName.c_str(), path.getClassName().c_str());
  return forwarding.noGatewayResult;
}

uint32_t runForwarded(const ForwardingClass& forwarding, const CIMObjectPath& path, const std::string& methodName,
                      const CIMMethodParam& in, CIMMethodParam& out) {
  KyvLogMsg(KYV_LOG_DEBUG, "Entering %s::invokeMethod", forwarding.className);
  if (forwarding.announcesCalls) KyvLogMsg(KYV_LOG_INFO, "%s :: Method %s .", "invokeMethod", methodName.c_str());
  StorageGateway* gateway = StorageSide::gateway();
  // Decides the answer when the gateway is missing and the name is not offered either: with the
  // flag set the client gets noGatewayResult, otherwise kMethodNotOffered.
  if (gateway == nullptr && forwarding.needsGatewayFirst) return noGateway(forwarding, path, methodName);
  const char* declared = declaredName(forwarding.methods, methodName);
  if (declared == nullptr) {
    logMethodNotSupported(methodName, path);
    KyvLogMsg(KYV_LOG_DEBUG, "Exiting %s::invokeMethod", forwarding.className);
    return kMethodNotOffered;
  }
  if (gateway == nullptr) return noGateway(forwarding, path, methodName);
  // The routine gets the declared spelling, so a client's "createsetting" runs as "CreateSetting";
  // the log lines keep the client's spelling.
  const uint32_t result = gateway->execute(path, declared, in, out);
  if (result == 0) return 0;
  logMethodFailed(methodName, path);
  // If the routine returns 3, a failedResult of 0 passes on 3, while a failedResult of 4 answers
  // 4.
  return forwarding.failedResult != 0 ? forwarding.failedResult : result;
}

}  // namespace

uint32_t forwardMethod(const ForwardingClass& forwarding, const CIMObjectPath& path, const std::string& methodName,
                       const CIMMethodParam& in, CIMMethodParam& out) {
  try {
    return runForwarded(forwarding, path, methodName, in, out);
  } catch (const CIMException&) {
    return forwarding.raisedResult;
  }
}

HHR_NAMESPACE_END
