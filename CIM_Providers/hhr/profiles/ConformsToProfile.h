#pragma once
// The conforms-to-profile associations: every managed element of one class
// in the provider's namespace is paired with the one registered profile the
// class conforms to. The profile reference always names the interop
// namespace, the association's own path the namespace of the request. With
// the profile missing there are no instances.

#include "CIM_Providers/framework/AbstractAssociationProviderPlugin.h"
#include "CIM_Providers/hhr/profiles/RegisteredProfileRow.h"
#include "CIM_Providers/hhr/profiles/SelfEnumeratingPlugin.h"

HHR_NAMESPACE_BEGIN

struct ConformsToRow {
  const char* associationClass;
  const char* profileId;  // "InstanceID" of the registered profile
  const char* elementClass;
};

class ConformsToProfile : public SelfEnumeratingPlugin<AbstractAssociationProviderPlugin> {
 public:
  explicit ConformsToProfile(const ConformsToRow& row) : m_row(row) {}

  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) override;
  bool MatchInstances(CIMInstance&, CIMInstance&, std::vector<CIMProperty>&) override { return true; }
  std::string getAntecedent() override { return kRegisteredProfileClass; }
  std::string getDependent() override { return m_row.elementClass; }
  std::string getAntecedentPropertyName() override { return "ConformantStandard"; }
  std::string getDependentPropertyName() override { return "ManagedElement"; }

 private:
  ConformsToRow m_row;
};

// The host to Base Server, the controllers and the port controllers to HHRC.
extern const ConformsToRow kHostConformsToProfile;
extern const ConformsToRow kControllerConformsToProfile;
extern const ConformsToRow kPortControllerConformsToProfile;

HHR_NAMESPACE_END
