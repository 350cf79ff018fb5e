#pragma once
// A simple association described by one row: its two end classes and role
// names, the property each end is matched on, the rule, and whether each
// antecedent keeps only its first matching dependent. The association base
// enumerates both ends through the framework facade and asks the rule of
// every pair; later classes of this kind add rows, not code. The pairs come
// in the base's order, but each antecedent finds its partners by its match
// value in an index of the dependents', not by asking every pair.

#include <cstddef>

#include "CIM_Providers/framework/AbstractAssociationProviderPlugin.h"
#include "CIM_Providers/hhr/associations/MatchRule.h"

HHR_NAMESPACE_BEGIN

enum class PairProperties : uint8_t {
  None,
  // DefaultSetting true.
  DefaultSetting,
  // IsDefault 1, IsCurrent 1, IsNext 3.
  SettingDataState,
  // SpaceConsumed: the antecedent's TotalManagedSpace values, when it has
  // that property.
  AntecedentSpace,
};

struct SimpleAssociationRow {
  const char* key;  // the registration key
  const char* antecedentClass;
  const char* antecedentRole;
  const char* dependentClass;
  const char* dependentRole;
  MatchRule rule;
  const char* antecedentProperty;  // unused by MatchRule::Always
  const char* dependentProperty;
  bool firstMatchOnly;
  // A related pair carries ElementSoftwareStatus {2} (Current).
  bool currentSoftwareStatus;
  // The further properties a related pair carries.
  PairProperties pairProperties = PairProperties::None;
};

class SimpleAssociation : public AbstractAssociationProviderPlugin {
 public:
  explicit SimpleAssociation(const SimpleAssociationRow& row);

  bool MatchInstances(CIMInstance& antecedent, CIMInstance& dependent, std::vector<CIMProperty>& extra) override;
  std::string getAntecedent() override { return m_row.antecedentClass; }
  std::string getDependent() override { return m_row.dependentClass; }
  std::string getAntecedentPropertyName() override { return m_row.antecedentRole; }
  std::string getDependentPropertyName() override { return m_row.dependentRole; }

 protected:
  void pairEnds(std::vector<CIMInstance>& antecedents, std::vector<CIMInstance>& dependents,
                std::vector<EndPair>& pairs) override;
  // The further properties of a related pair's association instance.
  virtual void addPairProperties(const CIMInstance& antecedent, const CIMInstance& dependent,
                                 std::vector<CIMProperty>& extra);

 private:
  SimpleAssociationRow m_row;
};

// The rows of this provider's simple associations (one factory each is made
// at compile time, hence the count).
constexpr size_t kSimpleAssociationRowCount = 11;
extern const SimpleAssociationRow kSimpleAssociationRows[];
// The block-services and job associations of this kind.
constexpr size_t kBlockServicesAssociationRowCount = 9;
extern const SimpleAssociationRow kBlockServicesAssociationRows[];

HHR_NAMESPACE_END
