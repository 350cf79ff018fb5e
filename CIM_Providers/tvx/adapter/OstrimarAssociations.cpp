// The tiering provider's association road: a request reaches the provider of
// an association class only when that class relates to the source object's
// class (by name, or for standard "CIM_" ends through the object manager's
// class hierarchy); references without a registered class look for one
// among the registered classes. Associators compare the ends by name only.
#include <stdexcept>
#include <string>
#include <vector>

#include "CIM_Providers/adapter/AssociationSource.h"
#include "CIM_Providers/adapter/CMPIAdapter.h"
#include "CIM_Providers/adapter/ClassPathQuestions.h"
#include "CIM_Providers/adapter/RequestFacade.h"
#include "CIM_Providers/framework/AbstractAssociationProviderPlugin.h"
#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/values/CIMException.h"

CIM_ADAPTER_NAMESPACE_BEGIN

using fwf::AbstractAssociationProviderPlugin;
using fwf::CIMException;
using fwf::FrameworkFacade;

namespace {

// Filters may arrive null, and neither a std::string nor a %s argument may be built from a null
// pointer.
const char* shown(const char* text) { return text == nullptr ? "" : text; }

// The ends of the association class registered under `className`; false
// when it has no association provider or an end is empty.
bool associationEnds(FrameworkFacade& facade, const std::string& className, std::string& antecedent,
                     std::string& dependent) {
  // dynamic_cast gives null both for a null plugin and for a provider of another kind, so an
  // unregistered name and a class without association support fail alike.
  auto* association = dynamic_cast<AbstractAssociationProviderPlugin*>(facade.getPlugIn(className));
  if (association == nullptr) return false;
  antecedent = association->getAntecedent();
  dependent = association->getDependent();
  return !antecedent.empty() && !dependent.empty();
}

// Whether the object manager derives the source's class from either end
// (both questions share one status, the second overwriting the first).
bool derivesFromAnEnd(const CMPIBroker* broker, const CIMObjectPath& source, const std::string& antecedent,
                      const std::string& dependent) {
  CIMObjectPath question = classOnlyPath("", source.getNameSpace(), source.getClassName());
  CMPIObjectPath* made = CMPIHelper::FrameworkObjectPathToCMPIObjectPath(question, broker);
  if (made == nullptr) return false;
  CMPIStatus status{CMPI_RC_OK, nullptr};
  const bool antecedentRelated = classPathIsA(broker, made, antecedent, &status);
  const bool dependentRelated = classPathIsA(broker, made, dependent, &status);
  // Both questions use this path, so it is released after the second; when the conversion failed
  // there is nothing to release.
  CMRelease(made);
  return status.rc == CMPI_RC_OK && (antecedentRelated || dependentRelated);
}

// Compares names without asking the object manager, so callers try it before derivesFromAnEnd.
bool isAnEnd(const std::string& sourceClass, const std::string& antecedent, const std::string& dependent) {
  return fwf::CommonFunctions::sameName(sourceClass, antecedent) ||
         fwf::CommonFunctions::sameName(sourceClass, dependent);
}

// The relation test: the source's class is an end by name, or for an end
// that is a standard "CIM_" class, derives from an end.
bool relates(const CMPIBroker* broker, const CIMObjectPath& source, const std::string& antecedent,
             const std::string& dependent) {
  if (isAnEnd(source.getClassName(), antecedent, dependent)) return true;
  // One end with "CIM_" in its name is enough to ask about both: CIM_System paired with a vendor
  // class goes to the object manager, two vendor classes do not.
  if (!containsText(antecedent, "CIM_") && !containsText(dependent, "CIM_")) return false;
  return derivesFromAnEnd(broker, source, antecedent, dependent);
}

// Whether the object manager says `path`'s class is `type` or below it.
bool pathIsA(const CMPIBroker* broker, CIMObjectPath path, const std::string& type) {
  CMPIObjectPath* made = CMPIHelper::FrameworkObjectPathToCMPIObjectPath(path, broker);
  // A path that cannot be converted and a failed question both count as no, so callers drop such a
  // class or object instead of reporting an error.
  if (made == nullptr) return false;
  CMPIStatus status{CMPI_RC_OK, nullptr};
  const bool isA = classPathIsA(broker, made, type, &status);
  CMRelease(made);
  return status.rc == CMPI_RC_OK && isA;
}

// Runs one association operation under its failure handling: a framework
// error becomes the status (with the exit trace), anything else code 1.
template <typename Body>
void associationOperation(const char* exitTrace, const CMPIBroker* broker, CMPIStatus* status, Body body) {
  // An exception from the body stops here. It skips the exit trace at the end of the body, so the
  // framework-error branch writes that trace; others, such as std::invalid_argument, end in the
  // catch-all without one.
  try {
    body();
  } catch (const CIMException& e) {
    setRequestStatus(status, broker, e);
    KyvTrace(exitTrace);
  } catch (...) {
    setRequestStatus(status, broker, CMPI_RC_ERR_FAILED, "Failed : Unknown Error");
  }
}

}  // namespace

