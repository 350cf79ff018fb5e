#pragma once
// "QEL_HostComputerSystem": the server the controllers sit in, "Name" the
// host name, "ElementName" its first external address. Its four methods act
// on the storage configuration as a whole through the routine table.

#include "CIM_Providers/hhr/host/HostNamedPlugin.h"

HHR_NAMESPACE_BEGIN

class QEL_HostComputerSystem : public HostNamedPlugin {
 public:
  QEL_HostComputerSystem() : HostNamedPlugin("QEL_HostComputerSystem", "Name") {}
  void getNonKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& others) override;
  // "SaveConfig", "VerifyUser", "GetXmlConfig", "RestoreConfig" (exact
  // names): the routine's 0, and the codes the method passes through, reach
  // the client; any other failure, and a missing storage gateway, is 4. Any
  // other name answers the out-argument "Role" "Administrator" and 0.
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;
};

HHR_NAMESPACE_END
