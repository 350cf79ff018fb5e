/*
 * Keeps an instance's names, properties and keys, and builds object paths from them by copying or
 * by taking. Keys start out as positions in the property list; the first key requested for change
 * makes separateKeys give the key list its own copies, and from then on addProperty stores each
 * key twice. Readers of the key list therefore first ask m_keysSeparate which form holds. Handing
 * out a pointer also sets m_handedOut, which tells a later move to strip inactive members, as a
 * copy would have done.
 */
#include "CIM_Providers/framework/values/CIMInstance.h"

#include <stdexcept>
#include <utility>

CIM_FWF_NAMESPACE_BEGIN

namespace {

// The first property of the list with this name, or null; const or not as
// the list is.
template <typename Properties>
auto firstNamed(Properties& list, const std::string& name) -> decltype(&list.front()) {
  // Names may repeat, and the earliest added property wins. The match is exact, case included.
  for (auto& property : list)
    if (property.m_name == name) return &property;
  return nullptr;
}

}  // namespace

CIMInstance::CIMInstance() = default;

CIMInstance::CIMInstance(std::string className) : m_className(std::move(className)) {}

CIMInstance::CIMInstance(const CIMInstance& other)
    : m_hostName(other.m_hostName),
      m_nameSpace(other.m_nameSpace),
      m_className(other.m_className),
      m_properties(other.m_properties),
      m_keyPositions(other.m_keyPositions),
      m_keyProperties(other.m_keyProperties),
      m_keysSeparate(other.m_keysSeparate) {}

CIMInstance& CIMInstance::operator=(const CIMInstance& other) {
  if (this == &other) return *this;
  m_hostName = other.m_hostName;
  m_nameSpace = other.m_nameSpace;
  m_className = other.m_className;
  // Fresh copies of the lists: element-wise assignment would let properties
  // keep values the source leaves empty.
  m_properties = std::vector<CIMProperty>(other.m_properties);
  m_keyPositions = other.m_keyPositions;
  m_keyProperties = std::vector<CIMProperty>(other.m_keyProperties);
  m_keysSeparate = other.m_keysSeparate;
  // The new lists are copies, which hold active members only, so there is nothing for a later move
  // to strip.
  m_handedOut = false;
  return *this;
}

CIMInstance::CIMInstance(CIMInstance&& other) noexcept
    : m_hostName(std::move(other.m_hostName)),
      m_nameSpace(std::move(other.m_nameSpace)),
      m_className(std::move(other.m_className)),
      m_properties(std::move(other.m_properties)),
      m_keyPositions(std::move(other.m_keyPositions)),
      m_keyProperties(std::move(other.m_keyProperties)),
      m_keysSeparate(other.m_keysSeparate),
      m_handedOut(other.m_handedOut) {
  // The positions refer to the property list that was just taken, so the source must drop them and
  // return to the unseparated state to remain usable.
  other.m_keyPositions.clear();
  other.m_keyProperties.clear();
  other.m_keysSeparate = false;
  other.m_handedOut = false;
  keepActiveMembersOnly();
}

CIMInstance& CIMInstance::operator=(CIMInstance&& other) noexcept {
  if (this == &other) return *this;
  m_hostName = std::move(other.m_hostName);
  m_nameSpace = std::move(other.m_nameSpace);
  m_className = std::move(other.m_className);
  m_properties = std::move(other.m_properties);
  m_keyPositions = std::move(other.m_keyPositions);
  m_keyProperties = std::move(other.m_keyProperties);
  m_keysSeparate = other.m_keysSeparate;
  m_handedOut = other.m_handedOut;
  other.m_keyPositions.clear();
  other.m_keyProperties.clear();
  other.m_keysSeparate = false;
  other.m_handedOut = false;
  // Must follow the taking of both the lists and the flag, since it works on this instance's lists
  // and does nothing while the flag is false.
  keepActiveMembersOnly();
  return *this;
}

void CIMInstance::keepActiveMembersOnly() noexcept {
  // The flag stays: a property handed out earlier may still be changed.
  if (!m_handedOut) return;
  // Both lists are visited because getPropertyByName hands out from one and getKeyPropertyByName
  // from the other.
  for (std::vector<CIMProperty>* list : {&m_keyProperties, &m_properties}) {
    for (CIMProperty& property : *list)
      if (property.holdsInactiveMembers()) property.keepActiveMemberOnly();
  }
}

CIMInstance::~CIMInstance() = default;

void CIMInstance::setClassName(std::string className) { m_className = std::move(className); }

CIMObjectPath CIMInstance::getPath() const {
  // The keys come from the key list, so a key changed through getPropertyByName still appears in
  // the path as it was added.
  return CIMObjectPath(m_hostName, m_nameSpace, m_className, getKeyPropertyList());
}

