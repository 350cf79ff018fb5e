#pragma once
// "QEL_CompositeExtent": one extent per concrete pool, rebuilt on every
// request from the pool's object in the concrete-pool view (read without a
// prefix, so the "SP" and "SC" names stay whole).

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QELCompositeExtent : public AbstractInstanceProviderPlugin {
 public:
  // Code 1 "PROP_SP_VIEW_SP_INSTANCEID not found" for a pool without its id.
  void getKeyAttributes(CIMInstance& pool, std::vector<CIMProperty>& keys) override;
  // A needed view property that is missing fails the request with its own
  // code 1 message; the stripe length is left out when the view lacks it.
  void getNonKeyAttributes(CIMInstance& pool, std::vector<CIMProperty>& others) override;
  // Every cached pool, or the one that the "DeviceID" names (its leading
  // numbers before and after the first "_"). A get without "DeviceID":
  // code 20. No cache: code 1 "Failed to retrieve objects of <class>".
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& pools) override;
};

HHR_NAMESPACE_END
