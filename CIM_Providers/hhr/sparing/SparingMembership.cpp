/*
 * Answers the requests on associations between a redundancy set and its chunk extents, computing
 * the pairs on each call. Enumerations turn the derived class's everyPair into associations, a get
 * checks one asked pair against membersOf and setOf, and associators goes from one end to the
 * other. The row given at construction supplies the class names, roles, direction and trace
 * wording, and is the only state kept here. The free functions at the top fetch end instances
 * through the facade for derived classes.
 */
#include "CIM_Providers/hhr/sparing/SparingMembership.h"

#include "CIM_Providers/framework/AssociationFilter.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/RequiredFacade.h"
#include "CIM_Providers/hhr/extents/ChunkKinds.h"
#include "CIM_Providers/hhr/extents/ExtentIds.h"
#include "CIM_Providers/hhr/extents/ExtentLookups.h"

HHR_NAMESPACE_BEGIN

namespace {

// The path of the request's reference binding of that name (the last one
// wins); false when there is none, it is not a reference or holds no path.
bool referenceOf(const CIMObjectPath& request, const std::string& name, CIMObjectPath& reference) {
  bool found = false;
  for (const CIMProperty& binding : request.getKeyBindings()) {
    if (!CommonFunctions::sameName(binding.getName(), name)) continue;
    // Reset for each binding of the name, so an unusable later one cancels an earlier good one.
    // The caller's reference may already have been written by then, so its content counts only
    // when the result is true.
    found = false;
    if (binding.getType() != PDT_REFERENCE) continue;
    const std::vector<CIMObjectPath> paths = binding.getObjectPathValue().m_data;
    if (paths.empty()) continue;
    reference = paths.front();
    found = true;
  }
  return found;
}

}  // namespace

// Leaves the extent as it was when nothing is found, so callers must test the result first.
bool fetchedExtent(CIMObjectPath& path, CIMInstance& extent) {
  std::vector<CIMInstance> found;
  requiredFacade().getCIMInstance(path, found);
  if (found.empty()) return false;
  extent = found.front();
  return true;
}

// The path is taken by value, so a temporary can be passed and the caller's own path stays
// unchanged.
void appendFetched(CIMObjectPath path, std::vector<CIMInstance>& out) {
  std::vector<CIMInstance> found;
  requiredFacade().getCIMInstance(path, found);
  if (!found.empty()) out.push_back(found.front());
}

void dependentPathCorrupted() {
  KyvLogMsg(KYV_LOG_DEBUG, "Dependent ObjectPath Corrupted");
  throw CIMException(CIM_ERR_FAILED, "%s", "Mehtod call failed");
}

void SparingMembership::trace(bool entering, const char* operation) const {
  // Copied to a string so that the comparisons below are by text; comparing the char pointers
  // would compare addresses.
  const std::string name = operation;
  switch (m_row.trace) {
    case MembershipTrace::Associators:
      if (name != "associators") return;
      break;
    case MembershipTrace::AssociatorsAndNames:
      if (name != "associators" && name != "associatorNames") return;
      break;
    case MembershipTrace::EveryRequest:
      KyvLogMsg(KYV_LOG_DEBUG, "%s::%s %s", m_row.traceName, operation, entering ? "Enter" : "Exit");
      return;
  }
  // Reached by the two associator settings only; EveryRequest has written its own wording and
  // returned.
  KyvLogMsg(KYV_LOG_DEBUG, "%s %s::%s", entering ? "Entering" : "Exiting", m_row.traceName, operation);
}

CIMObjectPath SparingMembership::setPath(const CIMObjectPath& request, const std::string& instanceId) const {
  CIMObjectPath set = extentPath(request, m_row.setClass);
  // Replaces the whole key list, so the set path ends up with this single key.
  set.setKeyBindings({stringProperty("InstanceID", instanceId, true)});
  return set;
}

CIMObjectPath SparingMembership::memberPath(const CIMInstance& chunk) const {
  CIMObjectPath member = chunk.getPath();
  // Only the class name changes. The keys stay as the chunk routine gave them, which lets
  // pairOfReferences compare this path with one sent by a client.
  member.setClassName(m_row.memberClass);
  return member;
}

void SparingMembership::groupedChunksOf(const CIMObjectPath& request, const std::string& poolId,
                                        const char* viewClass, std::vector<CIMInstance>& out) const {
  // An empty or malformed id would reach the routine as logical drive 0 of
  // controller 0.
  if (!rebuiltId(poolId, 2)) return;
  CIMObjectPath query(request.getHostName(), request.getNameSpace(), viewClass,
                      {stringProperty("SPInstanceID", poolId, true)});
  std::vector<CIMInstance> chunks;
  CommonFunctions::GetVDChunks(query, kGroupedChunks, chunks);
  for (CIMInstance& chunk : chunks) {
    // The returned instance must carry the member class in its path too, because associatorNames
    // answers with nothing but that path.
    CIMObjectPath member = memberPath(chunk);
    chunk.setPath(member);
    out.push_back(chunk);
  }
}

