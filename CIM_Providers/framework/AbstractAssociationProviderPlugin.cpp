/*
 * Answers CIM association requests by working out the association instances afresh on each call;
 * no answer is kept in the object. enumerateInstances fetches the instances of both end classes,
 * lets pairEnds decide which belong together and builds one association per pair. The other reads
 * start from that answer: getCIMInstance filters it, enumerateInstanceNames reduces it to paths,
 * and associationHelper picks the associations touching one source object for references and
 * associators. Pairing must finish before the reference properties are made, since making one
 * takes the path out of its end instance.
 */
#include "CIM_Providers/framework/AbstractAssociationProviderPlugin.h"

#include <cctype>
#include <unordered_map>
#include <utility>

#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/os/KyvOs.h"

CIM_FWF_NAMESPACE_BEGIN

namespace {

// Logs a failure's message as text and throws it on with its code.
[[noreturn]] void logAndRethrow(const CIMException& e) {
  // The operations call one another and each catches and rethrows, so a failure in
  // enumerateInstances below associatorNames is logged four times on its way out. The "%s" keeps
  // percent signs in the message from being read as format directives.
  KyvLogMsg(KYV_LOG_ERROR, "%s", e.getErrMessage().c_str());
  throw CIMException(e.getErrCode(), e.getErrMessage());
}

// The first path a reference property holds; false when it holds none.
bool firstReference(const CIMProperty& property, CIMObjectPath& reference) {
  // The type is checked first so that objectPathValue is read just for properties that hold
  // references.
  if (property.getType() != PDT_REFERENCE) return false;
  const std::vector<CIMObjectPath>& paths = property.objectPathValue().m_data;
  if (paths.empty()) return false;
  reference = paths.front();
  return true;
}

}  // namespace

// By default an antecedent is paired with all its matching dependents.
AbstractAssociationProviderPlugin::AbstractAssociationProviderPlugin() : m_firstMatchOnly(false) {}

AbstractAssociationProviderPlugin::~AbstractAssociationProviderPlugin() = default;

void AbstractAssociationProviderPlugin::getKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) {}
void AbstractAssociationProviderPlugin::getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) {}
void AbstractAssociationProviderPlugin::getRepositoryObjects(CIMObjectPath&, std::vector<CIMInstance>&) {}

