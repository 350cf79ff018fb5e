/*
 * Answers association requests by computing the keys of one end from a key of the other and
 * fetching the objects through the framework facade. The row given at construction supplies the
 * classes, roles and key rules. Get and enumerate requests meet in formAssocInstancesAndObjPaths,
 * which either checks the two references of one request or walks the dependents; both ways build
 * their result in associationOf. Associators takes another route: it filters, fetches the source
 * object, picks the forward or backward lookup and lets runLookup collect the far objects, of
 * which associatorNames keeps just the paths.
 */
#include "CIM_Providers/hhr/associations/ComputedAssociation.h"

#include "CIM_Providers/framework/AssociationFilter.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/RequiredFacade.h"

HHR_NAMESPACE_BEGIN

namespace {

// Host and namespace come from the request, and the keys become string key bindings in the order
// the rule lists them. An empty list is allowed and gives a path that names just the class.
CIMObjectPath pathOf(const CIMObjectPath& request, const std::string& className, const KeyValues& keys) {
  std::vector<CIMProperty> bindings;
  for (const auto& key : keys) bindings.push_back(stringProperty(key.first, key.second, true));
  return CIMObjectPath(request.getHostName(), request.getNameSpace(), className, bindings);
}

// The one instance the end's provider delivers for the path; false for none
// or more than one.
bool fetchOne(const CIMObjectPath& path, CIMInstance& found) {
  CIMObjectPath request(path);
  std::vector<CIMInstance> instances;
  requiredFacade().getCIMInstance(request, instances);
  if (instances.size() != 1) return false;
  found = instances.front();
  return true;
}

// The path held by the request's reference binding of that name; false when
// there is none or it is not a reference.
bool referenceOf(const CIMObjectPath& request, const std::string& name, CIMObjectPath& reference) {
  for (const CIMProperty& binding : request.getKeyBindings()) {
    // The first binding with this name settles the answer: if it is not a reference, or holds no
    // path, later bindings are not looked at.
    if (!CommonFunctions::sameName(binding.getName(), name)) continue;
    if (binding.getType() != PDT_REFERENCE) return false;
    const std::vector<CIMObjectPath> paths = binding.getObjectPathValue().m_data;
    if (paths.empty()) return false;
    reference = paths.front();
    return true;
  }
  return false;
}

// Compares one candidate with the wanted key text. With firstFieldOnly, the key "0_3" is cut to
// "0" and kept for the wanted "0"; without it "0_3" is compared whole and rejected. endScan is
// written only when the key is missing, so the caller must set it to false first.
bool keptByScan(const ScanRule& scan, CIMInstance& candidate, const std::string& wanted, bool& endScan) {
  const std::optional<std::string> key = firstString(candidate, scan.keyProperty);
  if (!key) {
    endScan = scan.missingKeyEndsScan;
    return false;
  }
  const std::string compared = scan.firstFieldOnly ? CommonFunctions::getStringAtPosition(*key, 1, '_') : *key;
  return compared == wanted;
}

// Whether the instance carries every computed key with that value. Some end
// providers answer a keyed enumeration with all their instances.
bool carriesKeys(CIMInstance& instance, const KeyValues& keys) {
  for (const auto& key : keys) {
    const std::optional<std::string> value = firstString(instance, key.first);
    // The text must match exactly, and a key that is not a string counts as missing.
    if (!value || *value != key.second) return false;
  }
  return true;
}

void runLookup(const LookupRule& lookup, const CIMObjectPath& request, const std::string& sourceKey,
               std::vector<CIMInstance>& out) {
  const KeyValues keys = lookup.keys(sourceKey);
  // Without keys there is nothing to look for: the keyed path would name just the class, and the
  // scan below would call front() on an empty list.
  if (keys.empty()) return;
  if (lookup.scan == nullptr) {
    CIMObjectPath partner = pathOf(request, lookup.partnerClass, keys);
    std::vector<CIMInstance> found;
    requiredFacade().enumerateInstances(partner, found);
    for (CIMInstance& instance : found) {
      if (carriesKeys(instance, keys)) out.push_back(instance);
    }
    return;
  }
  CIMObjectPath every = pathOf(request, lookup.partnerClass, {});
  std::vector<CIMInstance> scratch;
  requiredFacade().enumerateInstances(every, scratch);
  for (CIMInstance& candidate : scratch) {
    bool endScan = false;
    // A scan uses only the value of the first computed key; the key's name is ignored in favour of
    // scan.keyProperty.
    if (keptByScan(*lookup.scan, candidate, keys.front().second, endScan)) out.push_back(candidate);
    if (endScan) return;
  }
}

}  // namespace

