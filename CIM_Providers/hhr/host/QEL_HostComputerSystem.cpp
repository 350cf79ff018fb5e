/*
 * Supplies the server's non-key properties and runs its storage configuration methods.
 * invokeMethod looks the name up in kHostMethods, passes the table's spelling to runRoutine, then
 * either returns the routine's code or replaces it with kMethodFailed.
 */
#include "CIM_Providers/hhr/host/QEL_HostComputerSystem.h"

#include <set>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/MethodOutcome.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/host/HostFacts.h"

HHR_NAMESPACE_BEGIN

namespace {

struct HostMethod {
  const char* name;
  // Routine results the client sees unchanged besides 0.
  std::set<uint32_t> passedThrough;
};

// "VerifyUser" also passes its routine's 2 (the pair does not match the
// password database): a refused pair is not a failure of the method.
const HostMethod kHostMethods[] = {
    {"SaveConfig", {24, 25}},
    {"VerifyUser", {2, 24, 25}},
    {"GetXmlConfig", {}},
    {"RestoreConfig", {}},
};

// The pointer returned refers into the static table, so it stays valid; null means the name is not
// listed.
const HostMethod* hostMethod(const std::string& name) {
  for (const HostMethod& method : kHostMethods) {
    if (CommonFunctions::sameName(method.name, name)) return &method;
  }
  return nullptr;
}

}  // namespace

void QEL_HostComputerSystem::getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>& others) {
  others.push_back(stringProperty("Version", "9.08"));
  others.push_back(stringProperty("NameFormat", "Other"));
  others.push_back(uint16ArrayProperty("OperationalStatus", {2}));
  others.push_back(uint16ArrayProperty("Dedicated", {0}));
  // With no external address the property is still added, holding empty text.
  others.push_back(stringProperty("ElementName", firstExternalAddress()));
}

uint32_t QEL_HostComputerSystem::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                              const CIMMethodParam& in, CIMMethodParam& out) {
  KyvTrace("Entering QEL_HostComputerSystem::invokeMethod()");
  KyvLogMsg(KYV_LOG_INFO, "%s :: Method %s .", "invokeMethod", methodName.c_str());
  const HostMethod* method = hostMethod(methodName);
  // An unlisted name runs no routine and counts as success.
  if (method == nullptr) {
    out.addArgument(stringProperty("Role", "Administrator"));
    return 0;
  }
  uint32_t result = 0;
  // Only when runRoutine returns true is result the routine's own code and worth comparing below.
  if (!runRoutine(path, method->name, in, out, result)) {
    logMethodFailed(methodName, path);
    return kMethodFailed;
  }
  // A 2 from VerifyUser goes back as 2, but a 2 from SaveConfig is logged and becomes
  // kMethodFailed; GetXmlConfig and RestoreConfig have empty sets, so only 0 gets through.
  if (result == 0 || method->passedThrough.count(result) != 0) return result;
  logMethodFailed(methodName, path);
  return kMethodFailed;
}

HHR_NAMESPACE_END
