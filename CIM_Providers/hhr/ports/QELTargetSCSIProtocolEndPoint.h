#pragma once
// "QEL_TargetSCSIProtocolEndPoint": the SCSI endpoint behind each
// controller's DA target port, keyed by the port's system and class names
// and named "<controller number>_<slot>" (at most 31 characters). A keyed
// request selects by SystemName alone; an empty selection is a failure.

#include <vector>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QELTargetSCSIProtocolEndPoint : public AbstractInstanceProviderPlugin {
 public:
  void getKeyAttributes(CIMInstance& view, std::vector<CIMProperty>& keys) override;
  void getNonKeyAttributes(CIMInstance& view, std::vector<CIMProperty>& properties) override;
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& views) override;
};

HHR_NAMESPACE_END
