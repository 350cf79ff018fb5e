#pragma once
// "QEL_ConcreteFixedStorageSettings": one setting per cached logical drive,
// made afresh on each request from the drive's level and its "SC" redundancy
// values; never changeable.

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QEL_ConcreteFixedStorageSettings : public AbstractInstanceProviderPlugin {
 public:
  void getKeyAttributes(CIMInstance& pool, std::vector<CIMProperty>& keys) override;
  void getNonKeyAttributes(CIMInstance& pool, std::vector<CIMProperty>& properties) override;
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) override;
};

HHR_NAMESPACE_END
