#include "CIM_Providers/framework/values/CIMInstance.h"

#include <utility>

CIM_FWF_NAMESPACE_BEGIN

CIMInstance::CIMInstance() = default;

CIMInstance::CIMInstance(std::string className) : m_className(std::move(className)) {}

CIMInstance::CIMInstance(const CIMInstance& other) = default;

CIMInstance& CIMInstance::operator=(const CIMInstance& other) {
  if (this == &other) return *this;
  m_hostName = other.m_hostName;
  m_nameSpace = other.m_nameSpace;
  m_className = other.m_className;
  // Fresh copies of the lists: element-wise assignment would let properties
  // keep values the source leaves empty.
  m_properties = std::vector<CIMProperty>(other.m_properties);
  m_keyProperties = std::vector<CIMProperty>(other.m_keyProperties);
  return *this;
}

CIMInstance::CIMInstance(CIMInstance&& other) noexcept
    : m_hostName(std::move(other.m_hostName)),
      m_nameSpace(std::move(other.m_nameSpace)),
      m_className(std::move(other.m_className)),
      m_keyProperties(std::move(other.m_keyProperties)),
      m_properties(std::move(other.m_properties)) {
  keepActiveMembersOnly();
}

CIMInstance& CIMInstance::operator=(CIMInstance&& other) noexcept {
  if (this == &other) return *this;
  m_hostName = std::move(other.m_hostName);
  m_nameSpace = std::move(other.m_nameSpace);
  m_className = std::move(other.m_className);
  m_properties = std::move(other.m_properties);
  m_keyProperties = std::move(other.m_keyProperties);
  keepActiveMembersOnly();
  return *this;
}

void CIMInstance::keepActiveMembersOnly() noexcept {
  for (std::vector<CIMProperty>* list : {&m_keyProperties, &m_properties}) {
    for (CIMProperty& property : *list)
      if (property.holdsInactiveMembers()) property.keepActiveMemberOnly();
  }
}

CIMInstance::~CIMInstance() = default;

void CIMInstance::setClassName(std::string className) { m_className = std::move(className); }

CIMObjectPath CIMInstance::getPath() const { return CIMObjectPath(m_hostName, m_nameSpace, m_className, m_keyProperties); }

void CIMInstance::setPath(const CIMObjectPath& path) {
  m_hostName = path.getHostName();
  m_nameSpace = path.getNameSpace();
  m_className = path.getClassName();
}

void CIMInstance::addProperty(CIMProperty property) {
  if (!property.m_isKey) {
    m_properties.push_back(std::move(property));
    return;
  }
  m_properties.push_back(property);
  m_keyProperties.push_back(std::move(property));
}

void CIMInstance::addCimKeyBinding(CIMProperty property) {
  property.m_isKey = true;
  m_properties.push_back(property);
  m_keyProperties.push_back(std::move(property));
}

CIMProperty CIMInstance::getProperty(uint32_t index) const { return m_properties.at(index); }

CIMProperty* CIMInstance::getPropertyByName(std::string name) { return findByName(m_properties, name); }

const CIMProperty* CIMInstance::findPropertyByName(const std::string& name) const {
  for (const CIMProperty& property : m_properties)
    if (property.m_name == name) return &property;
  return nullptr;
}

CIMProperty* CIMInstance::getKeyPropertyByName(std::string name) { return findByName(m_keyProperties, name); }

void CIMInstance::removeAllProperties() {
  m_properties.clear();
  m_keyProperties.clear();
}

CIMProperty* CIMInstance::findByName(std::vector<CIMProperty>& list, const std::string& name) {
  for (CIMProperty& property : list)
    if (property.m_name == name) return &property;
  return nullptr;
}

CIM_FWF_NAMESPACE_END
