#pragma once
// "QEL_DiskDriveSoftwareIdentity": each drive's firmware from the "SI"
// properties of its disk-drive view, keyed by InstanceID (the drive's id).

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"
#include "CIM_Providers/hhr/drives/ExactPathGet.h"

HHR_NAMESPACE_BEGIN

class QELDiskDriveSoftwareIdentity : public ExactPathGet<AbstractInstanceProviderPlugin> {
 public:
  void getKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& keys) override;
  void getNonKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& properties) override;
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) override;
};

HHR_NAMESPACE_END
