#pragma once
// "QEL_SubProfileRequiresProfile": ties each registered sub-profile to the
// profiles that require it (HHRC for all, SMI-S and Server besides for the
// Indication sub-profile) and the HHRC profile to the Base Server profile.
// Built from the names the two profile classes report and from the two
// profile paths the adapter keeps from its start; an instance that would
// refer to a missing profile or an empty start-up path is left out.

#include "CIM_Providers/framework/AbstractAssociationProviderPlugin.h"
#include "CIM_Providers/hhr/profiles/RegisteredProfileRow.h"
#include "CIM_Providers/hhr/profiles/SelfEnumeratingPlugin.h"

HHR_NAMESPACE_BEGIN

class QELSubProfileRequiresProfile : public SelfEnumeratingPlugin<AbstractAssociationProviderPlugin> {
 public:
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) override;
  bool MatchInstances(CIMInstance&, CIMInstance&, std::vector<CIMProperty>&) override { return true; }
  std::string getAntecedent() override { return kRegisteredProfileClass; }
  std::string getDependent() override { return kRegisteredSubProfileClass; }
  std::string getAntecedentPropertyName() override { return "Antecedent"; }
  std::string getDependentPropertyName() override { return "Dependent"; }
};

HHR_NAMESPACE_END
