#pragma once
// The provider class of QEL_ClientService: one instance per host naming the
// management client service, with the host's name and first address that is
// not a loopback one, and the entry of the configuration methods, which it
// hands to the storage gateway's method table ("IsUserRoleAdmin" it answers
// itself: only administrators reach any method).

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"

CIM_FWF_NAMESPACE_BEGIN

class QEL_ClientService : public AbstractInstanceProviderPlugin {
 public:
  // 0 on success; "SaveConfig" and "VerifyUser" pass 24 and 25 on, every
  // other failure of a forwarded method gives 3; 5 without the gateway; 1
  // for a name it does not serve.
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;
  void getKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& keys) override;
  void getNonKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& others) override;
  // One object, whatever the path.
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) override;
};

CIM_FWF_NAMESPACE_END
