#include "CIM_Providers/adapter/MethodTarget.h"

#include <vector>

#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/values/KeyComparison.h"

CIM_ADAPTER_NAMESPACE_BEGIN

namespace {

[[noreturn]] void throwNoInstanceNamed(const fwf::CIMObjectPath& request) {
  throw fwf::CIMException(fwf::CIM_ERR_NOT_FOUND, "No instance of %s has the keys of the request",
                     request.getClassName().c_str());
}

}  // namespace

// The class's own names are the instances a client can find; the check
// reads them, never the routine's target, so nothing reaches the storage
// before the path is known to name one of them.
fwf::CIMObjectPath methodTarget(fwf::FrameworkFacade& facade, const fwf::CIMObjectPath& request) {
  const fwf::AbstractProviderPlugin* plugin = facade.getPlugIn(request.getClassName());
  if (plugin == nullptr) return request;
  if (request.keys().empty()) {
    if (plugin->methodsActOnTheirInstance()) throwNoInstanceNamed(request);
    return request;
  }
  fwf::CIMObjectPath classPath(request.getHostName(), request.getNameSpace(), request.getClassName(), {});
  std::vector<fwf::CIMObjectPath> names;
  facade.enumerateInstanceNames(classPath, names);
  const fwf::CIMObjectPath* named = nullptr;
  for (const fwf::CIMObjectPath& name : names) {
    if (!fwf::keysNameInstance(request.keys(), name.keys())) continue;
    // Two instances under one name leave the target open.
    if (named != nullptr) throwNoInstanceNamed(request);
    named = &name;
  }
  if (named == nullptr) throwNoInstanceNamed(request);
  fwf::CIMObjectPath target = *named;
  target.setHost(request.getHostName());
  target.setNameSpace(request.getNameSpace());
  return target;
}

CIM_ADAPTER_NAMESPACE_END
