#pragma once
// Which registered subprofile each software identity conforms to: the
// controllers' application, driver, firmware and BIOS identities to
// software inventory, the drives' identities to disk drive lite. Both ends
// are listed afresh on every request, the profiles in the interop namespace
// and the identities in the provider's, and each instance refers into both;
// the instance itself carries the namespace of the request.

#include "CIM_Providers/framework/AbstractAssociationProviderPlugin.h"
#include "CIM_Providers/hhr/profiles/SmisTracedPlugin.h"

HHR_NAMESPACE_BEGIN

class QELRegProfileElementSoftwareIdentity : public SmisTracedPlugin<AbstractAssociationProviderPlugin> {
 public:
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) override;

  // Every pair is built by enumerateInstances; the base never asks.
  bool MatchInstances(CIMInstance&, CIMInstance&, std::vector<CIMProperty>&) override { return true; }
  std::string getAntecedent() override { return "QEL_RegisteredSubProfile"; }
  std::string getDependent() override { return "CIM_SoftwareIdentity"; }
  std::string getAntecedentPropertyName() override { return "ConformantStandard"; }
  std::string getDependentPropertyName() override;
};

HHR_NAMESPACE_END
