#pragma once
// "QEL_DiskDrive": the "DD" properties of each disk-drive view (hard and tape
// drives), answered by the cached base; it observes the drives' changes.

#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/framework/AbstractEventProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"
#include "CIM_Providers/hhr/drives/ExactPathGet.h"

HHR_NAMESPACE_BEGIN

class QELDiskDriveClass : public ExactPathGet<AbstractCachedInstanceProviderPlugin>,
                          public AbstractEventProviderPlugin {
 public:
  QELDiskDriveClass();

  _eQELObjectType getViewClass() override { return QEL_OBJ_PHYSICAL_DEVICE; }
  std::string getClassPrefix() override { return "DD"; }
  std::string getConcreteClassName() override { return "QEL_DiskDrive"; }
};

HHR_NAMESPACE_END
