#pragma once
// "QEL_SpareConfigurationCapabilities": what each controller's spare
// configuration service offers, one instance per cached controller with the
// same fixed values.

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QELSpareConfigurationCapabilities : public AbstractInstanceProviderPlugin {
 public:
  // "SpareConfigurationCapabilities_<N>"; nothing for a controller without
  // "Name".
  void getKeyAttributes(CIMInstance& controller, std::vector<CIMProperty>& keys) override;
  // The five fixed values, whatever the controller.
  void getNonKeyAttributes(CIMInstance& controller, std::vector<CIMProperty>& others) override;
  // Every controller without keys, else the one the "InstanceID" key names.
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& controllers) override;
};

HHR_NAMESPACE_END
