#pragma once
// "QEL_ApplicationSoftwareIdentity": the one identity of this provider, made
// from constants; it needs no controller and no cache.

#include <string>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"
#include "CIM_Providers/hhr/profiles/SelfEnumeratingPlugin.h"

HHR_NAMESPACE_BEGIN

class QELApplicationSoftwareIdentity : public SelfEnumeratingPlugin<AbstractInstanceProviderPlugin> {
 public:
  QELApplicationSoftwareIdentity();

  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override;
  void enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) override;

 private:
  std::string m_versionString;
};

HHR_NAMESPACE_END
