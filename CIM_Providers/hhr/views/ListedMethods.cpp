#include "CIM_Providers/hhr/views/ListedMethods.h"

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/MethodOutcome.h"

HHR_NAMESPACE_BEGIN

namespace {

bool isListed(const ListedMethods& methods, const std::string& name) {
  for (size_t i = 0; i < methods.count; ++i) {
    if (name == methods.names[i]) return true;
  }
  return false;
}

uint32_t listedMethodValue(const ListedMethods& methods, const CIMObjectPath& path, const std::string& methodName,
                           const CIMMethodParam& in, CIMMethodParam& out) {
  if (!isListed(methods, methodName)) {
    logMethodNotSupported(methodName, path);
    return kMethodNotOffered;
  }
  uint32_t result = 0;
  if (!runRoutine(path, methodName, in, out, result)) {
    logMethodFailed(methodName, path);
    return kMethodFailed;
  }
  if (result == 0) return 0;
  const uint32_t value = methods.failureValue(result);
  if (value == kMethodFailed) logMethodFailed(methodName, path);
  return value;
}

}  // namespace

uint32_t invokeListedMethod(const ListedMethods& methods, const CIMObjectPath& path, const std::string& methodName,
                            const CIMMethodParam& in, CIMMethodParam& out) {
  const std::string traced = methods.className;
  KyvTrace((traced + "::InvokeMethod Enter").c_str());
  const uint32_t value = listedMethodValue(methods, path, methodName, in, out);
  KyvTrace((traced + "::InvokeMethod Exit").c_str());
  return value;
}

uint32_t anyFailureIsFailed(uint32_t) { return kMethodFailed; }

void refuseModification(const CIMObjectPath& path) {
  KyvLogMsg(KYV_LOG_ERROR, "%s :: %s Modify Not supported", "modifyInstance", path.getClassName().c_str());
  throw CIMException(CIM_ERR_NOT_SUPPORTED, "%s", " :: Not supported");
}

HHR_NAMESPACE_END
