#pragma once
// "QEL_ApplicationSoftwareIdentity": the one identity of this provider, made
// from constants; it needs no controller and no cache.

#include <string>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"
#include "CIM_Providers/hhr/profiles/SmisTracedPlugin.h"

HHR_NAMESPACE_BEGIN

class QELApplicationSoftwareIdentity : public SmisTracedPlugin<AbstractInstanceProviderPlugin> {
 public:
  QELApplicationSoftwareIdentity();

  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;

 private:
  std::string m_versionString;
};

HHR_NAMESPACE_END