// Works in two ways and appends to out. Without an association class it gathers the registered
// classes that have the source's class, or one it derives from, at an end. With one it gathers the
// registered classes below that class and does not look at the source's class, so the relation is
// still untested.
void CMPIHelper::GetAssociationClasses(CIMObjectPath& source, const char* assocClass, const CMPIBroker* broker,
                                       std::vector<std::string>& out) {
  KyvLogMsg(KYV_LOG_DEBUG, "Entering CMPIHelper::GetAssociationClasses()");
  FrameworkFacade* facade = FrameworkFacade::getInstance();
  if (facade == nullptr) return;
  std::vector<std::string> keys;
  facade->getAllPluginNames(keys, source.getNameSpace());
  const std::string sourceClass = source.getClassName();
  if (assocClass == nullptr || *assocClass == '\0') {
    for (const std::string& key : keys) {
      std::string antecedent;
      std::string dependent;
      facade->getAntecedentAndDependentNames(key, antecedent, dependent);
      if (antecedent.empty() || dependent.empty()) continue;
      // The name match comes first and then moves on, so a key is not added a second time through
      // the hierarchy and costs no up-call.
      if (isAnEnd(sourceClass, antecedent, dependent)) {
        out.push_back(key);
        KyvLogMsg(KYV_LOG_DEBUG, "[STRING EQUAL] %s is related in %s", sourceClass.c_str(), key.c_str());
        continue;
      }
      // Follows the same order as relates; a change to the rule has to be made in both places.
      if (!containsText(antecedent, "CIM_") && !containsText(dependent, "CIM_")) continue;
      KyvLogMsg(KYV_LOG_INFO, "[CIMPAT:GetAssociationClasses] CMClassPathIsA");
      if (derivesFromAnEnd(broker, source, antecedent, dependent)) {
        out.push_back(key);
        KyvLogMsg(KYV_LOG_DEBUG, "[IsRelated] %s is related in %s", sourceClass.c_str(), key.c_str());
      }
    }
    return;
  }
  const std::string requested = CMPIAdapter::ToLower(assocClass);
  for (const std::string& key : keys) {
    // A class counts as being of its own kind, so without this the requested class could be listed
    // as its own child.
    if (key == requested) continue;
    if (!pathIsA(broker, classOnlyPath("", source.getNameSpace(), key), assocClass)) continue;
    out.push_back(key);
    KyvLogMsg(KYV_LOG_DEBUG, "%s is a child of %s", key.c_str(), requested.c_str());
  }
}

