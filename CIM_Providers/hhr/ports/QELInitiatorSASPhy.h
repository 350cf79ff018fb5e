#pragma once
// "QEL_InitiatorSASPhy": every SAS PHY a controller view records (the
// controller's own first, then those under its drives), one per element of
// the view's eleven "IP" arrays, as far as the shortest reaches. A keyed
// enumeration returns the first PHY whose DeviceID equals the requested one.

#include <vector>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"
#include "CIM_Providers/hhr/profiles/SelfEnumeratingPlugin.h"

HHR_NAMESPACE_BEGIN

class QELInitiatorSASPhy : public SelfEnumeratingPlugin<AbstractInstanceProviderPlugin> {
 public:
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override;
  void enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) override;
};

HHR_NAMESPACE_END
