// Associators and references: which association classes to ask, which end
// the source object is at, and which result class filters the answers. Class
// inheritance is always asked of the object manager.
#include <exception>

#include "CIM_Providers/adapter/AssociationSource.h"
#include "CIM_Providers/adapter/CMPIAdapter.h"
#include "CIM_Providers/adapter/ClassPathQuestions.h"
#include "CIM_Providers/framework/AbstractAssociationProviderPlugin.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/ElementNamespace.h"
#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/InteropNamespace.h"
#include "CIM_Providers/framework/PluginsManager.h"

// Answers the four CMPI association requests. Associators and AssociatorNames share one worker,
// References and ReferenceNames another, and the output type passed in decides between whole
// instances and bare paths. A worker converts the source path, settles on one named association
// class or a walk over registered ones, gathers what the facade finds into local lists and sends
// them in a single return call. Whether a class concerns the source is settled first by comparing
// names and, where a CIM_ name is involved, by asking the object manager about inheritance.
// Exceptions thrown on the way end in the worker, which turns them into the request's status.
CIM_ADAPTER_NAMESPACE_BEGIN

using fwf::AbstractAssociationProviderPlugin;
using fwf::AbstractProviderPlugin;
using fwf::CIMException;
using fwf::CommonFunctions;
using fwf::FrameworkFacade;
using fwf::PluginsManager;

namespace {

// Lets the two workers use the facade without a null check: a missing one becomes a CIMException,
// which their catch blocks write into the status. The helpers that only test classes check for
// null themselves and answer "not related" or leave their list as it is.
FrameworkFacade& facadeOrThrow(const char* routine) {
  FrameworkFacade* facade = FrameworkFacade::getInstance();
  if (facade == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "%s: Failed to create FrameworkFacade instance", routine);
    throw CIMException(fwf::CIM_ERR_ADAPTER_FAILURE, std::string("Failed to Create FrameworkFacade Instance"));
  }
  return *facade;
}

// An empty class name after the conversion is the sign that it failed, and the request ends there.
// The argument line is a printf format with one %s, which takes the routine's name, so a text
// passed here must keep exactly that placeholder.
void sourceOrThrow(const char* routine, const char* line, const CMPIObjectPath* cmpiPath, CIMObjectPath& request) {
  CMPIHelper::CMPIObjectPathToFrameworkObjectPath(cmpiPath, true, request);
  if (request.getClassName().empty()) {
    KyvLogMsg(KYV_LOG_ERROR, line, routine);
    throw CIMException(fwf::CIM_ERR_ADAPTER_FAILURE,
                       std::string("Failed to convert CMPI ObjectPath to CIM ObjectPath"));
  }
}

// The association classes that a request walks when it names no class with a
// plug-in of its own: without a name (null), every registered class that
// concerns the source; with a name, the registered classes that the object
// manager says are that class or below it, so a request that names a
// superclass (as some object managers pass it on) reaches them.
std::vector<std::string> walkedClasses(const char* routine, CIMObjectPath& request, const char* assocClass,
                                       const CMPIBroker* broker) {
  if (assocClass == nullptr || *assocClass == '\0') {
    KyvLogMsg(KYV_LOG_INFO, "%s: AssocClass is Empty, hence looking into all Association classes", routine);
  } else {
    KyvLogMsg(KYV_LOG_INFO, "%s: No plugin for %s, hence looking into the Association classes below it", routine,
              assocClass);
  }
  std::vector<std::string> classes;
  CMPIHelper::GetAssociationClasses(request, assocClass, broker, classes);
  KyvLogMsg(KYV_LOG_INFO, "%s: Found %d Association classes", routine, static_cast<int>(classes.size()));
  return classes;
}

}  // namespace

void CMPIAdapter::Associators(CMPIAssociationMI* mi, const CMPIContext* context, const CMPIResult* result,
                              const CMPIObjectPath* path, const char* assocClass, const char* resultClass,
                              const char* role, const char* resultRole, const char** properties,
                              const CMPIBroker* broker, CMPIStatus* status) {
  KyvTrace("Entering CMPIAdapter::Associators");
  GetAssociationObjects(CIM_OUTPUT_INSTANCES, mi, context, result, path, assocClass, resultClass, role, resultRole,
                        properties, broker, status);
  KyvTrace("Exiting CMPIAdapter::Associators");
}

