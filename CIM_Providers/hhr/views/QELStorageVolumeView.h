#pragma once
// "QEL_StorageVolumeView": each volume's cached instance whole, every
// property under its prefixed name. It has no methods (the base's 7), and
// a modification, which the storage would not carry out, is refused.

#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QELStorageVolumeView : public AbstractCachedInstanceProviderPlugin {
 public:
  // Observes the controllers' changes; it names no class for indications,
  // so none is sent.
  QELStorageVolumeView();

  _eQELObjectType getViewClass() override { return QEL_OBJ_STORAGE_VOLUME; }
  std::string getClassPrefix() override { return ""; }
  void modifyInstance(CIMObjectPath& path, CIMInstance& instance, std::vector<std::string>& propertyList) override;
};

HHR_NAMESPACE_END
