/*
 * Reads profile paths through the framework facade and answers small questions about them for the
 * association classes. The name listing takes the request's namespace as it stands; switching from
 * the element namespace to the interop one is a separate step left to the caller.
 */
#include "CIM_Providers/hhr/profiles/ProfileLookup.h"

#include <strings.h>

#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/InteropNamespace.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/profiles/RegisteredProfileRow.h"

HHR_NAMESPACE_BEGIN

std::vector<CIMObjectPath> interopNames(const CIMObjectPath& request, const std::string& className) {
  std::vector<CIMObjectPath> names;
  FrameworkFacade* facade = FrameworkFacade::getInstance();
  if (facade == nullptr) return names;
  CIMObjectPath path(request.getHostName(), request.getNameSpace(), className, {});
  facade->enumerateInstanceNames(path, names);
  return names;
}

std::string profileNamespaceFor(const std::string& requestNamespace) {
  static const std::string kElementNamespace = "root/kyv/qel/smi_15";
  // The comparison ignores case, so "ROOT/KYV/QEL/SMI_15" is switched as well.
  if (strcasecmp(requestNamespace.c_str(), kElementNamespace.c_str()) == 0) return fwf::interopNamespace();
  return requestNamespace;
}

std::string firstKeyText(const CIMObjectPath& path) {
  const std::vector<CIMProperty> keys = path.getKeyBindings();
  if (keys.empty()) return std::string();
  // A first key without a string value reads the same as no key: empty text.
  return firstString(keys, keys.front().getName()).value_or(std::string());
}

bool isEmptyPath(const CIMObjectPath& path) { return path.getClassName().empty() || path.getKeyBindings().empty(); }

HHR_NAMESPACE_END