void CMPIAdapter::AssociatorNames(CMPIAssociationMI* mi, const CMPIContext* context, const CMPIResult* result,
                                  const CMPIObjectPath* path, const char* assocClass, const char* resultClass,
                                  const char* role, const char* resultRole, const CMPIBroker* broker,
                                  CMPIStatus* status) {
  KyvTrace("Entering CMPIAdapter::AssociatorNames");
  // Paths carry no property values to select from, so no property list is handed on.
  GetAssociationObjects(CIM_OUTPUT_PATHS, mi, context, result, path, assocClass, resultClass, role, resultRole, nullptr,
                        broker, status);
  KyvTrace("Exiting CMPIAdapter::AssociatorNames");
}

void CMPIAdapter::References(CMPIAssociationMI* mi, const CMPIContext* context, const CMPIResult* result,
                             const CMPIObjectPath* path, const char* assocClass, const char* role,
                             const char** properties, const CMPIBroker* broker, CMPIStatus* status) {
  KyvTrace("Entering CMPIAdapter::References");
  GetReferenceObjects(CIM_OUTPUT_INSTANCES, mi, context, result, path, assocClass, role, properties, broker, status);
  KyvTrace("Exiting CMPIAdapter::References");
}

void CMPIAdapter::ReferenceNames(CMPIAssociationMI* mi, const CMPIContext* context, const CMPIResult* result,
                                 const CMPIObjectPath* path, const char* assocClass, const char* role,
                                 const CMPIBroker* broker, CMPIStatus* status) {
  KyvTrace("Entering CMPIAdapter::ReferenceNames");
  GetReferenceObjects(CIM_OUTPUT_PATHS, mi, context, result, path, assocClass, role, nullptr, broker, status);
  KyvTrace("Exiting CMPIAdapter::ReferenceNames");
}

// True when the object manager puts the path's class at or below className. The order matters: the
// more special class belongs in the path, the more general one in the name. False also covers a
// path that could not be made, so it means "not shown to be related". The status is local, so a
// failed question leaves the request's own status alone.
bool CMPIAdapter::isCIMClassesRelated(const CMPIBroker* broker, CIMObjectPath path, std::string className) {
  CMPIObjectPath* made = CMPIHelper::FrameworkObjectPathToCMPIObjectPath(path, broker);
  if (made == nullptr) return false;
  CMPIStatus status{CMPI_RC_OK, nullptr};
  const bool related = classPathIsA(broker, made, className, &status);
  // The CMPI path was made for this one question and belongs to this function, so it is released
  // once the answer is held.
  CMRelease(made);
  return related;
}

// Decides whether the far end of an association fits the client's result class, and narrows target
// to the class to filter by. With target "CIM_StorageVolume" and far end "QEL_StorageVolume", the
// question is whether the second is a kind of the first; on yes, target becomes
// "qel_storagevolume". On false, target may already have been swapped, so a caller must not go on
// using it.
bool CMPIAdapter::FindResultClass(const CMPIBroker* broker, CIMObjectPath source, std::string farEnd,
                                  std::string& target) {
  // Puts the QEL_ class on the side that goes into the path, as the question runs from special to
  // general. A target "QEL_StorageVolume" with a far end "CIM_StorageVolume" is turned round here,
  // and farEnd then holds the client's own class. As farEnd is a copy, the caller's value stays as
  // it was.
  if (containsText(target, "QEL_") && containsText(farEnd, "CIM_")) std::swap(target, farEnd);
  CIMObjectPath test = classOnlyPath(source.getHostName(), source.getNameSpace(), farEnd);
  bool related = isCIMClassesRelated(broker, test, target);
  // An association that joins the interop namespace to the provider's has
  // its far ends in the other one of the two, where the object manager holds
  // their classes: the elements in the provider's namespace, the profiles in
  // the interop one.
  for (const std::string& other : {fwf::elementNamespace(), fwf::interopNamespace()}) {
    // The first yes ends the search, and the source's own namespace is passed over because it was
    // asked before the loop.
    if (related) break;
    if (fwf::sameNamespace(source.getNameSpace(), other)) continue;
    test.setNameSpace(other);
    related = isCIMClassesRelated(broker, test, target);
  }
  if (!related) return false;
  // A general target gives way to the special class. After a swap this restores the name the
  // client asked for; without one it narrows the filter to the association's declared far end.
  if (containsText(target, "CIM_")) target = farEnd;
  target = ToLower(target);
  return true;
}

