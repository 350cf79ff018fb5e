#pragma once
// "QEL_ControllerView": each controller's cached instance whole, every
// property under its prefixed name, and the controller's 38 methods.

#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QELControllerComputerSystemView : public AbstractCachedInstanceProviderPlugin {
 public:
  QELControllerComputerSystemView();

  _eQELObjectType getViewClass() override { return QEL_OBJ_CONTROLLER; }
  std::string getClassPrefix() override { return ""; }
  // A name outside the table: 1. No storage gateway: 4. Otherwise the
  // routine's 0, or its failure mapped by the method's group.
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;
  bool methodsActOnTheirInstance() const override { return true; }
  // "CSCreationClassName" and the event's "CSName"; false without one.
  bool getKeysFromEventKeys(std::vector<CIMProperty>& eventKeys, std::vector<CIMProperty>& keys) override;
  std::string getConcreteClassName() override { return "QEL_ControllerView"; }
};

HHR_NAMESPACE_END
