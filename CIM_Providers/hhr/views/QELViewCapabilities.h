#pragma once
// "QEL_ViewCapabilities": one fixed instance, "InstanceID"
// "QELViewCapability", standing for the flattened view classes. Its path
// carries the request's host, namespace and class; a get answers it only
// when the request names that instance.

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/profiles/SelfEnumeratingPlugin.h"

HHR_NAMESPACE_BEGIN

class QELViewCapabilities : public SelfEnumeratingPlugin<AbstractInstanceProviderPlugin> {
 public:
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) override;
};

HHR_NAMESPACE_END
