#pragma once
// "QEL_PrimordialStoragePool": one pool per cached controller holding all its
// disk drives, sized by the sums over the controller's cached drives, and
// the size methods of a pool, forwarded to the routine table.

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"
#include "CIM_Providers/hhr/drives/ExactPathGet.h"

HHR_NAMESPACE_BEGIN

class QEL_PrimordialStoragePool : public ExactPathGet<AbstractInstanceProviderPlugin> {
 public:
  // A name outside the three: 1. No storage gateway: 5. A CIMException while
  // the routine runs: 8. Otherwise the routine's own result.
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;
  bool methodsActOnTheirInstance() const override { return true; }
  void getKeyAttributes(CIMInstance& controller, std::vector<CIMProperty>& keys) override;
  // Names, the managed and remaining bytes of the controller's drives, and
  // Primordial.
  void getNonKeyAttributes(CIMInstance& controller, std::vector<CIMProperty>& props) override;
  // Every controller without keys; with keys the one the last "InstanceID"
  // numbers (code 20 without an "InstanceID" key, nothing when it holds no
  // controller number).
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) override;
};

HHR_NAMESPACE_END