std::string AbstractAssociationProviderPlugin::toLower(const std::string& text) {
  std::string lower(text);
  // std::tolower is undefined for negative values other than EOF, and a plain char above 127 may
  // be negative, hence the cast to unsigned char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

CIMProperty AbstractAssociationProviderPlugin::referenceTo(const std::string& name, CIMInstance& end) const {
  std::vector<CIMObjectPath> path;
  // After this the end instance has given up its path, so a second reference cannot be made from
  // it; EndReferences keeps the first one for as long as it is needed.
  path.push_back(end.takePath());
  return CIMProperty(name, CIMValue<CIMObjectPath>(std::move(path), false, false), true, PDT_REFERENCE, false);
}

// Counts in advance how many pairs each end instance is in. The member pointer selects which index
// of a pair is counted, so the same class serves both ends. The list of ends is held by reference
// and must outlive this object, and each index in the pairs must lie within it.
AbstractAssociationProviderPlugin::EndReferences::EndReferences(std::string role, std::vector<CIMInstance>& ends,
                                                                const std::vector<EndPair>& pairs,
                                                                size_t EndPair::*end)
    : m_role(std::move(role)), m_ends(ends), m_references(ends.size()), m_usesLeft(ends.size(), 0) {
  for (const EndPair& pair : pairs) ++m_usesLeft[pair.*end];
}

// Must be called once per pair, since the count set by the constructor decides when the reference
// is given away. For an end in three pairs the count goes 3, 2, 1, 0: the first call makes and
// stores the reference and returns a copy, the second returns a copy, and the third moves the
// stored one out. One call too many would wrap the unsigned count.
CIMProperty AbstractAssociationProviderPlugin::EndReferences::take(const AbstractAssociationProviderPlugin& plugin,
                                                                   size_t index) {
  std::unique_ptr<CIMProperty>& reference = m_references[index];
  const size_t usesLeft = --m_usesLeft[index];
  if (!reference) {
    // An end in a single pair gets here on its first call, and its reference is returned without
    // being stored.
    if (usesLeft == 0) return plugin.referenceTo(m_role, m_ends[index]);
    reference = std::make_unique<CIMProperty>(plugin.referenceTo(m_role, m_ends[index]));
  }
  if (usesLeft > 0) return *reference;
  // The property is moved out before reset, which destroys what the slot still owns.
  CIMProperty last(std::move(*reference));
  reference.reset();
  return last;
}

// Appends to `out` and leaves what is already there. The ends are looked up under the host and
// namespace of the request, while the class name of the request goes onto the associations.
void AbstractAssociationProviderPlugin::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out,
                                                           bool) {
  try {
    CIMObjectPath antecedentPath(path.getHostName(), path.getNameSpace(), getAntecedent(), {});
    CIMObjectPath dependentPath(path.getHostName(), path.getNameSpace(), getDependent(), {});
    std::vector<CIMInstance> antecedents;
    std::vector<CIMInstance> dependents;
    // Without a facade neither end can be reached: both are empty.
    if (FrameworkFacade* facade = FrameworkFacade::getInstance()) {
      facade->enumerateInstances(antecedentPath, antecedents);
      facade->enumerateInstances(dependentPath, dependents);
    }
    // Built without key bindings and shared by all associations of this call.
    const CIMObjectPath associationPath(path.getHostName(), path.getNameSpace(), path.getClassName(), {});
    std::vector<EndPair> pairs;
    // MatchInstances may look at the paths of the ends, so this comes before the take calls below
    // start removing them.
    pairEnds(antecedents, dependents, pairs);
    // Each end's reference is made once, however many pairs it is in, and
    // handed to the last of them rather than copied.
    EndReferences antecedentReferences(getAntecedentPropertyName(), antecedents, pairs, &EndPair::antecedent);
    EndReferences dependentReferences(getDependentPropertyName(), dependents, pairs, &EndPair::dependent);
    out.reserve(out.size() + pairs.size());
    for (EndPair& pair : pairs) {
      CIMInstance association;
      association.setPath(associationPath);
      // Two references plus the extras: a pair with three further properties reserves room for
      // five.
      association.reserveProperties(static_cast<uint32_t>(2 + pair.extraProperties.size()));
      association.addProperty(antecedentReferences.take(*this, pair.antecedent));
      association.addProperty(dependentReferences.take(*this, pair.dependent));
      // The extras are moved out, so a pair is spent once its association has been built.
      for (CIMProperty& property : pair.extraProperties) association.addProperty(std::move(property));
      out.push_back(std::move(association));
    }
  } catch (const CIMException& e) {
    logAndRethrow(e);
  }
}

// Asks MatchInstances about each combination, so 3 antecedents and 4 dependents cost up to 12
// calls. The end lists must keep their order and size, because a pair records positions and not
// instances.
void AbstractAssociationProviderPlugin::pairEnds(std::vector<CIMInstance>& antecedents,
                                                 std::vector<CIMInstance>& dependents, std::vector<EndPair>& pairs) {
  for (size_t a = 0; a < antecedents.size(); ++a) {
    for (size_t d = 0; d < dependents.size(); ++d) {
      // A fresh list for each combination, so that properties appended for a rejected pair do not
      // leak into the next one.
      std::vector<CIMProperty> extra;
      if (!MatchInstances(antecedents[a], dependents[d], extra)) continue;
      pairs.push_back(EndPair{a, d, std::move(extra)});
      // Leaves just the inner loop: the next antecedent starts again at the first dependent, so
      // one dependent can still serve several antecedents.
      if (m_firstMatchOnly) break;
    }
  }
}

