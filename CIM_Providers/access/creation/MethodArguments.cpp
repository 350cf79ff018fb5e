/*
 * Looks up arguments, keys and properties by name and hands out their first text or their paths.
 * An output parameter is written only when the lookup succeeds, so a caller may keep a default or
 * an earlier value in it. instancesOf turns a path into instances through the framework facade.
 */
#include "CIM_Providers/access/creation/MethodArguments.h"

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/values/ArgumentTypeRefusal.h"

ACCESS_NAMESPACE_BEGIN

bool findArgument(const CIMMethodParam& in, const std::string& name, CIMProperty& argument) {
  for (uint32_t i = 0; i < in.getArgumentCount(); ++i) {
    CIMProperty candidate = in.getArgument(i);
    if (!CommonFunctions::sameName(candidate.getName(), name)) continue;
    argument = candidate;
    return true;
  }
  return false;
}

ArgumentRead readReferenceArgument(const CIMMethodParam& in, const std::string& name,
                                   std::vector<CIMObjectPath>& paths) {
  CIMProperty argument;
  if (!findArgument(in, name, argument)) return ArgumentRead::Absent;
  if (argument.getType() != PDT_REFERENCE && argument.getType() != PDT_REFERENCE_ARRAY) {
    noteArgumentTypeRefusal(argument.getName(), PDT_REFERENCE_ARRAY, argument.getType());
    return ArgumentRead::Refused;
  }
  // A null value still counts as Found, with no paths, so callers must check the list before they
  // take its first element.
  paths = argument.objectPathValue().m_data;
  return ArgumentRead::Found;
}

bool keyString(const CIMObjectPath& path, const std::string& name, std::string& value) {
  for (const CIMProperty& key : path.getKeyBindings()) {
    // Key names are compared exactly, unlike argument names. The first key of the name decides: if
    // it is not text or has no value, the search ends.
    if (key.getName() != name) continue;
    if (key.getType() != PDT_STRING || key.stringValue().m_data.empty()) return false;
    value = key.stringValue().m_data.front();
    return true;
  }
  return false;
}

bool propertyString(CIMInstance& instance, const std::string& name, std::string& value) {
  CIMProperty* property = instance.getPropertyByName(name);
  // The property's type is not checked here; one without any string value is treated as absent.
  if (property == nullptr || property->stringValue().m_data.empty()) return false;
  value = property->stringValue().m_data.front();
  return true;
}

std::vector<CIMInstance> instancesOf(CIMObjectPath path) {
  std::vector<CIMInstance> out;
  FrameworkFacade* facade = FrameworkFacade::getInstance();
  if (facade != nullptr) facade->getCIMInstance(path, out);
  return out;
}

ACCESS_NAMESPACE_END
