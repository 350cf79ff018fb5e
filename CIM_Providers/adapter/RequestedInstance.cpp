#include "CIM_Providers/adapter/RequestedInstance.h"

#include <utility>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/values/KeyComparison.h"

CIM_ADAPTER_NAMESPACE_BEGIN

using fwf::CIMException;
using fwf::CommonFunctions;
using fwf::findProperty;

namespace {

[[noreturn]] void throwNotFound(const CIMObjectPath& request, const std::string& why) {
  throw CIMException(fwf::CIM_ERR_NOT_FOUND, "No instance of %s has the keys of the request%s",
                     request.getClassName().c_str(), why.c_str());
}

}  // namespace

// The class is not asked for a request without keys: every class has keys.
CIMInstance namedInstance(fwf::FrameworkFacade& facade, CIMObjectPath& request) {
  if (request.keys().empty()) throwNotFound(request, "");
  std::vector<CIMInstance> answers;
  try {
    facade.getCIMInstance(request, answers);
  } catch (const CIMException& e) {
    if (e.getErrCode() != fwf::CIM_ERR_KEY_NOT_PROPER) throw;
    throwNotFound(request, ": " + e.getErrMessage());
  }
  for (CIMInstance& answer : answers) {
    if (fwf::keysNameInstance(request.keys(), answer.getPath().keys())) return std::move(answer);
  }
  throwNotFound(request, "");
}

std::vector<std::string> propertiesOfTheInstance(const CIMInstance& current, const CIMInstance& modified) {
  const CIMObjectPath path = current.getPath();
  std::vector<std::string> names;
  for (const CIMProperty& property : modified.properties()) {
    const std::string name = property.getName();
    if (findProperty(current.properties(), name) != nullptr || findProperty(path.keys(), name) != nullptr)
      names.push_back(name);
  }
  return names;
}

namespace {

bool isListed(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& listed : names) {
    if (CommonFunctions::sameName(listed, name)) return true;
  }
  return false;
}

// The client's value of a property: a scalar of the framework instance, or
// an array read apart; null when the instance gives none that was read.
const CIMProperty* handedBackValue(const CIMInstance& modified, const HandedBack& extras, const std::string& name) {
  const CIMProperty* value = findProperty(modified.properties(), name);
  return value != nullptr ? value : findProperty(extras.arrays, name);
}

}  // namespace

std::vector<std::string> changedProperties(const CIMInstance& current, CIMInstance& modified,
                                           const HandedBack& extras, const std::vector<std::string>& names) {
  const CIMObjectPath path = current.getPath();
  const std::vector<CIMProperty>& keys = path.keys();
  std::vector<std::string> changes;
  for (const std::string& name : names) {
    if (isListed(extras.nullNames, name)) continue;
    const CIMProperty* key = findProperty(keys, name);
    const CIMProperty* own = key != nullptr ? key : findProperty(current.properties(), name);
    if (own == nullptr) {
      throw CIMException(fwf::CIM_ERR_INVALID_PARAMETER, "%s has no property %s", current.getClassName().c_str(),
                         name.c_str());
    }
    const CIMProperty* value = handedBackValue(modified, extras, name);
    if (value != nullptr && fwf::sameHandedBackValue(*value, *own)) continue;
    if (key != nullptr && value != nullptr) {
      throw CIMException(fwf::CIM_ERR_INVALID_PARAMETER, "The key %s of %s cannot change", name.c_str(),
                         current.getClassName().c_str());
    }
    const std::string declared = own->getName();
    if (isListed(changes, declared)) continue;
    // The class knows its properties by their declared names only.
    CIMProperty* given = value != nullptr ? modified.getPropertyByName(value->getName()) : nullptr;
    if (given != nullptr) given->setName(declared);
    changes.push_back(declared);
  }
  return changes;
}

CIM_ADAPTER_NAMESPACE_END
