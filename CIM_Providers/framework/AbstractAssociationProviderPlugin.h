#pragma once
// Base of the association plug-ins. A concrete association names its two end
// classes and reference properties and says which pairs of end instances
// belong together; the base derives every CIM operation from that by
// enumerating both ends through the framework facade.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"

CIM_FWF_NAMESPACE_BEGIN

class AbstractAssociationProviderPlugin : public AbstractInstanceProviderPlugin {
 public:
  AbstractAssociationProviderPlugin();
  ~AbstractAssociationProviderPlugin() override;

  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override;
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
  void enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) override;
  void associators(CIMObjectPath& path, std::string& assocClass, std::vector<CIMInstance>& out, std::string& role,
                   std::string& resultRole, std::string& resultClass, const char** propertyList) override;
  void associatorNames(CIMObjectPath& path, std::string& assocClass, std::vector<CIMObjectPath>& out,
                       std::string& role, std::string& resultRole, std::string& resultClass) override;
  void references(CIMObjectPath& path, const std::string& resultClass, std::vector<CIMInstance>& out,
                  const std::string& role) override;
  void referencesNames(CIMObjectPath& path, const std::string& resultClass, const std::string& role,
                       std::vector<CIMObjectPath>& out) override;

  // Unused here: the base's answers never call them.
  void getKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& keys) override;
  void getNonKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& others) override;
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) override;

  // True when the pair is associated; may append further properties of the
  // association instance to `extraProperties` (which arrives empty).
  virtual bool MatchInstances(CIMInstance& antecedent, CIMInstance& dependent,
                              std::vector<CIMProperty>& extraProperties) = 0;
  virtual std::string getAntecedent() = 0;
  virtual std::string getDependent() = 0;
  virtual std::string getAntecedentPropertyName() = 0;
  virtual std::string getDependentPropertyName() = 0;
  // The association instances of `assocClass` that refer to `path` exactly
  // once, with the role and result-role filters applied. The result class is
  // not used.
  virtual std::vector<CIMInstance> associationHelper(CIMObjectPath& path, const std::string& assocClass,
                                                     std::string& resultClass, const std::string& role,
                                                     std::string& resultRole);
  // When the source class is one end, narrows a generic result class to the
  // other end's class (lower case); always true.
  virtual bool getResultantClass(const std::string& sourceClass, std::string& resultClass);

  std::string toLower(const std::string& text);

 protected:
  // One associated pair: positions in the two end lists and the further
  // properties of its association instance.
  struct EndPair {
    size_t antecedent;
    size_t dependent;
    std::vector<CIMProperty> extraProperties;
  };
  // The associated pairs in answer order: antecedents outer, dependents
  // inner, each list in the order its provider answered, and only the first
  // dependent of an antecedent under m_firstMatchOnly. The base asks
  // MatchInstances of every pair; a class whose rule allows it may find the
  // partners faster, in the same order.
  virtual void pairEnds(std::vector<CIMInstance>& antecedents, std::vector<CIMInstance>& dependents,
                        std::vector<EndPair>& pairs);
  // The pairs pairEnds promises when two ends belong together exactly when
  // their match keys are equal, with each end's key read once: the i-th
  // end's key, or nothing for an end that pairs with nothing (every
  // dependent is read first, in order, then every antecedent). `extra`, when
  // given, makes the further properties of each pair.
  using EndKey = std::function<std::optional<std::string>(size_t)>;
  using PairProperties = std::function<std::vector<CIMProperty>(size_t antecedent, size_t dependent)>;
  void pairByKeys(size_t antecedentCount, size_t dependentCount, const EndKey& antecedentKey,
                  const EndKey& dependentKey, std::vector<EndPair>& pairs, const PairProperties& extra = nullptr) const;

  // Set by a concrete constructor to pair each antecedent with its first
  // matching dependent only.
  bool m_firstMatchOnly;

 private:
  // The reference property to an end instance, made by taking the
  // instance's path out of it.
  CIMProperty referenceTo(const std::string& name, CIMInstance& end) const;

  // The reference property to each instance of one end, made on its first
  // pair from the instance itself, which is no longer needed after the
  // pairing; its last pair takes it, earlier ones get copies. Only an end in
  // more than one pair keeps its reference between pairs.
  class EndReferences {
   public:
    EndReferences(std::string role, std::vector<CIMInstance>& ends, const std::vector<EndPair>& pairs,
                  size_t EndPair::*end);
    CIMProperty take(const AbstractAssociationProviderPlugin& plugin, size_t index);

   private:
    std::string m_role;
    std::vector<CIMInstance>& m_ends;
    std::vector<std::unique_ptr<CIMProperty>> m_references;
    std::vector<size_t> m_usesLeft;
  };
};

CIM_FWF_NAMESPACE_END
