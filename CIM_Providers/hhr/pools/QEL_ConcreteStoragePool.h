#pragma once
// "QEL_ConcreteStoragePool": each cached logical drive's "SP" properties, the
// prefix cut off, and the size methods of a pool, forwarded to the routine
// table. It observes logical-drive changes; clients cannot modify it.

#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QEL_ConcreteStoragePool : public AbstractCachedInstanceProviderPlugin {
 public:
  QEL_ConcreteStoragePool();

  _eQELObjectType getViewClass() override { return QEL_OBJ_CONCRETE_POOL; }
  std::string getClassPrefix() override { return "SP"; }
  // A name outside the three: 1. No storage gateway: 5. A CIMException while
  // the routine runs: 8. Otherwise the routine's own result.
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;
  bool methodsActOnTheirInstance() const override { return true; }
  // A pool cannot be modified through this class.
  bool getViewClassKeys(CIMObjectPath&, std::vector<CIMProperty>&) override { return false; }
  std::string getConcreteClassName() override { return "QEL_ConcreteStoragePool"; }
};

HHR_NAMESPACE_END