// Tells whether the source's class is at either end of the association class. A class without an
// association plug-in, or with an end left unnamed, counts as not associated, so callers pass over
// it.
bool CMPIAdapter::isAssociatedWithObjPath(const CMPIBroker* broker, CIMObjectPath source, std::string assocClass) {
  FrameworkFacade* facade = FrameworkFacade::getInstance();
  if (facade == nullptr) return false;
  auto* plugin = dynamic_cast<AbstractAssociationProviderPlugin*>(facade->getPlugIn(assocClass));
  if (plugin == nullptr) return false;
  const std::string dependent = plugin->getDependent();
  const std::string antecedent = plugin->getAntecedent();
  if (dependent.empty() || antecedent.empty()) return false;
  const std::string sourceClass = source.getClassName();
  if (CommonFunctions::sameName(sourceClass, antecedent) || CommonFunctions::sameName(sourceClass, dependent)) return true;
  // Inheritance is asked about when at least one end is a CIM_ class. With two QEL_ ends the name
  // comparison above is final, and the object manager is not called.
  if (!containsText(antecedent, "CIM_") && !containsText(dependent, "CIM_")) return false;
  // The question is about classes, so the source's keys and host are left out of the path.
  CIMObjectPath test = classOnlyPath("", source.getNameSpace(), sourceClass);
  const bool antecedentRelated = isCIMClassesRelated(broker, test, antecedent);
  const bool dependentRelated = isCIMClassesRelated(broker, test, dependent);
  return antecedentRelated || dependentRelated;
}

// Appends to out the registered association classes that fit, in the registry's order. A null
// assocClass selects by the source's class at either end; otherwise the name alone selects and the
// source contributes just its namespace. Without a facade or registry, out stays as it came.
void CMPIHelper::GetAssociationClasses(CIMObjectPath& source, const char* assocClass, const CMPIBroker* broker,
                                       std::vector<std::string>& out) {
  FrameworkFacade* facade = FrameworkFacade::getInstance();
  if (facade == nullptr) return;
  PluginsManager* registry = PluginsManager::getInstance();
  if (registry == nullptr) {
    KyvLogMsg(KYV_LOG_DEBUG, "%s: Unable to get PluginsManager instance", "GetAssociationClasses");
    return;
  }
  // A copy, so the loops below run over a fixed list even if the registry's own list changes
  // meanwhile.
  const std::vector<std::string> keys = registry->m_associationPlugins;
  const std::string sourceClass = source.getClassName();
  if (assocClass == nullptr) {
    for (const std::string& key : keys) {
      std::string antecedent;
      std::string dependent;
      facade->getAntecedentAndDependentNames(key, antecedent, dependent);
      // Without both end names the source cannot be placed, so the class is left out.
      if (antecedent.empty() || dependent.empty()) continue;
      if (CommonFunctions::sameName(sourceClass, antecedent) || CommonFunctions::sameName(sourceClass, dependent)) {
        out.push_back(key);
        continue;
      }
      // The same rule as in isAssociatedWithObjPath: without a CIM_ end, a failed name comparison
      // settles it. The two must stay in step, since the workers test walked classes with that
      // method again.
      if (!containsText(antecedent, "CIM_") && !containsText(dependent, "CIM_")) continue;
      CIMObjectPath test = classOnlyPath("", source.getNameSpace(), sourceClass);
      CMPIObjectPath* made = FrameworkObjectPathToCMPIObjectPath(test, broker);
      if (made == nullptr) continue;
      CMPIStatus status{CMPI_RC_OK, nullptr};
      const bool antecedentRelated = classPathIsA(broker, made, antecedent, &status);
      const bool dependentRelated = classPathIsA(broker, made, dependent, &status);
      if (status.rc == CMPI_RC_OK && (antecedentRelated || dependentRelated)) out.push_back(key);
    }
    return;
  }
  const std::string requested = assocClass;
  for (const std::string& key : keys) {
    // A QEL_ name is looked up directly, with no inheritance question, and gives at most one
    // class. The registry's keys are compared as they stand, so they have to be in lower case:
    // "QEL_SystemDevice" is found under "qel_systemdevice".
    if (containsText(requested, "QEL_")) {
      if (CommonFunctions::toLower(requested) == key) {
        out.push_back(key);
        return;
      }
      continue;
    }
    // Asked in the request's namespace: the registered classes of another
    // namespace (the interop one) are known there only.
    CIMObjectPath test = classOnlyPath("", source.getNameSpace(), key);
    CMPIObjectPath* made = FrameworkObjectPathToCMPIObjectPath(test, broker);
    if (made == nullptr) continue;
    CMPIStatus status{CMPI_RC_OK, nullptr};
    const bool related = classPathIsA(broker, made, requested, &status);
    // A question that failed leaves the class out, whatever the answer says. A request for
    // "CIM_Dependency" thus gathers the keys that the object manager confirms as that class or one
    // below it.
    if (status.rc == CMPI_RC_OK && related) out.push_back(key);
    CMRelease(made);
  }
}

