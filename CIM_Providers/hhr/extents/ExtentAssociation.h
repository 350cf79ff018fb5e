#pragma once
// The associations between drives, pools, volumes and their extents: each
// described by one row (its ends, roles, the property read on each end and
// how the two are compared). The association base enumerates both ends
// through the framework facade and asks the row's pairing of every pair.

#include <cstddef>
#include <optional>
#include <string>

#include "CIM_Providers/framework/AbstractAssociationProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

enum class ExtentPairing : uint8_t {
  // Both first texts (of a string or a string list) non-empty and equal.
  SameText,
  // The numbers that begin the antecedent's text before its first "_" and
  // the dependent's text after it are equal ("0" and "qelController_0"); a
  // part without digits relates nothing.
  HeadToTailNumber,
  // The antecedent's whole text equals the dependent's text before its
  // first "_" ("0" and "0_0_1").
  WholeToHeadText,
  // The antecedent's text after its first "_" equals the dependent's text
  // before it ("qelController_1" and "1_0").
  TailToHeadText,
  // The antecedent drive's id equals the drive id that begins the
  // dependent chunk's id ("0_0_1" and "0_0_1_1048576").
  DriveOfChunk,
  // As SameText, for a chunk that holds a group place and is no spare: a
  // volume is made of its pool's member chunks only.
  MemberChunkOfVolume,
};

struct ExtentAssociationRow {
  const char* key;
  const char* antecedentClass;
  const char* antecedentRole;
  const char* dependentClass;
  const char* dependentRole;
  ExtentPairing pairing;
  const char* antecedentProperty;
  const char* dependentProperty;
};

// The first text of a string or string-list property; absent when the
// instance lacks it or it holds none.
std::optional<std::string> firstText(const CIMInstance& instance, const std::string& name);

class ExtentAssociation : public AbstractAssociationProviderPlugin {
 public:
  explicit ExtentAssociation(const ExtentAssociationRow& row);

  // Both ends have a match key and the two are equal.
  bool MatchInstances(CIMInstance& antecedent, CIMInstance& dependent, std::vector<CIMProperty>& extra) override;
  std::string getAntecedent() override { return m_row.antecedentClass; }
  std::string getDependent() override { return m_row.dependentClass; }
  std::string getAntecedentPropertyName() override { return m_row.antecedentRole; }
  std::string getDependentPropertyName() override { return m_row.dependentRole; }

 protected:
  // The pairs MatchInstances would find, in the same order, with each end's
  // key read once rather than once per pair.
  void pairEnds(std::vector<CIMInstance>& antecedents, std::vector<CIMInstance>& dependents,
                std::vector<EndPair>& pairs) override;
  // The role and result filters of the direct lookups, as the association
  // base applies them (reachesFarEnd), each filter alone or with the others.
  bool passesFilters(const CIMObjectPath& source, const std::string& role, const std::string& resultRole,
                     const std::string& resultClass);

 private:
  // The text each end is paired by under the row's pairing; absent when the
  // end can pair with nothing.
  std::optional<std::string> antecedentKey(const CIMInstance& antecedent) const;
  std::optional<std::string> dependentKey(const CIMInstance& dependent) const;

  ExtentAssociationRow m_row;
  // The row's property names, made once for the lookups of every end.
  std::string m_antecedentProperty;
  std::string m_dependentProperty;
};

// An association that answers associator names by a direct lookup from
// the source end instead of the full enumeration, between its entry and
// exit trace lines; the filters and an early end leave out the exit line.
class DirectLookupAssociation : public ExtentAssociation {
 public:
  DirectLookupAssociation(const ExtentAssociationRow& row, const char* traceName)
      : ExtentAssociation(row), m_traceName(traceName) {}

  void associatorNames(CIMObjectPath& path, std::string& assocClass, std::vector<CIMObjectPath>& out,
                       std::string& role, std::string& resultRole, std::string& resultClass) override;

 protected:
  // The far ends of a source of the antecedent or the dependent class;
  // false when the lookup ended early.
  virtual bool antecedentLookup(const CIMObjectPath& source, std::vector<CIMInstance>& found) = 0;
  virtual bool dependentLookup(const CIMObjectPath& source, std::vector<CIMInstance>& found) = 0;

 private:
  const char* m_traceName;
};

// The extent-composition associations answered wholly by the base.
constexpr size_t kExtentAssociationRowCount = 9;
extern const ExtentAssociationRow kExtentAssociationRows[];
extern const ExtentAssociationRow kPrimordialToConcreteBasedOnRow;
extern const ExtentAssociationRow kAssociatedComponentExtentRow;

HHR_NAMESPACE_END
