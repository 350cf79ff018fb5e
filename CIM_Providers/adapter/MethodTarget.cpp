/*
 * Settles which path an extrinsic method runs on by comparing the request with what the class
 * itself enumerates. methodTarget first searches the instance names, where the full key set must
 * match, and reads whole instances only when that fails and the plug-in gives an id property. Both
 * searches go on after a first match, so that a second one can void it, and both answer with the
 * instance's own path.
 */
#include "CIM_Providers/adapter/MethodTarget.h"

#include <vector>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/values/KeyComparison.h"

CIM_ADAPTER_NAMESPACE_BEGIN

namespace {

[[noreturn]] void throwNoInstanceNamed(const fwf::CIMObjectPath& request) {
  throw fwf::CIMException(fwf::CIM_ERR_NOT_FOUND, "No instance of %s has the keys of the request",
                     request.getClassName().c_str());
}

// The request's keys are left out because the enumerations ask for the whole class; the callers
// compare the keys afterwards.
fwf::CIMObjectPath classPathOf(const fwf::CIMObjectPath& request) {
  return fwf::CIMObjectPath(request.getHostName(), request.getNameSpace(), request.getClassName(), {});
}

// Whether every key the request gives besides the id is one of the
// instance's own keys with an equal value.
bool otherKeysAgree(const std::vector<fwf::CIMProperty>& asked, const fwf::CIMProperty& id,
                    const std::vector<fwf::CIMProperty>& own) {
  for (const fwf::CIMProperty& key : asked) {
    // The id is recognised by its address, not its name, so the caller must pass a reference into
    // this same key list; a copy would be compared like the other keys.
    if (&key == &id) continue;
    const fwf::CIMProperty* ownKey = fwf::findProperty(own, key.getName());
    if (ownKey == nullptr || !fwf::sameKeyValue(key, *ownKey)) return false;
  }
  return true;
}

// The own path of the one instance whose id property is the request's key
// of that name, every other key agreeing; none when no instance, or more
// than one, is named so.
std::optional<fwf::CIMObjectPath> instanceNamedById(fwf::FrameworkFacade& facade, const fwf::CIMObjectPath& request,
                                                    const char* idProperty) {
  const fwf::CIMProperty* id = fwf::findProperty(request.keys(), idProperty);
  if (id == nullptr) return std::nullopt;
  // A key named twice names nothing.
  size_t named = 0;
  // findProperty gives back a single key, so repeats have to be counted here: with the id property
  // "Id", the keys Id=1 and ID=1 make two and the search ends without a match.
  for (const fwf::CIMProperty& key : request.keys()) named += fwf::CommonFunctions::sameName(key.getName(), idProperty);
  if (named != 1) return std::nullopt;
  fwf::CIMObjectPath classPath = classPathOf(request);
  std::vector<fwf::CIMInstance> instances;
  facade.enumerateInstances(classPath, instances);
  std::optional<fwf::CIMObjectPath> found;
  for (const fwf::CIMInstance& instance : instances) {
    const fwf::CIMProperty* ownId = fwf::findProperty(instance.properties(), idProperty);
    if (ownId == nullptr || !fwf::sameKeyValue(*id, *ownId)) continue;
    const fwf::CIMObjectPath own = instance.getPath();
    if (!otherKeysAgree(request.keys(), *id, own.keys())) continue;
    if (found) return std::nullopt;
    found = asRequested(own, request);
  }
  return found;
}

}  // namespace

fwf::CIMObjectPath asRequested(fwf::CIMObjectPath own, const fwf::CIMObjectPath& request) {
  own.setHost(request.getHostName());
  own.setNameSpace(request.getNameSpace());
  return own;
}

std::optional<fwf::CIMObjectPath> namedInstancePath(fwf::FrameworkFacade& facade, const fwf::CIMObjectPath& request) {
  if (request.keys().empty()) return std::nullopt;
  fwf::CIMObjectPath classPath = classPathOf(request);
  std::vector<fwf::CIMObjectPath> names;
  facade.enumerateInstanceNames(classPath, names);
  // Points into names, which must stay unchanged until asRequested has taken its copy.
  const fwf::CIMObjectPath* named = nullptr;
  for (const fwf::CIMObjectPath& name : names) {
    if (!fwf::keysNameInstance(request.keys(), name.keys())) continue;
    // Two instances under one name leave the instance open.
    if (named != nullptr) return std::nullopt;
    named = &name;
  }
  if (named == nullptr) return std::nullopt;
  return asRequested(*named, request);
}

fwf::CIMObjectPath methodTarget(fwf::FrameworkFacade& facade, const fwf::CIMObjectPath& request) {
  const fwf::AbstractProviderPlugin* plugin = facade.getPlugIn(request.getClassName());
  // Without a plug-in there is nothing to compare with, so the path passes unchanged even when it
  // has keys.
  if (plugin == nullptr) return request;
  if (request.keys().empty()) {
    if (plugin->methodsActOnTheirInstance()) throwNoInstanceNamed(request);
    return request;
  }
  if (std::optional<fwf::CIMObjectPath> named = namedInstancePath(facade, request)) return *named;
  // Reached when the full keys named no single instance. If the instance has the keys A=1 and B=2
  // and the id property is A, a request with only A=1 fails above and can still match here.
  if (const char* idProperty = plugin->methodIdProperty()) {
    if (std::optional<fwf::CIMObjectPath> named = instanceNamedById(facade, request, idProperty)) return *named;
  }
  throwNoInstanceNamed(request);
}

CIM_ADAPTER_NAMESPACE_END