// A registered association class is asked directly; otherwise each candidate from
// GetAssociationClasses is taken in turn, and its instances are returned before the next one
// starts.
void CMPIAdapter::References(CMPIAssociationMI*, const CMPIContext*, const CMPIResult* result,
                             const CMPIObjectPath* path, const char* assocClass, const char* role,
                             const char** properties, const CMPIBroker* broker, CMPIStatus* status) {
  KyvTrace("Entering CMPIAdapter::References");
  associationOperation("Exiting CMPIAdapter::References", broker, status, [&] {
    CIMObjectPath source;
    CMPIHelper::CMPIObjectPathToFrameworkObjectPath(path, true, source);
    const std::string sourceClass = source.getClassName();
    FrameworkFacade& facade = requestFacade();
    AssociationSource checked(facade, source);
    const std::string named = shown(assocClass);
    const std::string roleText = shown(role);
    std::string antecedent;
    std::string dependent;
    if (facade.getPlugIn(named) != nullptr) {
      KyvLogMsg(KYV_LOG_INFO, "CMPIAdapter::References: From:%s To:%s ", sourceClass.c_str(), named.c_str());
      if (associationEnds(facade, named, antecedent, dependent) && relates(broker, source, antecedent, dependent)) {
        std::vector<CIMInstance> instances;
        // A source that names no instance skips the provider, but ReturnInstances still runs, with
        // an empty list.
        if (checked.namesAnInstance()) facade.references(source, named, roleText, instances);
        ReturnInstances(broker, result, properties, instances, status);
      }
    } else {
      std::vector<std::string> candidates;
      // Gets the raw pointer, not the copy in named; null and empty text both mean any association
      // class there.
      CMPIHelper::GetAssociationClasses(source, assocClass, broker, candidates);
      for (const std::string& key : candidates) {
        KyvLogMsg(KYV_LOG_INFO, "CMPIAdapter::References: From:%s To:%s ", sourceClass.c_str(), key.c_str());
        // Here the source's class must be an end by name, so a candidate that
        // GetAssociationClasses found through the class hierarchy gives no result, whereas a class
        // named in the request also passes by derivation.
        if (!associationEnds(facade, key, antecedent, dependent) || !isAnEnd(sourceClass, antecedent, dependent)) {
          continue;
        }
        std::vector<CIMInstance> instances;
        if (checked.namesAnInstance()) facade.references(source, key, roleText, instances);
        ReturnInstances(broker, result, properties, instances, status);
      }
    }
    KyvTrace("Exiting CMPIAdapter::References");
  });
}

// Takes the same two roads as References, but a candidate only needs both ends filled in: one
// found through the class hierarchy is asked as well.
void CMPIAdapter::ReferenceNames(CMPIAssociationMI*, const CMPIContext*, const CMPIResult* result,
                                 const CMPIObjectPath* path, const char* assocClass, const char* role,
                                 const CMPIBroker* broker, CMPIStatus* status) {
  KyvTrace("Entering CMPIAdapter::ReferenceNames");
  associationOperation("Exiting CMPIAdapter::ReferenceNames", broker, status, [&] {
    CIMObjectPath source;
    CMPIHelper::CMPIObjectPathToFrameworkObjectPath(path, true, source);
    const std::string sourceClass = source.getClassName();
    const std::string named = shown(assocClass);
    const std::string roleText = shown(role);
    KyvLogMsg(KYV_LOG_INFO, "[CIMPAT] ref class name = %s", sourceClass.c_str());
    KyvLogMsg(KYV_LOG_INFO, "[CIMPAT] AssocClass = %s, assocclass = %s", shown(assocClass), named.c_str());
    KyvLogMsg(KYV_LOG_INFO, "[CIMPAT] role = %s", roleText.c_str());
    FrameworkFacade& facade = requestFacade();
    AssociationSource checked(facade, source);
    std::string antecedent;
    std::string dependent;
    std::vector<CIMObjectPath> paths;
    if (facade.getPlugIn(named) != nullptr) {
      KyvLogMsg(KYV_LOG_INFO, "[CIMPAT] CMPIAdapter::ReferenceNames: (2) From:%s To:%s ", sourceClass.c_str(),
                named.c_str());
      if (associationEnds(facade, named, antecedent, dependent) && relates(broker, source, antecedent, dependent)) {
        if (checked.namesAnInstance()) facade.referencesNames(source, named, roleText, paths);
        ReturnObjectPaths(broker, result, paths, status);
      }
    } else {
      KyvLogMsg(KYV_LOG_INFO, "[CIMPAT] Plugin not found !!, AssocClass = %s", named.c_str());
      std::vector<std::string> candidates;
      CMPIHelper::GetAssociationClasses(source, assocClass, broker, candidates);
      for (const std::string& key : candidates) {
        KyvLogMsg(KYV_LOG_INFO, "[CIMPAT] CMPIAdapter::ReferenceNames (1) From:%s To:%s ", sourceClass.c_str(),
                  key.c_str());
        // A candidate without an association provider has no references.
        if (!associationEnds(facade, key, antecedent, dependent)) continue;
        // The list is shared by the candidates, so without this the paths of earlier ones would be
        // returned again.
        paths.clear();
        if (checked.namesAnInstance()) facade.referencesNames(source, key, roleText, paths);
        ReturnObjectPaths(broker, result, paths, status);
      }
    }
    KyvTrace("Exiting CMPIAdapter::ReferenceNames");
  });
}

