#include "CIM_Providers/adapter/RequestedInstance.h"

#include <utility>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/values/ArgumentTypeRefusal.h"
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

namespace {

bool isListed(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& listed : names) {
    if (CommonFunctions::sameName(listed, name)) return true;
  }
  return false;
}

// The client's value of a property: a reference read apart with its keys, a
// scalar of the framework instance, or an array read apart; null when the
// instance gives none that was read.
const CIMProperty* handedBackValue(const CIMInstance& modified, const HandedBack& extras, const std::string& name) {
  if (const CIMProperty* reference = findProperty(extras.references, name)) return reference;
  const CIMProperty* value = findProperty(modified.properties(), name);
  return value != nullptr ? value : findProperty(extras.arrays, name);
}

// The names the modification gives, with and without a value, each once:
// a name given twice (in two cases) leaves its value open.
void refuseTwiceNamed(const CIMInstance& current, const CIMInstance& modified, const HandedBack& extras) {
  std::vector<std::string> given;
  const auto add = [&](const std::string& name) {
    if (isListed(given, name)) {
      throw CIMException(fwf::CIM_ERR_INVALID_PARAMETER, "The modification of %s names the property %s twice",
                         current.getClassName().c_str(), name.c_str());
    }
    given.push_back(name);
  };
  for (const CIMProperty& property : modified.properties()) add(property.getName());
  for (const CIMProperty& array : extras.arrays) add(array.getName());
  for (const std::string& name : extras.nullNames) add(name);
}

// Whether a value handed back for a property the instance does not have is
// none, or the class's default that the object manager filled in.
bool isNoValueOrTheDefault(const CIMProperty* value, const HandedBack& extras, const std::string& name) {
  if (value == nullptr) return true;
  const CIMProperty* fallback = findProperty(extras.classDefaults, name);
  return fallback != nullptr && fwf::sameHandedBackValue(*value, *fallback);
}

const GivenValue* givenValue(const HandedBack& extras, const std::string& name) {
  for (const GivenValue& given : extras.givenTypes) {
    if (CommonFunctions::sameName(given.name, name)) return &given;
  }
  return nullptr;
}

// The CIM type word of a framework type, for the refusal's text.
std::string typeWord(std::optional<fwf::Primitive_DataType> type) {
  return type ? fwf::cimTypeWord(*type) : "another type";
}

// A value given for a property the instance has must be of the property's
// own type: the class reads it as that type and nothing else.
void refuseAnotherType(const CIMInstance& current, const CIMProperty& own, const GivenValue* given) {
  if (given == nullptr || (given->type && *given->type == own.getType())) return;
  throw CIMException(fwf::CIM_ERR_INVALID_PARAMETER, "The property %s of %s is %s; the modification gives %s",
                     own.getName().c_str(), current.getClassName().c_str(),
                     typeWord(own.getType()).c_str(),
                     typeWord(given->type).c_str());
}

}  // namespace

std::vector<std::string> changedProperties(const CIMInstance& current, CIMInstance& modified,
                                           const HandedBack& extras, const std::vector<std::string>& names) {
  const CIMObjectPath path = current.getPath();
  const std::vector<CIMProperty>& keys = path.keys();
  refuseTwiceNamed(current, modified, extras);
  std::vector<std::string> changes;
  for (const std::string& name : names) {
    if (isListed(extras.nullNames, name)) continue;
    const CIMProperty* key = findProperty(keys, name);
    const CIMProperty* own = key != nullptr ? key : findProperty(current.properties(), name);
    const CIMProperty* value = handedBackValue(modified, extras, name);
    const GivenValue* givenType = givenValue(extras, name);
    if (own == nullptr) {
      // A listed name the client's instance does not hold at all, not even
      // without a value, asks for a property the instance has none of; where
      // the object manager builds the client's instance from the class (sfcb
      // puts every declared property in it), the class has none either. A
      // value of a type the conversions do not read is a value all the same.
      if (givenType != nullptr && value != nullptr && isNoValueOrTheDefault(value, extras, name)) continue;
      throw CIMException(fwf::CIM_ERR_INVALID_PARAMETER, "%s has no property %s", current.getClassName().c_str(),
                         name.c_str());
    }
    if (key == nullptr) refuseAnotherType(current, *own, givenType);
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
