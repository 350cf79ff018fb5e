#pragma once
// An association whose instances are computed from keys: one key of an end
// object gives the keys of the object at the other end, which is fetched
// directly through the framework facade. One row describes a class: its two
// ends, the key rules each way and the lookups Associators runs from either
// end (a keyed lookup, or a scan of the other end's instances).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CIM_Providers/framework/AbstractAssociationProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

// Key bindings in order, by name and text.
using KeyValues = std::vector<std::pair<std::string, std::string>>;
// The keys of the object at the other end; empty when the text names none.
using KeyRule = KeyValues (*)(const std::string& keyText);

// Which of the other end's instances a scan keeps: those whose key property
// (or its part before the first "_") equals the one value the lookup's key
// rule gives.
struct ScanRule {
  const char* keyProperty;
  bool firstFieldOnly;
  // An instance without the key property ends the scan (those kept before
  // it stay); otherwise it is passed over.
  bool missingKeyEndsScan;
};

struct LookupRule {
  const char* sourceKey;  // read from the source object
  const char* partnerClass;
  KeyRule keys;
  const ScanRule* scan;  // null: a keyed lookup
};

enum class ThirdProperty : uint8_t {
  None,
  // DefaultSetting false.
  DefaultSetting,
  // SpaceConsumed: the dependent's TotalManagedSpace values.
  SpaceConsumed,
};

struct ComputedAssociationRow {
  const char* key;  // the registration key
  const char* className;
  const char* antecedentClass;
  const char* antecedentRole;
  const char* dependentClass;
  const char* dependentRole;
  ThirdProperty third;
  // Read from each dependent object: its partner's keys and its own.
  const char* dependentKey;
  KeyRule partnerOfDependent;
  KeyRule ownKeysOfDependent;
  LookupRule forward;   // from an antecedent
  LookupRule backward;  // from a dependent
};

class ComputedAssociation : public AbstractAssociationProviderPlugin {
 public:
  explicit ComputedAssociation(const ComputedAssociationRow& row) : m_row(row) {}

  // The association of the request's two references, when both ends exist
  // and the partner computed from the dependent is the antecedent.
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override;
  // One association per dependent object with exactly one partner; the
  // others are passed over.
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
  void enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) override;
  // The objects at the other end of the source object, after the role and
  // result filters. A source its provider does not deliver raises 1.
  void associators(CIMObjectPath& path, std::string& assocClass, std::vector<CIMInstance>& out, std::string& role,
                   std::string& resultRole, std::string& resultClass, const char** propertyList) override;
  void associatorNames(CIMObjectPath& path, std::string& assocClass, std::vector<CIMObjectPath>& out,
                       std::string& role, std::string& resultRole, std::string& resultClass) override;

  bool MatchInstances(CIMInstance&, CIMInstance&, std::vector<CIMProperty>&) override { return true; }
  std::string getAntecedent() override { return m_row.antecedentClass; }
  std::string getDependent() override { return m_row.dependentClass; }
  std::string getAntecedentPropertyName() override { return m_row.antecedentRole; }
  std::string getDependentPropertyName() override { return m_row.dependentRole; }

  // The instances (or their paths) of the association: of the request's
  // references when `isAssociationPath`, else of every dependent object.
  void formAssocInstancesAndObjPaths(CIMObjectPath& path, std::vector<CIMObjectPath>& paths,
                                     std::vector<CIMInstance>& instances, bool returnInstances,
                                     bool isAssociationPath);

 private:
  void formOfReferences(CIMObjectPath& path, std::vector<CIMInstance>& instances);
  void formOfDependents(CIMObjectPath& path, std::vector<CIMObjectPath>& paths, std::vector<CIMInstance>& instances,
                        bool returnInstances);
  // The role and result filters as the association base applies them
  // (reachesFarEnd), each alone or with the others.
  bool passesFilters(const std::string& sourceClass, const std::string& role, const std::string& resultRole,
                     const std::string& resultClass);
  CIMInstance associationOf(const CIMObjectPath& request, const CIMObjectPath& antecedent,
                            const CIMObjectPath& dependent, const CIMInstance& dependentObject);
  void trace(const char* step, const char* operation) const;

  ComputedAssociationRow m_row;
};

constexpr size_t kComputedAssociationRowCount = 7;
extern const ComputedAssociationRow kComputedAssociationRows[];

HHR_NAMESPACE_END
