/*
 * Answers an enumeration with one fixed instance, whose path takes host, namespace and class from
 * the request and starts out without keys.
 */
#include "CIM_Providers/hhr/views/QELViewCapabilities.h"

#include "CIM_Providers/hhr/PropertyValues.h"

HHR_NAMESPACE_BEGIN

void QELViewCapabilities::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  CIMInstance capabilities(path.getClassName());
  capabilities.setPath(CIMObjectPath(path.getHostName(), path.getNameSpace(), path.getClassName(), {}));
  capabilities.addCimKeyBinding(stringProperty("InstanceID", "QELViewCapability", true));
  out.push_back(capabilities);
}

HHR_NAMESPACE_END
