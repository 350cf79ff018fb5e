#pragma once
// "QEL_SASInitiatorPort": the SAS connectors through which a controller
// reaches its drives, one port per position of the controller view's "SP"
// DeviceID array (at most eight), each property taken from the same position
// of its own array. A keyed enumeration returns the one port whose own
// DeviceID carries the requested controller and device numbers.

#include <vector>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"
#include "CIM_Providers/hhr/profiles/SelfEnumeratingPlugin.h"

HHR_NAMESPACE_BEGIN

class QELSASInitiatorPort : public SelfEnumeratingPlugin<AbstractInstanceProviderPlugin> {
 public:
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override;
  void enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) override;
};

HHR_NAMESPACE_END
