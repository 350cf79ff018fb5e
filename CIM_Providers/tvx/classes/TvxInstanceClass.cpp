/*
 * Answers gets, name lists and method calls for the tiering classes from each class's own
 * enumerateInstances. Nothing is cached: each request enumerates again and picks by comparing
 * keys. For a method, runOwnMethod checks the name, withIdKey finds the object and adds its id to
 * the path, and TVXInterface::execute runs the routine.
 */
#include "CIM_Providers/tvx/classes/TvxInstanceClass.h"

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/values/KeyComparison.h"
#include "CIM_Providers/tvx/interface/TVXInterface.h"

TVX_NAMESPACE_BEGIN

// The enumerated instance the path names (its keys exactly, compared as the
// entry layer compares them); none when it names none.
void TvxInstanceClass::getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) {
  // Enumerated into a local list, so that out receives the matching instance alone and not the
  // whole class.
  std::vector<CIMInstance> all;
  enumerateInstances(path, all, false);
  for (CIMInstance& instance : all) {
    if (!keysNameInstance(path.keys(), instance.getPath().keys())) continue;
    out.push_back(std::move(instance));
    return;
  }
}

// Names are the paths of the full instances, so listing names costs as much as listing the
// instances.
void TvxInstanceClass::enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) {
  std::vector<CIMInstance> all;
  enumerateInstances(path, all, false);
  for (const CIMInstance& instance : all) out.push_back(instance.getPath());
}

uint32_t TvxInstanceClass::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                        const CIMMethodParam&, CIMMethodParam&) {
  KyvLogMsg(KYV_LOG_DEBUG, "%s::invokeMethod() - Unsupported Method: %s", path.getClassName().c_str(),
            methodName.c_str());
  // A method of another class (the service's, named on a volume) is no
  // method of this one: the client is told so, not that it failed.
  throw CIMException(fwf::CIM_ERR_METHOD_NOT_FOUND, "%s has no method %s", path.getClassName().c_str(),
                     methodName.c_str());
}

std::optional<CIMObjectPath> TvxMethodClass::withIdKey(const CIMObjectPath& path, const char* idKey) {
  // A copy, because enumerateInstances takes a path it may change; the comparison below still uses
  // the client's own keys.
  CIMObjectPath request = path;
  std::vector<CIMInstance> all;
  enumerateInstances(request, all, false);
  for (const CIMInstance& instance : all) {
    if (!keysNameInstance(path.keys(), instance.getPath().keys())) continue;
    const CIMProperty* id = instance.findPropertyByName(idKey);
    // The object was found but carries no such property. The search ends here, and the caller
    // reports a failure as it does for an unknown object.
    if (id == nullptr) return std::nullopt;
    // The keys come from the enumerated instance, not from the client's path, so the id and the
    // other keys belong to the same object.
    std::vector<CIMProperty> keys = instance.getPath().getKeyBindings();
    CIMProperty idAsKey = *id;
    // The id may be an ordinary property of the instance, so the copy is marked as a key before it
    // joins the key bindings.
    idAsKey.m_isKey = true;
    keys.insert(keys.begin(), idAsKey);
    request.setKeyBindings(keys);
    return request;
  }
  return std::nullopt;
}

uint32_t TvxMethodClass::runOwnMethod(const char* className, const char* offered, const char* idKey,
                                      const CIMObjectPath& path, const std::string& methodName,
                                      const CIMMethodParam& in, CIMMethodParam& out) {
  const std::string name(className);
  KyvTrace(("Entering " + name + "::invokeMethod()").c_str());
  uint32_t result = 0;
  // Another name goes to the base method, which throws, so the client gets
  // CIM_ERR_METHOD_NOT_FOUND and not a return code.
  if (!CommonFunctions::sameName(methodName, offered)) {
    result = TvxInstanceClass::invokeMethod(path, methodName, in, out);
  } else {
    TVXInterface* tvx = TVXInterface::getInstance();
    // Without an interface the target stays empty, so the test below fails before tvx is used.
    // That one test also covers a path that names no instance and a routine that fails.
    const std::optional<CIMObjectPath> target = tvx == nullptr ? std::nullopt : withIdKey(path, idKey);
    if (!target || tvx->execute(*target, offered, in, out) != TVXIF_SUCCESS)
      result = kMethodFailed;
  }
  KyvTrace(("Exiting " + name + "::invokeMethod()" + (result == kMethodFailed ? " with failure" : "")).c_str());
  return result;
}

TVX_NAMESPACE_END
