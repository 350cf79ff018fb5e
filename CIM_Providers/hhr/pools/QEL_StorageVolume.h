#pragma once
// "QEL_StorageVolume": each cached storage volume's "SV" properties, the
// prefix cut off. It has no methods, raises no indications and cannot be
// modified.

#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QEL_StorageVolume : public AbstractCachedInstanceProviderPlugin {
 public:
  _eQELObjectType getViewClass() override { return QEL_OBJ_STORAGE_VOLUME; }
  std::string getClassPrefix() override { return "SV"; }
  bool getViewClassKeys(CIMObjectPath&, std::vector<CIMProperty>&) override { return false; }
  std::string getConcreteClassName() override { return "QEL_StorageVolume"; }
};

HHR_NAMESPACE_END
