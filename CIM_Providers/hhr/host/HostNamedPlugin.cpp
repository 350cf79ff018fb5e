/*
 * Supplies the two key properties that identify the single host instance. The class name is fixed
 * at construction, while the host name is read again through hostName on each call.
 */
#include "CIM_Providers/hhr/host/HostNamedPlugin.h"

#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/host/HostFacts.h"

HHR_NAMESPACE_BEGIN

void HostNamedPlugin::getKeyAttributes(CIMInstance&, std::vector<CIMProperty>& keys) {
  keys.push_back(stringProperty("CreationClassName", m_className, true));
  std::string name;
  const KyvReturnCode result = hostName(name);
  if (result != 0) {
    KyvLogMsg(KYV_LOG_ERROR, "%s :: OsNeutralLib KyvGetHostName returned error %d.", "getKeyAttributes",
              static_cast<int>(result));
    // By now keys already holds CreationClassName, so a caller that catches this has an incomplete
    // key list.
    throw CIMException(1, std::string("Failed to retrieve Host Name."));
  }
  keys.push_back(stringProperty(m_nameKey, name, true));
}

HHR_NAMESPACE_END