// Indexes the dependents by key and looks each antecedent up, so 3 antecedents and 4 dependents
// need 7 key reads instead of 12 comparisons. If the dependents have keys A, B, A, the index holds
// A: 0, 2 and B: 1. An antecedent 0 with key A then gives the pairs (0, 0) and (0, 2), or just (0,
// 0) under m_firstMatchOnly.
void AbstractAssociationProviderPlugin::pairByKeys(size_t antecedentCount, size_t dependentCount,
                                                   const EndKey& antecedentKey, const EndKey& dependentKey,
                                                   std::vector<EndPair>& pairs, const PairProperties& extra) const {
  // The dependents' positions by key, each list in answer order.
  std::unordered_map<std::string, std::vector<size_t>> byKey;
  for (size_t d = 0; d < dependentCount; ++d) {
    // A dependent without a key stays out of the index, so two ends that both lack a key are not
    // paired with each other.
    if (std::optional<std::string> key = dependentKey(d)) byKey[std::move(*key)].push_back(d);
  }
  for (size_t a = 0; a < antecedentCount; ++a) {
    const std::optional<std::string> key = antecedentKey(a);
    if (!key) continue;
    const auto partners = byKey.find(*key);
    if (partners == byKey.end()) continue;
    for (size_t d : partners->second) {
      // Calling an empty std::function would throw, so `extra` is tested first. It runs just for
      // pairs that are kept.
      pairs.push_back(EndPair{a, d, extra ? extra(a, d) : std::vector<CIMProperty>()});
      if (m_firstMatchOnly) break;
    }
  }
}

// Costs a full enumeration of the association class. No match leaves `out` empty and raises no
// error.
void AbstractAssociationProviderPlugin::getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) {
  try {
    std::vector<CIMInstance> all;
    enumerateInstances(path, all, true);
    std::vector<CIMInstance> kept;
    for (const CIMInstance& instance : all) {
      if (instance.getPath() == path) kept.push_back(instance);
    }
    // Replaces the caller's list, and does so last, so a CIMException during the enumeration
    // leaves `out` as it was.
    out = kept;
  } catch (const CIMException& e) {
    logAndRethrow(e);
  }
}

// Appends the paths to `out`, unlike getCIMInstance, which replaces the list.
void AbstractAssociationProviderPlugin::enumerateInstanceNames(CIMObjectPath& path,
                                                               std::vector<CIMObjectPath>& out) {
  try {
    std::vector<CIMInstance> all;
    enumerateInstances(path, all, false);
    for (const CIMInstance& instance : all) out.push_back(instance.getPath());
  } catch (const CIMException& e) {
    logAndRethrow(e);
  }
}

std::vector<CIMInstance> AbstractAssociationProviderPlugin::associationHelper(CIMObjectPath& path,
                                                                              const std::string& assocClass,
                                                                              std::string&, const std::string& role,
                                                                              std::string& resultRole) {
  try {
    // The association class is enumerated in the host and namespace of the source object.
    CIMObjectPath classPath(path.getHostName(), path.getNameSpace(), assocClass, {});
    std::vector<CIMInstance> all;
    enumerateInstances(classPath, all, false);
    std::vector<CIMInstance> kept;
    if (all.empty()) {
      KyvLogMsg(KYV_LOG_DEBUG, "No instances for the association class : %s", assocClass.c_str());
      return kept;
    }
    const std::string lowerRole = toLower(role);
    const std::string lowerResultRole = toLower(resultRole);
    // Take a source X and an association whose Antecedent is X and whose Dependent is Y. With role
    // "antecedent" and result role "dependent" all three counters end at 1 and it is kept; with
    // role "dependent" roleHits stays 0 and it is dropped.
    for (const CIMInstance& instance : all) {
      int matches = 0;
      int roleHits = 0;
      int resultRoleHits = 0;
      for (const CIMProperty& property : instance.properties()) {
        CIMObjectPath reference;
        if (!firstReference(property, reference)) continue;
        const std::string lowerName = toLower(property.getName());
        // The role is tested on a property that points at the source and the result role on one
        // that points elsewhere, so a single property cannot satisfy both.
        if (reference == path) {
          ++matches;
          if (!role.empty() && lowerName == lowerRole) ++roleHits;
        } else if (!resultRole.empty() && lowerName == lowerResultRole) {
          ++resultRoleHits;
        }
      }
      // An association linking the source to itself counts two matches and is dropped here, as is
      // one that does not mention the source.
      if (matches != 1) continue;
      if (!role.empty() && roleHits != 1) continue;
      if (!resultRole.empty() && resultRoleHits != 1) continue;
      kept.push_back(instance);
    }
    return kept;
  } catch (const CIMException& e) {
    logAndRethrow(e);
  }
}

