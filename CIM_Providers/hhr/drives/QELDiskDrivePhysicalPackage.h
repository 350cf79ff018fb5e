#pragma once
// "QEL_DiskDrivePhysicalPackage": each drive's package from the "PP"
// properties of its disk-drive view, keyed by CreationClassName and Tag.

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"
#include "CIM_Providers/hhr/drives/ExactPathGet.h"

HHR_NAMESPACE_BEGIN

class QELDiskDrivePhysicalPackage : public ExactPathGet<AbstractInstanceProviderPlugin> {
 public:
  void getKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& keys) override;
  void getNonKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& properties) override;
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) override;
};

HHR_NAMESPACE_END
