/*
 * Runs a method for any view that describes its methods in a ListedMethods record. The name is
 * looked up first, then the call is logged, the routine is run and its result is translated by the
 * record's own failureValue. The record also decides which log lines are written, so views can
 * share this path and keep their own wording. A separate helper refuses modify requests by
 * throwing.
 */
#include "CIM_Providers/hhr/views/ListedMethods.h"

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/MethodOutcome.h"

HHR_NAMESPACE_BEGIN

namespace {

// The listed name as declared; null for a name outside the list.
const char* listedName(const ListedMethods& methods, const std::string& name) {
  for (size_t i = 0; i < methods.count; ++i) {
    if (CommonFunctions::sameName(methods.names[i], name)) return methods.names[i];
  }
  return nullptr;
}

void logExit(const ListedMethods& methods) {
  KyvLogMsg(KYV_LOG_DEBUG, "%s::InvokeMethod Exit", methods.className);
}

}  // namespace

uint32_t invokeListedMethod(const ListedMethods& methods, const CIMObjectPath& path, const std::string& methodName,
                            const CIMMethodParam& in, CIMMethodParam& out) {
  KyvLogMsg(KYV_LOG_DEBUG, "%s::InvokeMethod Enter", methods.className);
  // A name the view does not offer runs nothing and is not reported as done.
  const char* declared = listedName(methods, methodName);
  if (declared == nullptr) {
    logMethodNotSupported(methodName, path);
    logExit(methods);
    return kMethodNotOffered;
  }
  if (methods.calledLineIsTrace) {
    KyvTrace(methods.calledLine);
  } else {
    KyvLogMsg(KYV_LOG_DEBUG, "%s", methods.calledLine);
  }
  uint32_t result = 0;
  // A routine that could not be run has no result to translate, so failureValue is skipped, and
  // neither the failed line nor the exit line is written.
  if (!runRoutine(path, declared, in, out, result, KYV_LOG_DEBUG)) return kMethodFailed;
  if (result == 0) {
    logExit(methods);
    return 0;
  }
  const uint32_t value = methods.failureValue(result);
  // The failed line goes with the general code only; a failure that failureValue maps to a value
  // of its own is returned without it. A null failedLine means that the view has no such line.
  if (value == kMethodFailed && methods.failedLine != nullptr) KyvLogMsg(KYV_LOG_DEBUG, "%s", methods.failedLine);
  if (methods.exitAfterFailure) logExit(methods);
  return value;
}

// For lists whose routine results carry no meaning for the client: 22 and 23 both become
// kMethodFailed.
uint32_t anyFailureIsFailed(uint32_t) { return kMethodFailed; }

// Does not return: callers get the exception after the error line is logged.
void refuseModification(const CIMObjectPath& path) {
  KyvLogMsg(KYV_LOG_ERROR, "%s :: %s Modify Not supported", "modifyInstance", path.getClassName().c_str());
  throw CIMException(CIM_ERR_NOT_SUPPORTED, "%s", " :: Not supported");
}

HHR_NAMESPACE_END
