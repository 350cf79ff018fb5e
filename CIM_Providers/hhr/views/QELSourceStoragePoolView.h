#pragma once
// "QEL_SourceStoragePoolView": each source pool's cached instance whole
// (logical drives above the controller's regular range that are no SSD
// cache), and its partition list method "GetVDPartition".

#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QELSourceStoragePoolView : public AbstractCachedInstanceProviderPlugin {
 public:
  _eQELObjectType getViewClass() override { return QEL_OBJ_UPPER_LOGICAL_DRIVE; }
  std::string getClassPrefix() override { return ""; }
  // "GetVDPartition" only (else 1); no storage gateway or a failed routine:
  // 4.
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;
  bool methodsActOnTheirInstance() const override { return true; }
};

HHR_NAMESPACE_END
