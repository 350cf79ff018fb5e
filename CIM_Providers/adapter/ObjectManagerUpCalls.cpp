/*
 * Sends the provider's calls into the object manager through one template, upCall, which marks
 * each in the teardown gate while it lasts and asks on both sides of it whether the teardown has
 * left the request. The wrappers hand back the object manager's pointer or status unread, so
 * checking for failure stays with their callers.
 */
#include "CIM_Providers/adapter/ObjectManagerUpCalls.h"

#include "CIM_Providers/adapter/CMPIAdapter.h"
#include "CIM_Providers/framework/TeardownGate.h"

CIM_ADAPTER_NAMESPACE_BEGIN

namespace {

// Runs `call` marked as the up-call `what` of the thread's request; throws
// when the teardown has left the request, before the call or while it ran.
template <typename Call>
auto upCall(const char* what, Call call) -> decltype(call()) {
  // The mark lasts until upCall returns or throws, so it still stands during the second check.
  fwf::TeardownGate::UpCall marked(CMPIAdapter::requests(), what);
  if (marked.passLeft()) throw RequestLeftByTeardown(what);
  auto answer = call();
  // The teardown may have left the request while the call was blocked. The answer is then dropped
  // although the object manager has already carried out the call, so this exception does not mean
  // that nothing was handed over.
  if (marked.passLeft()) throw RequestLeftByTeardown(what);
  return answer;
}

}  // namespace

RequestLeftByTeardown::RequestLeftByTeardown(const char* call)
    : fwf::CIMException(fwf::CIM_ERR_FAILED,
                        "The provider stopped while the CIM server held the request in %s; the request ends", call) {}

CMPIInstance* upCallNewInstance(const CMPIBroker* broker, const CMPIObjectPath* path, CMPIStatus* status) {
  // Capturing by reference is enough, as upCall runs the lambda before it returns.
  return upCall("newInstance", [&] { return CMNewInstance(broker, path, status); });
}

CMPIBoolean upCallClassPathIsA(const CMPIBroker* broker, const CMPIObjectPath* path, const char* type,
                               CMPIStatus* status) {
  return upCall("classPathIsA", [&] { return broker->eft->classPathIsA(broker, path, type, status); });
}

CMPIEnumeration* upCallEnumerateInstanceNames(const CMPIBroker* broker, const CMPIContext* context,
                                              const CMPIObjectPath* path, CMPIStatus* status) {
  return upCall("enumerateInstanceNames",
                [&] { return broker->bft->enumerateInstanceNames(broker, context, path, status); });
}

CMPIStatus upCallReturnInstance(const CMPIResult* result, const CMPIInstance* instance) {
  return upCall("returnInstance", [&] { return CMReturnInstance(result, instance); });
}

CMPIStatus upCallReturnObjectPath(const CMPIResult* result, const CMPIObjectPath* path) {
  return upCall("returnObjectPath", [&] { return CMReturnObjectPath(result, path); });
}

CMPIStatus upCallReturnData(const CMPIResult* result, const CMPIValue* value, CMPIType type) {
  return upCall("returnData", [&] { return CMReturnData(result, value, type); });
}

CMPIStatus upCallReturnDone(const CMPIResult* result) {
  return upCall("returnDone", [&] { return CMReturnDone(result); });
}

CIM_ADAPTER_NAMESPACE_END