void ComputedAssociation::trace(const char* step, const char* operation) const {
  KyvLogMsg(KYV_LOG_DEBUG, "%s %s::%s", step, m_row.className, operation);
}

CIMInstance ComputedAssociation::associationOf(const CIMObjectPath& request, const CIMObjectPath& antecedent,
                                               const CIMObjectPath& dependent, const CIMInstance& dependentObject) {
  CIMInstance association(m_row.className);
  association.setPath(CIMObjectPath(request.getHostName(), request.getNameSpace(), m_row.className, {}));
  association.addProperty(referenceProperty(m_row.antecedentRole, antecedent));
  association.addProperty(referenceProperty(m_row.dependentRole, dependent));
  switch (m_row.third) {
    case ThirdProperty::None:
      break;
    case ThirdProperty::DefaultSetting:
      association.addProperty(booleanProperty("DefaultSetting", false));
      break;
    case ThirdProperty::SpaceConsumed: {
      CIMInstance object(dependentObject);
      const CIMProperty* space = object.getPropertyByName("TotalManagedSpace");
      // A dependent without TotalManagedSpace still gets a SpaceConsumed property, holding no
      // values.
      association.addProperty(uint64ValuesProperty(
          "SpaceConsumed", space != nullptr ? space->getUint64Value().m_data : std::vector<unsigned long long>{}));
      break;
    }
  }
  return association;
}

void ComputedAssociation::formOfReferences(CIMObjectPath& path, std::vector<CIMInstance>& instances) {
  CIMObjectPath antecedent;
  CIMObjectPath dependent;
  // Each failed check in this method returns with nothing added, so a pair that does not belong
  // together gives an empty result here, not an exception.
  if (!referenceOf(path, m_row.antecedentRole, antecedent) || !referenceOf(path, m_row.dependentRole, dependent)) {
    return;
  }
  CIMInstance antecedentObject;
  CIMInstance dependentObject;
  if (!fetchOne(antecedent, antecedentObject) || !fetchOne(dependent, dependentObject)) return;
  // Two existing ends belong together only when the dependent names the
  // antecedent as its partner.
  const std::optional<std::string> key = firstString(dependentObject, m_row.dependentKey);
  if (!key) return;
  const KeyValues partnerKeys = m_row.partnerOfDependent(*key);
  // With the row for concrete pools allocated from primordial pools, the dependent "0_1" leads to
  // the primordial pool "0"; a request pairing it with pool "1" stops here although both ends
  // exist. The computed path takes its host and namespace from the request.
  if (partnerKeys.empty() || !(pathOf(path, m_row.antecedentClass, partnerKeys) == antecedent)) return;
  instances.push_back(associationOf(path, antecedent, dependent, dependentObject));
}

void ComputedAssociation::formOfDependents(CIMObjectPath& path, std::vector<CIMObjectPath>& paths,
                                           std::vector<CIMInstance>& instances, bool returnInstances) {
  // This enumeration names neither host nor namespace; the paths built below take both from the
  // request.
  CIMObjectPath dependents("", "", m_row.dependentClass, {});
  std::vector<CIMInstance> elements;
  requiredFacade().enumerateInstances(dependents, elements);
  for (CIMInstance& element : elements) {
    // A missing key becomes empty text, and a rule that returns no keys for it sends the element
    // to the continue below.
    const std::string key = firstString(element, m_row.dependentKey).value_or(std::string());
    const KeyValues partnerKeys = m_row.partnerOfDependent(key);
    const KeyValues ownKeys = m_row.ownKeysOfDependent(key);
    // An element without exactly one partner has no association; the others
    // still have theirs.
    if (partnerKeys.empty() || ownKeys.empty()) continue;
    const CIMObjectPath partner = pathOf(path, m_row.antecedentClass, partnerKeys);
    CIMInstance partnerObject;
    // This costs one facade request per element with keys. A computed path with no object behind
    // it creates no association.
    if (!fetchOne(partner, partnerObject)) continue;
    CIMInstance association = associationOf(path, partner, pathOf(path, m_row.dependentClass, ownKeys), element);
    if (returnInstances) {
      instances.push_back(association);
    } else {
      paths.push_back(association.getPath());
    }
  }
}