// Serves Associators and AssociatorNames. The lambda collect handles one association class and
// adds to paths or instances, depending on the output type; answer sends what has been gathered,
// so it has to come after the last collect.
void CMPIAdapter::GetAssociationObjects(int outputType, CMPIAssociationMI*, const CMPIContext*,
                                        const CMPIResult* result, const CMPIObjectPath* path, const char* assocClass,
                                        const char* resultClass, const char* role, const char* resultRole,
                                        const char** properties, const CMPIBroker* broker, CMPIStatus* status) {
  const char* routine = "GetAssociationObjects";
  CIMObjectPath request;
  std::vector<CIMInstance> instances;
  std::vector<CIMObjectPath> paths;
  try {
    sourceOrThrow(routine, "%s: Failed to convert CMPI to CIM ObjectPath", path, request);
    const std::string sourceClass = request.getClassName();
    // From here on an empty text stands for an argument that was not given: an empty result class
    // switches off the end check and the filter in collect, and an empty association class leads
    // to the walk.
    std::string roleText = ReturnEmptyStringIfNotNull(role);
    std::string resultRoleText = ReturnEmptyStringIfNotNull(resultRole);
    std::string resultClassText = ReturnEmptyStringIfNotNull(resultClass);
    std::string assocClassText = ReturnEmptyStringIfNotNull(assocClass);
    KyvLogMsg(KYV_LOG_INFO, "%s: From:%s To:%s Tru:%s, assocRole = %s, ResultRole= %s", routine, sourceClass.c_str(),
              resultClassText.c_str(), assocClassText.c_str(), roleText.c_str(), resultRoleText.c_str());
    FrameworkFacade& facade = facadeOrThrow(routine);
    auto answer = [&] {
      if (outputType == CIM_OUTPUT_PATHS) ReturnObjectPaths(broker, result, paths, status);
      if (outputType == CIM_OUTPUT_INSTANCES) ReturnInstances(broker, result, properties, instances, status);
    };
    AssociationSource source(facade, request);
    // Collects the far ends through one association class; false when the
    // source is at neither end of it.
    auto collect = [&](std::string className) {
      // A fresh copy for every class, because FindResultClass overwrites target. Passing
      // resultClassText itself would let one walked class narrow the filter for the next.
      std::string target = resultClassText;
      std::string antecedent;
      std::string dependent;
      AbstractProviderPlugin* plugin = facade.getPlugIn(className);
      // A missing plug-in, or one that is no association plug-in, is logged without ending the
      // request. Both end names stay empty, so the end check below is skipped and the facade is
      // still asked.
      if (plugin == nullptr) {
        KyvLogMsg(KYV_LOG_ERROR, "%s: Failed to get plugin for association class", routine);
      } else if (auto* association = dynamic_cast<AbstractAssociationProviderPlugin*>(plugin)) {
        antecedent = association->getAntecedent();
        dependent = association->getDependent();
      } else {
        KyvLogMsg(KYV_LOG_ERROR, "%s: Failed to get AssoPlugIn for association class", routine);
      }
      // The ends matter here when the client named a result class. Otherwise target stays empty
      // and the facade's answers are kept unfiltered.
      if (!antecedent.empty() && !dependent.empty() && !target.empty()) {
        const bool antecedentRelated =
            containsText(antecedent, "CIM_") && isCIMClassesRelated(broker, request, antecedent);
        const bool dependentRelated = containsText(dependent, "CIM_") && isCIMClassesRelated(broker, request, dependent);
        bool matched = false;
        // The source's end decides which one is the far end: a source at the antecedent looks
        // towards the dependent, and the other way round. A source that fits both ends is treated
        // as the antecedent.
        if (CommonFunctions::sameName(sourceClass, antecedent) || antecedentRelated) {
          matched = FindResultClass(broker, request, dependent, target);
        } else if (CommonFunctions::sameName(sourceClass, dependent) || dependentRelated) {
          matched = FindResultClass(broker, request, antecedent, target);
        }
        // Reached both when the source is at neither end and when the far end does not fit the
        // client's result class.
        if (!matched) return false;
      }
      // Counts as success although nothing is fetched, so a directly named class still gets its
      // answer, with an empty list.
      if (!source.namesAnInstance()) return true;
      if (outputType == CIM_OUTPUT_PATHS) {
        std::vector<CIMObjectPath> found;
        facade.associatorsNames(request, className, found, roleText, resultRoleText, target);
        size_t kept = 0;
        for (CIMObjectPath& p : found) {
          // The facade is given target too, but each path it returns is checked once more against
          // the object manager's class tree. The count of those kept is for the log line.
          if (target.empty() || isCIMClassesRelated(broker, p, target)) paths.push_back(p), ++kept;
        }
        KyvLogMsg(KYV_LOG_ERROR, "%s: Returning %d ObjectPaths for Association class: %s", routine,
                  static_cast<int>(kept), className.c_str());
      } else {
        std::vector<CIMInstance> found;
        facade.associators(request, className, found, roleText, resultRoleText, target, properties);
        size_t kept = 0;
        for (CIMInstance& instance : found) {
          // The same filter as for paths, applied to the class in the instance's own path.
          if (target.empty() || isCIMClassesRelated(broker, instance.getPath(), target)) {
            instances.push_back(instance), ++kept;
          }
        }
        KyvLogMsg(KYV_LOG_ERROR, "%s: Returning %d Instances for Association class: %s", routine,
                  static_cast<int>(kept), className.c_str());
      }
      return true;
    };
    if (outputType != CIM_OUTPUT_PATHS && outputType != CIM_OUTPUT_INSTANCES) return;
    const bool named = !assocClassText.empty();
    // A class with its own plug-in is asked alone; its subclasses are not walked.
    if (named && facade.getPlugIn(assocClassText) != nullptr) {
      // On false the request ends without answer() being called. The walk below differs: it
      // ignores what collect returns, and a class that does not fit simply adds nothing.
      if (!collect(assocClassText)) return;
    } else {
      // Without an association class, or with one that has no plug-in of
      // its own, the association classes that concern the source are
      // walked, as the reference operations do; the answers go out as one
      // result.
      if (named) KyvLogMsg(KYV_LOG_ERROR, "%s: Failed to get plugin for association class", routine);
      // An absent name goes on as null, since GetAssociationClasses takes its every-class branch
      // on null alone.
      for (const std::string& className : walkedClasses(routine, request, named ? assocClass : nullptr, broker)) {
        if (isAssociatedWithObjPath(broker, request, className)) collect(className);
      }
    }
    // Sent after the last class, so an exception from any class before this point means that none
    // of the gathered items go out and the status carries the error.
    answer();
  } catch (const CIMException& e) {
    setRequestStatus(status, broker, e);
    KyvLogMsg(KYV_LOG_ERROR, "%s: GetAssociationObjects() caught CIMException: ErrCode = %d, ErrMessage= %s", routine,
              static_cast<int>(e.getErrCode()), e.getErrMessage().c_str());
  } catch (...) {
    // Keeps unknown exceptions from leaving through the CMPI call, which is a C interface.
    setRequestStatus(status, broker, CMPI_RC_ERR_FAILED, "QEL Provider Failed : Unknown Error");
    KyvLogMsg(KYV_LOG_ERROR, "%s: GetAssociationObjects() caught Anonymous Exception", routine);
  }
}

