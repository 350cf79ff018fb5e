#pragma once
// The sparing associations between a redundancy set and chunk extents that
// compute their pairs themselves from the live chunk lists: a dedicated set
// and its pool's grouped chunks, a global set and its controller's global
// spares or the grouped chunks of its redundant pools. The class decides
// which chunks a set has and which set a chunk leads to; this base answers
// the requests around that: a get of a pair that exists, enumerations, and
// Associators from either end after the role and result filters, with each
// class's trace lines. References run on the base's own enumeration.

#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/framework/AbstractAssociationProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

// Which requests write entry and exit lines, and in which words.
enum class MembershipTrace : uint8_t {
  // "Entering <class>::associators" and "Exiting <class>::associators".
  Associators,
  // The same for associators and associatorNames.
  AssociatorsAndNames,
  // "<class>::<operation> Enter" and "... Exit" for every own request.
  EveryRequest,
};

struct SparingMembershipRow {
  const char* className;  // the CIM class of the association
  const char* traceName;  // the provider class named in the trace lines
  const char* setClass;
  const char* setRole;
  const char* memberClass;
  const char* memberRole;
  bool setIsAntecedent;
  MembershipTrace trace;
};

class SparingMembership : public AbstractAssociationProviderPlugin {
 public:
  explicit SparingMembership(const SparingMembershipRow& row) : m_row(row) {}

  // The association of the request's two references when the member is one
  // of the set's members now; nothing when either reference is missing, not
  // a reference or without a path, or the two do not belong together.
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override;
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
  void enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) override;
  // The set's members or the member's set, after the role and result
  // filters; appended to `out`.
  void associators(CIMObjectPath& path, std::string& assocClass, std::vector<CIMInstance>& out, std::string& role,
                   std::string& resultRole, std::string& resultClass, const char** propertyList) override;
  void associatorNames(CIMObjectPath& path, std::string& assocClass, std::vector<CIMObjectPath>& out,
                       std::string& role, std::string& resultRole, std::string& resultClass) override;

  bool MatchInstances(CIMInstance&, CIMInstance&, std::vector<CIMProperty>&) override { return true; }
  std::string getAntecedent() override { return m_row.setIsAntecedent ? m_row.setClass : m_row.memberClass; }
  std::string getDependent() override { return m_row.setIsAntecedent ? m_row.memberClass : m_row.setClass; }
  std::string getAntecedentPropertyName() override {
    return m_row.setIsAntecedent ? m_row.setRole : m_row.memberRole;
  }
  std::string getDependentPropertyName() override { return m_row.setIsAntecedent ? m_row.memberRole : m_row.setRole; }

  void formAssocInstancesAndObjPaths(CIMObjectPath& path, std::vector<CIMObjectPath>& names,
                                     std::vector<CIMInstance>& instances, bool wantInstances, bool isGet);

 protected:
  struct Pair {
    CIMObjectPath set;
    CIMObjectPath member;
  };
  // Every pair in answer order.
  virtual void everyPair(const CIMObjectPath& request, std::vector<Pair>& pairs) = 0;
  // The members of the set the source path names, as the chunk routine
  // delivers them, with the member class; appended.
  virtual void membersOf(const CIMObjectPath& set, std::vector<CIMInstance>& members) = 0;
  // The set path a member of `membersOf` belongs to.
  virtual CIMObjectPath setOf(const CIMObjectPath& request, const CIMInstance& member) = 0;
  // Associators from a member: its set, appended. False when the request
  // ends early (no exit line).
  virtual bool setsOfMember(CIMObjectPath& member, std::vector<CIMInstance>& sets) = 0;
  // Properties an association carries after its two references.
  virtual void addPairProperties(CIMInstance&) {}

  const SparingMembershipRow& row() const { return m_row; }
  // A set path: host of the request, the provider's namespace, one
  // "InstanceID" key.
  CIMObjectPath setPath(const CIMObjectPath& request, const std::string& instanceId) const;
  // The member's path as the chunk routine delivered it, with the member
  // class.
  CIMObjectPath memberPath(const CIMInstance& chunk) const;
  // The grouped chunks of the pool's logical drive, with the member class;
  // appended. An id that names no controller and logical drive asks nothing.
  void groupedChunksOf(const CIMObjectPath& request, const std::string& poolId, const char* viewClass,
                       std::vector<CIMInstance>& out) const;
  void trace(bool entering, const char* operation) const;

 private:
  // The role and result filters as the association base applies them
  // (reachesFarEnd), each alone or with the others.
  bool passesFilters(const std::string& sourceClass, const std::string& role, const std::string& resultRole,
                     const std::string& resultClass) const;
  CIMInstance associationOf(const CIMObjectPath& request, const Pair& pair);
  void pairOfReferences(CIMObjectPath& path, std::vector<CIMInstance>& instances);

  SparingMembershipRow m_row;
};

// The extent behind a source path, through its own provider; false when it
// delivers none.
bool fetchedExtent(CIMObjectPath& path, CIMInstance& extent);
// The first instance the end's provider delivers for the path, appended.
void appendFetched(CIMObjectPath path, std::vector<CIMInstance>& out);
// The debug line and exception of a member-end source that cannot be used.
[[noreturn]] void dependentPathCorrupted();

HHR_NAMESPACE_END
