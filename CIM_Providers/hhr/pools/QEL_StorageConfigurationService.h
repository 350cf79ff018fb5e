#pragma once
// "QEL_StorageConfigurationService": one service per cached controller, keyed
// by four strings made from the controller's "CSName", and the entry point of
// pool creation, modification and deletion, which it forwards unchanged to the
// routine table.

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"
#include "CIM_Providers/hhr/drives/ExactPathGet.h"

HHR_NAMESPACE_BEGIN

class QEL_StorageConfigurationService : public ExactPathGet<AbstractInstanceProviderPlugin> {
 public:
  // A name outside the five: 1. No storage gateway: 5. A CIMException while
  // the routine runs: 8. Otherwise the routine's own result.
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;
  void getKeyAttributes(CIMInstance& controller, std::vector<CIMProperty>& keys) override;
  void getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  // Every controller without keys; with keys the one the last "Name" key
  // numbers (code 20 without a "Name" key, nothing when it holds no
  // controller number).
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) override;
};

HHR_NAMESPACE_END
