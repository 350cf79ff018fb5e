#pragma once
// "QEL_ConcreteStoragePoolView": each logical drive's cached instance whole,
// every property under its prefixed name, and the 8 logical-drive methods.
// Modifications go to the logical drive's settings.

#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QELConcreteStoragePoolView : public AbstractCachedInstanceProviderPlugin {
 public:
  QELConcreteStoragePoolView();

  _eQELObjectType getViewClass() override { return QEL_OBJ_CONCRETE_POOL; }
  std::string getClassPrefix() override { return ""; }
  // A name outside the 8: 1. No storage gateway: 4. A routine's 22
  // (partition on the logical drive) is 5, 23 (partition in use) 6, any
  // other failure 4.
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;
  bool methodsActOnTheirInstance() const override { return true; }
  // The event's first "SPInstanceID"; false without one.
  bool getKeysFromEventKeys(std::vector<CIMProperty>& eventKeys, std::vector<CIMProperty>& keys) override;
  std::string getConcreteClassName() override { return "QEL_ConcreteStoragePoolView"; }
};

HHR_NAMESPACE_END
