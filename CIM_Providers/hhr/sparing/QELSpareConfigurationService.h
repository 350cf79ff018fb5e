#pragma once
// "QEL_SpareConfigurationService": one service per cached controller, keyed
// by four strings, and the entry of the sparing and parity methods, which it
// hands unchanged to the routine of the same name. The routines read their
// array arguments themselves, so the argument lists pass through as given.

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/framework/AbstractMethodProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QELSpareConfigurationService : public AbstractInstanceProviderPlugin, public virtual AbstractMethodProviderPlugin {
 public:
  // AssignSpares, UnassignSpares, CheckParityConsistency, RepairParity and
  // RebuildStorageExtent (exact names, else 1). The routine's success: 0;
  // its failure, no routine of the name, or no storage gateway: 4.
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;
  // SystemCreationClassName always; the other three only with the
  // controller's "Name".
  void getKeyAttributes(CIMInstance& controller, std::vector<CIMProperty>& keys) override;
  void getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  // Every controller without keys, else the one "SpareConfigService_<N>"
  // names in the "Name" key.
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& controllers) override;
};

HHR_NAMESPACE_END