// The result class of this operation is the association class itself, so it is passed as
// `assocClass`. The answer replaces `out`.
void AbstractAssociationProviderPlugin::references(CIMObjectPath& path, const std::string& resultClass,
                                                   std::vector<CIMInstance>& out, const std::string& role) {
  try {
    // The helper takes these by non-const reference, so they must be named variables. The empty
    // result role switches that filter off.
    std::string noResultClass;
    std::string noResultRole;
    out = associationHelper(path, resultClass, noResultClass, role, noResultRole);
  } catch (const CIMException& e) {
    logAndRethrow(e);
  }
}

void AbstractAssociationProviderPlugin::referencesNames(CIMObjectPath& path, const std::string& resultClass,
                                                        const std::string& role, std::vector<CIMObjectPath>& out) {
  try {
    std::vector<CIMInstance> found;
    references(path, resultClass, found, role);
    for (const CIMInstance& instance : found) out.push_back(instance.getPath());
  } catch (const CIMException& e) {
    logAndRethrow(e);
  }
}

// Finds the associations of the source, collects the paths at their other ends and fetches each
// object through the facade. The property list is ignored, so whole instances are returned, and
// `out` is replaced at the end.
void AbstractAssociationProviderPlugin::associators(CIMObjectPath& path, std::string& assocClass,
                                                    std::vector<CIMInstance>& out, std::string& role,
                                                    std::string& resultRole, std::string& resultClass,
                                                    const char**) {
  try {
    std::vector<CIMInstance> associations = associationHelper(path, assocClass, resultClass, role, resultRole);
    // The far ends, duplicates kept. The source's own reference is left out;
    // CIM class names compare without regard to case, so it is recognised
    // however the client wrote the class.
    std::vector<CIMObjectPath> farEnds;
    for (const CIMInstance& association : associations) {
      for (const CIMProperty& property : association.properties()) {
        CIMObjectPath reference;
        if (!firstReference(property, reference)) continue;
        if (reference == path) continue;
        farEnds.push_back(reference);
      }
    }
    std::vector<CIMInstance> result;
    FrameworkFacade* facade = FrameworkFacade::getInstance();
    for (CIMObjectPath& farEnd : farEnds) {
      std::vector<CIMInstance> found;
      // Without a facade nothing is found, so each far end is logged and skipped and the answer is
      // empty rather than an error.
      if (facade != nullptr) facade->getCIMInstance(farEnd, found);
      if (found.empty()) {
        KyvLogMsg(KYV_LOG_ERROR, "%s :: Failed to retrieve instance for object path %s.", "associators",
                  farEnd.toString().c_str());
        continue;
      }
      result.push_back(found.front());
    }
    out = result;
  } catch (const CIMException& e) {
    logAndRethrow(e);
  }
}

// Fetches the full instances first, so a far end that cannot be retrieved is missing from the
// names too. `out` is appended to, and left alone when nothing is found.
void AbstractAssociationProviderPlugin::associatorNames(CIMObjectPath& path, std::string& assocClass,
                                                        std::vector<CIMObjectPath>& out, std::string& role,
                                                        std::string& resultRole, std::string& resultClass) {
  try {
    std::vector<CIMInstance> found;
    associators(path, assocClass, found, role, resultRole, resultClass, nullptr);
    if (found.empty()) {
      KyvLogMsg(KYV_LOG_DEBUG, "No instances of association class %s", assocClass.c_str());
      return;
    }
    for (const CIMInstance& instance : found) out.push_back(instance.getPath());
  } catch (const CIMException& e) {
    logAndRethrow(e);
  }
}

// If the piece taken from the result class is "Disk" and the other end is "ABC_DiskDrive", the
// result class becomes "abc_diskdrive".
bool AbstractAssociationProviderPlugin::getResultantClass(const std::string& sourceClass, std::string& resultClass) {
  std::string otherEnd;
  if (CommonFunctions::sameName(sourceClass, getDependent())) {
    otherEnd = getAntecedent();
  } else if (CommonFunctions::sameName(sourceClass, getAntecedent())) {
    otherEnd = getDependent();
  } else {
    // The source is neither end, so the result class stays as the caller gave it.
    return true;
  }
  const std::string needle = toLower(CommonFunctions::getStringAt(resultClass, 2));
  const std::string lowerEnd = toLower(otherEnd);
  // A substring test, so the piece may sit anywhere in the class name; without a hit the result
  // class is unchanged.
  if (lowerEnd.find(needle) != std::string::npos) resultClass = lowerEnd;
  return true;
}

CIM_FWF_NAMESPACE_END
