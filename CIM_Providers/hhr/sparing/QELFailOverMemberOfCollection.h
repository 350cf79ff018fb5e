#pragma once
// "QEL_FailOverMemberOfCollection": the failover collection of a controller
// and the storage extents of that controller whose disk drive the drive
// view reports in error (operational status 6). No provider here serves
// the member class, so the association has no instances as registered.

#include "CIM_Providers/framework/AbstractAssociationProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QELFailOverMemberOfCollection : public AbstractAssociationProviderPlugin {
 public:
  // The collection's and the extent's controller numbers are equal texts
  // and the drive named by the extent's DeviceID (controller, channel,
  // device) is cached with the status 6.
  bool MatchInstances(CIMInstance& collection, CIMInstance& extent, std::vector<CIMProperty>& extra) override;
  std::string getAntecedent() override { return "QEL_FailoverStorageExtentsCollection"; }
  std::string getDependent() override { return "QEL_StorageExtent"; }
  std::string getAntecedentPropertyName() override { return "Collection"; }
  std::string getDependentPropertyName() override { return "Member"; }
};

HHR_NAMESPACE_END
