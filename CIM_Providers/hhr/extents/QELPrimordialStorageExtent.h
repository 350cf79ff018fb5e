#pragma once
// "QEL_PrimordialStorageExtent": one extent per hard drive (not missing) and
// per tape drive, the "SE" properties of its disk-drive view with the prefix
// cut off. It cannot be modified, has no methods and raises no indications.

#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QELPrimordialStorageExtent : public AbstractCachedInstanceProviderPlugin {
 public:
  _eQELObjectType getViewClass() override { return QEL_OBJ_PHYSICAL_DEVICE; }
  std::string getClassPrefix() override { return "SE"; }
  // A modification is refused (7) rather than accepted with nothing done.
  bool getViewClassKeys(CIMObjectPath&, std::vector<CIMProperty>&) override { return false; }
};

HHR_NAMESPACE_END