void ComputedAssociation::formAssocInstancesAndObjPaths(CIMObjectPath& path, std::vector<CIMObjectPath>& paths,
                                                        std::vector<CIMInstance>& instances, bool returnInstances,
                                                        bool isAssociationPath) {
  if (isAssociationPath) {
    // In this mode returnInstances is not consulted: the result goes to instances, and paths is
    // emptied.
    paths.clear();
    formOfReferences(path, instances);
    return;
  }
  formOfDependents(path, paths, instances, returnInstances);
}

void ComputedAssociation::getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) {
  trace("Entering", "getCIMInstance");
  std::vector<CIMObjectPath> scratch;
  formAssocInstancesAndObjPaths(path, scratch, out, true, true);
  trace("Exiting", "getCIMInstance");
}

void ComputedAssociation::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  trace("Entering", "enumerateInstances");
  std::vector<CIMObjectPath> scratch;
  formAssocInstancesAndObjPaths(path, scratch, out, true, false);
  trace("Exiting", "enumerateInstances");
}

void ComputedAssociation::enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) {
  trace("Entering", "enumerateInstanceNames");
  std::vector<CIMInstance> scratch;
  formAssocInstancesAndObjPaths(path, out, scratch, false, false);
  trace("Exiting", "enumerateInstanceNames");
}

bool ComputedAssociation::passesFilters(const std::string& sourceClass, const std::string& role,
                                        const std::string& resultRole, const std::string& resultClass) {
  return reachesFarEnd({m_row.antecedentClass, m_row.antecedentRole}, {m_row.dependentClass, m_row.dependentRole},
                       sourceClass, {role, resultRole, resultClass});
}

void ComputedAssociation::associators(CIMObjectPath& path, std::string&, std::vector<CIMInstance>& out,
                                      std::string& role, std::string& resultRole, std::string& resultClass,
                                      const char**) {
  trace("Entering", "associators");
  const std::string sourceClass = path.getClassName();
  if (!passesFilters(sourceClass, role, resultRole, resultClass)) return;
  const LookupRule* lookup = nullptr;
  if (CommonFunctions::sameName(sourceClass, m_row.antecedentClass)) lookup = &m_row.forward;
  // Were both ends of one class, this second test would override the first and only the backward
  // lookup would run.
  if (CommonFunctions::sameName(sourceClass, m_row.dependentClass)) lookup = &m_row.backward;
  if (lookup == nullptr) {
    trace("Exiting", "associators");
    return;
  }
  // The facade gets a copy, since path is needed again for the host and namespace of the lookup.
  CIMObjectPath source(path);
  std::vector<CIMInstance> found;
  requiredFacade().getCIMInstance(source, found);
  if (found.empty()) {
    KyvLogMsg(KYV_LOG_DEBUG, "Dependent ObjectPath Corrupted");
    throw CIMException(CIM_ERR_FAILED, "%s", "Mehtod call failed");
  }
  // The key is read from the delivered object, not from the bindings of the request path.
  const std::optional<std::string> sourceKey = firstString(found.front(), lookup->sourceKey);
  if (!sourceKey) return;
  runLookup(*lookup, path, *sourceKey, out);
  trace("Exiting", "associators");
}

void ComputedAssociation::associatorNames(CIMObjectPath& path, std::string& assocClass,
                                          std::vector<CIMObjectPath>& out, std::string& role,
                                          std::string& resultRole, std::string& resultClass) {
  trace("Entering", "associatorNames");
  std::vector<CIMInstance> found;
  // Whole instances are collected even though only paths are wanted, and the exception for a
  // source that is not delivered passes through to the caller.
  associators(path, assocClass, found, role, resultRole, resultClass, nullptr);
  for (const CIMInstance& instance : found) out.push_back(instance.getPath());
  trace("Exiting", "associatorNames");
}

HHR_NAMESPACE_END