CIMObjectPath CIMInstance::takePath() {
  // Moving a property carries what copying it would: the active member only.
  std::vector<CIMProperty> keys;
  keys.reserve(getKeyPropertyCount());
  // Taken before removeAllProperties below, which drops the emptied properties together with their
  // positions.
  moveKeysInto(keys);
  CIMObjectPath path(std::move(m_hostName), std::move(m_nameSpace), std::move(m_className), std::move(keys));
  // A moved-from string has unspecified content, so each name is cleared explicitly.
  m_hostName.clear();
  m_nameSpace.clear();
  m_className.clear();
  removeAllProperties();
  return path;
}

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
  if (m_keysSeparate) {
    // The copy must be made first, because the second push takes the value away.
    m_properties.push_back(property);
    m_keyProperties.push_back(std::move(property));
    return;
  }
  // The size before the push is the index the property is about to get: with two properties
  // present the key is recorded at position 2. Positions therefore always ascend, which
  // takeKeysAndOthers relies on.
  m_keyPositions.push_back(static_cast<uint32_t>(m_properties.size()));
  m_properties.push_back(std::move(property));
}

void CIMInstance::addCimKeyBinding(CIMProperty property) {
  // The flag must be set first, as addProperty decides by it whether the property enters the key
  // list.
  property.m_isKey = true;
  addProperty(std::move(property));
}

CIMProperty CIMInstance::getProperty(uint32_t index) const { return m_properties.at(index); }

std::vector<CIMProperty> CIMInstance::getKeyPropertyList() const {
  if (m_keysSeparate) return m_keyProperties;
  std::vector<CIMProperty> keys;
  keys.reserve(m_keyPositions.size());
  for (uint32_t position : m_keyPositions) keys.push_back(m_properties[position]);
  return keys;
}

uint32_t CIMInstance::getKeyPropertyCount() const {
  return static_cast<uint32_t>(m_keysSeparate ? m_keyProperties.size() : m_keyPositions.size());
}

const CIMProperty& CIMInstance::keyPropertyAt(uint32_t index) const {
  if (m_keysSeparate) return m_keyProperties.at(index);
  // Only the index into the positions needs checking; a stored position is valid because
  // properties are never removed singly.
  return m_properties[m_keyPositions.at(index)];
}

CIMProperty* CIMInstance::getPropertyByName(std::string name) {
  CIMProperty* found = findByName(m_properties, name);
  // Every property the key list still refers to carries the key flag it was
  // added with (nothing could change it yet).
  if (found != nullptr && found->m_isKey && !m_keysSeparate) {
    const size_t position = static_cast<size_t>(found - m_properties.data());
    separateKeys();
    found = &m_properties[position];
  }
  if (found != nullptr) m_handedOut = true;
  return found;
}

const CIMProperty* CIMInstance::findPropertyByName(const std::string& name) const {
  return firstNamed(m_properties, name);
}

CIMProperty* CIMInstance::getKeyPropertyByName(std::string name) {
  // Separates even when no key has this name. A change made through the result shows in getPath
  // but not in the property list.
  separateKeys();
  CIMProperty* found = findByName(m_keyProperties, name);
  if (found != nullptr) m_handedOut = true;
  return found;
}

void CIMInstance::removeAllProperties() {
  m_properties.clear();
  m_keyPositions.clear();
  m_keyProperties.clear();
  // With both key forms empty, the instance returns to storing keys as positions.
  m_keysSeparate = false;
  m_handedOut = false;  // what was handed out is gone
}

void CIMInstance::takeKeysAndOthers(std::vector<CIMProperty>& keys, std::vector<CIMProperty>& others) {
  // Each property moves on as its copy would be: its active member only.
  moveKeysInto(keys);
  // Walks properties and key positions in step. With keys at 0 and 2 of three properties, 0 and 2
  // are skipped and 1 goes to the others. Skipping by position avoids reading the key flag of a
  // property that has already been moved from.
  for (size_t i = 0, next = 0; i < m_properties.size(); ++i) {
    const bool inKeyList = !m_keysSeparate && next < m_keyPositions.size() && m_keyPositions[next] == i;
    if (inKeyList) {
      ++next;
      continue;
    }
    // Once keys are separate, the property list still holds its own versions of them; these are
    // passed over here and dropped below.
    if (!m_properties[i].m_isKey) others.push_back(std::move(m_properties[i]));
  }
  removeAllProperties();
}

void CIMInstance::moveKeysInto(std::vector<CIMProperty>& keys) {
  if (m_keysSeparate) {
    for (CIMProperty& key : m_keyProperties) keys.push_back(std::move(key));
    return;
  }
  // Until keys are separate, the properties the key list points at are
  // exactly the keys as they were added.
  for (uint32_t position : m_keyPositions) keys.push_back(std::move(m_properties[position]));
}

void CIMInstance::separateKeys() {
  if (m_keysSeparate) return;
  // The flag must still be false here, because getKeyPropertyList then builds the copies from the
  // positions; with the flag set it would return the empty separate list.
  m_keyProperties = getKeyPropertyList();
  m_keyPositions.clear();
  m_keysSeparate = true;
}

CIMProperty* CIMInstance::findByName(std::vector<CIMProperty>& list, const std::string& name) {
  return firstNamed(list, name);
}

CIM_FWF_NAMESPACE_END
