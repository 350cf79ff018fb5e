#pragma once
// "QEL_ConcreteStoragePoolCapabilities": per cached logical drive, what its
// pool offers new settings (the "SC" values the cache keeps with the drive,
// and the level's name), and the creation of a setting from them.

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QEL_ConcreteStoragePoolCapabilities : public AbstractInstanceProviderPlugin {
 public:
  // A name outside the two: 1. No storage gateway: 2. A failed routine or a
  // CIMException while it runs: 4, whatever the routine's own code.
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;
  bool methodsActOnTheirInstance() const override { return true; }
  void getKeyAttributes(CIMInstance& pool, std::vector<CIMProperty>& keys) override;
  void getNonKeyAttributes(CIMInstance& pool, std::vector<CIMProperty>& props) override;
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) override;
};

HHR_NAMESPACE_END