CIMInstance SparingMembership::associationOf(const CIMObjectPath& request, const Pair& pair) {
  CIMInstance association(m_row.className);
  association.setPath(extentPath(request, m_row.className));
  // Start from an empty property list, so that the association holds its two references and then
  // whatever addPairProperties adds.
  association.removeAllProperties();
  // With setIsAntecedent the set goes first and the chunk second; otherwise they swap. The two
  // property name getters use the same flag, so roles and paths stay matched.
  const CIMObjectPath& antecedent = m_row.setIsAntecedent ? pair.set : pair.member;
  const CIMObjectPath& dependent = m_row.setIsAntecedent ? pair.member : pair.set;
  association.addProperty(referenceProperty(getAntecedentPropertyName(), antecedent));
  association.addProperty(referenceProperty(getDependentPropertyName(), dependent));
  addPairProperties(association);
  return association;
}

void SparingMembership::pairOfReferences(CIMObjectPath& path, std::vector<CIMInstance>& instances) {
  Pair asked;
  if (!referenceOf(path, m_row.setRole, asked.set) || !referenceOf(path, m_row.memberRole, asked.member)) return;
  // A pair exists only while the member is one of the set's members now.
  std::vector<CIMInstance> members;
  // An exception here means that the set cannot be resolved, which for a get is the same as no
  // such pair. In associators the same call is not guarded, and the exception goes on to the
  // caller.
  try {
    membersOf(asked.set, members);
  } catch (const CIMException&) {
    return;
  }
  for (const CIMInstance& member : members) {
    if (!(memberPath(member) == asked.member)) continue;
    // Being listed is not enough: the chunk must also lead back to the asked set, so that a get
    // agrees with the set the derived class assigns to it.
    if (!(setOf(path, member) == asked.set)) continue;
    // Built from the paths in the request, and the search stops, so a chunk listed twice still
    // gives one association.
    instances.push_back(associationOf(path, asked));
    return;
  }
}

void SparingMembership::formAssocInstancesAndObjPaths(CIMObjectPath& path, std::vector<CIMObjectPath>& names,
                                                      std::vector<CIMInstance>& instances, bool wantInstances,
                                                      bool isGet) {
  // A get is answered through instances alone, whatever wantInstances says, and names comes back
  // empty. An enumeration appends to one of the two lists.
  if (isGet) {
    names.clear();
    pairOfReferences(path, instances);
    return;
  }
  std::vector<Pair> pairs;
  everyPair(path, pairs);
  for (const Pair& pair : pairs) {
    CIMInstance association = associationOf(path, pair);
    if (wantInstances) {
      instances.push_back(association);
    } else {
      names.push_back(association.getPath());
    }
  }
}

void SparingMembership::getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) {
  trace(true, "getCIMInstance");
  std::vector<CIMObjectPath> scratch;
  formAssocInstancesAndObjPaths(path, scratch, out, true, true);
  trace(false, "getCIMInstance");
}

void SparingMembership::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  trace(true, "enumerateInstances");
  std::vector<CIMObjectPath> scratch;
  formAssocInstancesAndObjPaths(path, scratch, out, true, false);
  trace(false, "enumerateInstances");
}

void SparingMembership::enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) {
  trace(true, "enumerateInstanceNames");
  std::vector<CIMInstance> scratch;
  formAssocInstancesAndObjPaths(path, out, scratch, false, false);
  trace(false, "enumerateInstanceNames");
}

bool SparingMembership::passesFilters(const std::string& sourceClass, const std::string& role,
                                      const std::string& resultRole, const std::string& resultClass) const {
  return reachesFarEnd({m_row.setClass, m_row.setRole}, {m_row.memberClass, m_row.memberRole}, sourceClass,
                       {role, resultRole, resultClass});
}

void SparingMembership::associators(CIMObjectPath& path, std::string&, std::vector<CIMInstance>& out,
                                    std::string& role, std::string& resultRole, std::string& resultClass,
                                    const char**) {
  trace(true, "associators");
  const std::string sourceClass = path.getClassName();
  // A request refused by the filters ends without an exit line, as does one for which setsOfMember
  // returns false.
  if (!passesFilters(sourceClass, role, resultRole, resultClass)) return;
  if (CommonFunctions::sameName(sourceClass, m_row.setClass)) {
    membersOf(path, out);
  } else if (CommonFunctions::sameName(sourceClass, m_row.memberClass)) {
    if (!setsOfMember(path, out)) return;
  }
  trace(false, "associators");
}

// Runs the full associators request and keeps only the paths, so both answers select the same
// objects. The trace lines nest: with AssociatorsAndNames or EveryRequest the associators lines
// appear between these two, and with Associators they appear alone. This exit line is written even
// when the inner call ended early, unless an exception leaves first.
void SparingMembership::associatorNames(CIMObjectPath& path, std::string& assocClass,
                                        std::vector<CIMObjectPath>& out, std::string& role, std::string& resultRole,
                                        std::string& resultClass) {
  trace(true, "associatorNames");
  std::vector<CIMInstance> found;
  associators(path, assocClass, found, role, resultRole, resultClass, nullptr);
  for (const CIMInstance& instance : found) out.push_back(instance.getPath());
  trace(false, "associatorNames");
}

HHR_NAMESPACE_END
