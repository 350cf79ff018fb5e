#pragma once
// "QEL_ControllerComputerSystem": the "CS" properties of each controller's
// cached instance with the prefix cut off ("CSName" is "Name"), and the one
// method "Rescan". A modification names the controller by "Name".

#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/framework/AbstractMethodProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QELControllerComputerSystem : public AbstractCachedInstanceProviderPlugin, public AbstractMethodProviderPlugin {
 public:
  QELControllerComputerSystem();

  _eQELObjectType getViewClass() override { return QEL_OBJ_CONTROLLER; }
  std::string getClassPrefix() override { return "CS"; }
  // "Rescan" only (else 1); no storage gateway or a failed routine: 4.
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;
  bool methodsActOnTheirInstance() const override { return true; }
  // The path's first "Name" key, renamed "CSName"; false without one.
  bool getViewClassKeys(CIMObjectPath& path, std::vector<CIMProperty>& keys) override;
  std::string getConcreteClassName() override { return "QEL_ControllerComputerSystem"; }
};

HHR_NAMESPACE_END
