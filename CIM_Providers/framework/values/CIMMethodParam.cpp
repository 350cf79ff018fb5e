/*
 * Holds the arguments of a method call as an ordered list of properties. Arguments are appended by
 * copy or by move, then read by index as copies or by name as pointers into the list, through
 * which the caller can change them in place.
 */
#include "CIM_Providers/framework/values/CIMMethodParam.h"

#include <utility>

#include "CIM_Providers/framework/CommonFunctions.h"

CIM_FWF_NAMESPACE_BEGIN

CIMMethodParam::CIMMethodParam() = default;

CIMMethodParam::CIMMethodParam(const CIMMethodParam& other) = default;

CIMMethodParam& CIMMethodParam::operator=(const CIMMethodParam& other) {
  // A fresh copy: element-wise assignment would let arguments keep values the
  // source leaves empty.
  if (this != &other) m_arguments = std::vector<CIMProperty>(other.m_arguments);
  return *this;
}

CIMMethodParam::~CIMMethodParam() = default;

void CIMMethodParam::addArgument(const CIMProperty& argument) { m_arguments.push_back(argument); }

void CIMMethodParam::addArgument(CIMProperty&& argument) { m_arguments.push_back(std::move(argument)); }

CIMProperty CIMMethodParam::getArgument(uint32_t index) const { return m_arguments.at(index); }

CIMProperty* CIMMethodParam::getArgumentByName(std::string name) {
  // With repeated names the earliest added argument is found; later ones are reachable by index
  // only.
  for (CIMProperty& argument : m_arguments)
    if (CommonFunctions::sameName(argument.m_name, name)) return &argument;
  return nullptr;
}

void CIMMethodParam::clearArgument() { m_arguments.clear(); }

std::string CIMMethodParam::toString() const {
  // Arguments named "Id" and "Size" give "IdSize"; an empty list gives an empty text.
  std::string names;
  for (const CIMProperty& argument : m_arguments) names += argument.m_name;
  return names;
}

CIM_FWF_NAMESPACE_END