// Serves both associator operations in one sequence: find the source's end of the association,
// take the other end as the far class, test that class against the requested result class, ask the
// provider, then filter what it gave. The early returns leave status as it came and return no
// objects.
void CMPIAdapter::GetAssociationObjects(int outputType, CMPIAssociationMI*, const CMPIContext*,
                                        const CMPIResult* result, const CMPIObjectPath* path, const char* assocClass,
                                        const char* resultClass, const char* role, const char* resultRole,
                                        const char** properties, const CMPIBroker* broker, CMPIStatus* status) {
  const bool names = outputType == CIM_OUTPUT_PATHS;
  const char* operation = names ? "AssociatorNames" : "Associators";
  // Held in a named string because the operation gets only the pointer from c_str(), which must
  // stay valid until the call ends.
  const std::string exitTrace = std::string("Exiting CMPIAdapter::") + operation;
  KyvTrace((std::string("Entering CMPIAdapter::") + operation).c_str());
  associationOperation(exitTrace.c_str(), broker, status, [&] {
    CIMObjectPath source;
    CMPIHelper::CMPIObjectPathToFrameworkObjectPath(path, true, source);
    const std::string sourceClass = source.getClassName();
    if (!names) {
      KyvLogMsg(KYV_LOG_DEBUG, " Association class = %s, Result class = %s, Role =%s, Result role = %s",
                shown(assocClass), shown(resultClass), shown(role), shown(resultRole));
    } else if (sourceClass.empty()) {
      // Only the names form turns a source without a class into an error; the instance form goes
      // on to the tests below.
      KyvLogMsg(KYV_LOG_ERROR, "Failed to convert CMPI ObjectPath to CIM ObjectPath");
      throw CIMException(fwf::CIM_ERR_ADAPTER_FAILURE,
                         std::string("Failed to convert CMPI ObjectPath to CIM ObjectPath"));
    }
    KyvLogMsg(KYV_LOG_INFO, names ? "CMPIAdapter::AssociatorNames: From:%s To:%s Tru:%s"
                                  : "CMPIAdapter::Associators: From:%s To:%s Tru:%s",
              sourceClass.c_str(), shown(resultClass), shown(assocClass));
    FrameworkFacade& facade = requestFacade();
    // The association class is required on this road.
    if (assocClass == nullptr) throw std::invalid_argument("no association class");
    // A null class has already left through the catch-all with CMPI_RC_ERR_FAILED; empty text
    // comes through and is left to the plugin lookup.
    std::string named = assocClass;
    if (facade.getPlugIn(named) == nullptr) {
      KyvLogMsg(KYV_LOG_ERROR, "Failed to get plugin for association class");
      KyvTrace(exitTrace.c_str());
      return;
    }
    std::string antecedent;
    std::string dependent;
    std::string otherEnd;
    if (associationEnds(facade, named, antecedent, dependent)) {
      // The antecedent is tried first: when both ends are the source's class, the far end is the
      // dependent, which is that same class again.
      if (fwf::CommonFunctions::sameName(sourceClass, antecedent)) {
        otherEnd = dependent;
      } else if (fwf::CommonFunctions::sameName(sourceClass, dependent)) {
        otherEnd = antecedent;
      }
    }
    // Still empty when the class has no association provider, lacks an end, or has neither end
    // equal to the source's class.
    if (otherEnd.empty()) {
      KyvLogMsg(KYV_LOG_ERROR, "Unrelated Association class %s for %s", named.c_str(), sourceClass.c_str());
      return;
    }
    CIMObjectPath farEnd = classOnlyPath(source.getHostName(), source.getNameSpace(), otherEnd);
    // Needed only to ask whether the far class fits the result class, so it is released in both
    // branches below, and before the early return.
    CMPIObjectPath* farEndPath = CMPIHelper::FrameworkObjectPathToCMPIObjectPath(farEnd, broker);
    if (farEndPath == nullptr) {
      KyvLogMsg(KYV_LOG_ERROR, "Failed to convert CIM ObjectPath to CMPI ObjectPath");
      throw CIMException(fwf::CIM_ERR_ADAPTER_FAILURE,
                         std::string("Failed to convert CIM ObjectPath to CMPI ObjectPath"));
    }
    std::string target = shown(resultClass);
    if (!target.empty()) {
      CMPIStatus isAStatus{CMPI_RC_OK, nullptr};
      // The far class must be the requested class or one below it: a request for
      // CIM_ManagedElement fits a far end derived from it. A failed question counts as no match.
      const bool matches = classPathIsA(broker, farEndPath, target, &isAStatus) && isAStatus.rc == CMPI_RC_OK;
      CMRelease(farEndPath);
      if (!matches) return;
      // From here the filter is the far end's own class, in lower case, not the broader class that
      // was asked for; the provider and the check on its results both get this name.
      target = ToLower(otherEnd);
    } else {
      CMRelease(farEndPath);
    }
    std::string roleText = shown(role);
    std::string resultRoleText = shown(resultRole);
    // Evaluated once for both forms; false means the provider is not asked and an empty list is
    // returned.
    const bool sourceNamed = AssociationSource(facade, source).namesAnInstance();
    if (names) {
      std::vector<CIMObjectPath> found;
      if (sourceNamed) facade.associatorsNames(source, named, found, roleText, resultRoleText, target);
      std::vector<CIMObjectPath> kept;
      for (CIMObjectPath& p : found) {
        // Without a result class everything is kept. With one, an object whose path has no class
        // name is dropped before the object manager is asked, since || and && stop early; the
        // others cost a question each.
        if (target.empty() || (!p.getClassName().empty() && pathIsA(broker, p, target))) kept.push_back(p);
      }
      ReturnObjectPaths(broker, result, kept, status);
    } else {
      std::vector<CIMInstance> found;
      if (sourceNamed) facade.associators(source, named, found, roleText, resultRoleText, target, properties);
      std::vector<CIMInstance> kept;
      for (CIMInstance& instance : found) {
        // The class to test comes from the instance's own path, so an instance whose path has no
        // class name is dropped when a result class was asked for.
        CIMObjectPath p = instance.getPath();
        if (target.empty() || (!p.getClassName().empty() && pathIsA(broker, p, target))) kept.push_back(instance);
      }
      ReturnInstances(broker, result, properties, kept, status);
    }
    KyvTrace(exitTrace.c_str());
  });
}

void CMPIAdapter::Associators(CMPIAssociationMI* mi, const CMPIContext* context, const CMPIResult* result,
                              const CMPIObjectPath* path, const char* assocClass, const char* resultClass,
                              const char* role, const char* resultRole, const char** properties,
                              const CMPIBroker* broker, CMPIStatus* status) {
  GetAssociationObjects(CIM_OUTPUT_INSTANCES, mi, context, result, path, assocClass, resultClass, role, resultRole,
                        properties, broker, status);
}

void CMPIAdapter::AssociatorNames(CMPIAssociationMI* mi, const CMPIContext* context, const CMPIResult* result,
                                  const CMPIObjectPath* path, const char* assocClass, const char* resultClass,
                                  const char* role, const char* resultRole, const CMPIBroker* broker,
                                  CMPIStatus* status) {
  // Paths carry no property list, so null is passed in its place.
  GetAssociationObjects(CIM_OUTPUT_PATHS, mi, context, result, path, assocClass, resultClass, role, resultRole,
                        nullptr, broker, status);
}

CIM_ADAPTER_NAMESPACE_END