// Serves References and ReferenceNames. There is no result class here, so the far end is not
// examined: a class is fetched from when isAssociatedWithObjPath finds the source at one of its
// ends.
void CMPIAdapter::GetReferenceObjects(int outputType, CMPIAssociationMI*, const CMPIContext*, const CMPIResult* result,
                                      const CMPIObjectPath* path, const char* assocClass, const char* role,
                                      const char** properties, const CMPIBroker* broker, CMPIStatus* status) {
  const char* routine = "GetReferenceObjects";
  CIMObjectPath request;
  try {
    sourceOrThrow(routine, "%s: Failed to convert CMPI ObjectPath to CIM ObjectPath", path, request);
    const std::string assocClassText = ReturnEmptyStringIfNotNull(assocClass);
    const std::string roleText = ReturnEmptyStringIfNotNull(role);
    KyvLogMsg(KYV_LOG_INFO, "%s: From: %s, Thru: %s, Role: %s", routine, request.getClassName().c_str(),
              assocClassText.c_str(), roleText.c_str());
    FrameworkFacade& facade = facadeOrThrow(routine);
    // The items of one association class; one result, with one returnDone,
    // leaves at the end.
    std::vector<CIMObjectPath> paths;
    std::vector<CIMInstance> instances;
    AssociationSource source(facade, request);
    // Adds the items of one class to the shared lists. The iteration is for logging: -1 marks a
    // class the client named directly, and 0 or more is the position in the walk.
    auto fetch = [&](const std::string& className, int iteration) {
      if (!source.namesAnInstance()) return;
      const char* kind = outputType == CIM_OUTPUT_PATHS ? "ObjPaths" : "Instances";
      size_t count = 0;
      if (outputType == CIM_OUTPUT_PATHS) {
        std::vector<CIMObjectPath> found;
        facade.referencesNames(request, className, roleText, found);
        count = found.size();
        paths.insert(paths.end(), found.begin(), found.end());
      } else {
        std::vector<CIMInstance> found;
        facade.references(request, className, roleText, found);
        count = found.size();
        instances.insert(instances.end(), found.begin(), found.end());
      }
      if (iteration < 0) {
        KyvLogMsg(KYV_LOG_INFO, "%s: Returning %d %s for Association class: %s", routine, static_cast<int>(count),
                  kind, className.c_str());
      } else {
        KyvLogMsg(KYV_LOG_INFO, "%s: Itr# %d: Returning %d %s for Association class: %s", routine, iteration,
                  static_cast<int>(count), kind, className.c_str());
      }
    };
    auto answer = [&] {
      if (outputType == CIM_OUTPUT_PATHS) ReturnObjectPaths(broker, result, paths, status);
      if (outputType == CIM_OUTPUT_INSTANCES) ReturnInstances(broker, result, properties, instances, status);
    };
    if (!assocClassText.empty() && facade.getPlugIn(assocClassText) != nullptr) {
      // A named class that does not have the source at either end leaves without an answer() call,
      // as a walk without a match does below.
      if (isAssociatedWithObjPath(broker, request, assocClassText)) {
        fetch(assocClassText, -1);
        answer();
      }
      return;
    }
    // No association class, or one without a plug-in of its own (a
    // superclass of registered ones): the classes it stands for are walked.
    const std::vector<std::string> classes = walkedClasses(routine, request, assocClass, broker);
    bool matched = false;
    for (uint32_t i = 0; i < classes.size(); ++i) {
      // The index counts skipped classes as well, so logged numbers can have gaps: of three
      // classes with the second one skipped, 0 and 2 appear.
      if (!isAssociatedWithObjPath(broker, request, classes[i])) continue;
      fetch(classes[i], static_cast<int>(i));
      // Set by the class fitting, not by the number of items found. One fitting class without any
      // items still leads to an answer with an empty list.
      matched = true;
    }
    if (matched) answer();
  } catch (const CIMException& e) {
    setRequestStatus(status, broker, e);
    KyvLogMsg(KYV_LOG_ERROR, "%s: caught CIMException: ErrCode = %d, ErrMessage= %s", routine,
              static_cast<int>(e.getErrCode()), e.getErrMessage().c_str());
  } catch (...) {
    setRequestStatus(status, broker, CMPI_RC_ERR_FAILED, "QEL Provider Failed : Unknown Error");
    KyvLogMsg(KYV_LOG_ERROR, "%s: caught Anonymous Exception", routine);
  }
}

CIM_ADAPTER_NAMESPACE_END
