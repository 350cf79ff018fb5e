#pragma once
// One CIM instance: host and namespace (set through setPath), class name and
// its properties. The key list holds a copy of each key property as it was
// added; the object path is derived from the key list on every getPath.
// Until a key property is handed out for change, the key list is kept as the
// keys' positions in the property list (the copies would be equal), so a key
// is stored once; handing one out gives the key list copies of its own.

#include <cstdint>
#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMProperty.h"
#include "CIM_Providers/framework/CimNamespace.h"

CIM_FWF_NAMESPACE_BEGIN

class CIMObjectPath;

class CIMInstance {
 public:
  CIMInstance();
  explicit CIMInstance(std::string className);
  CIMInstance(const CIMInstance& other);
  CIMInstance& operator=(const CIMInstance& other);
  // The same result as a copy, taking the lists instead of copying them.
  CIMInstance(CIMInstance&& other) noexcept;
  CIMInstance& operator=(CIMInstance&& other) noexcept;
  ~CIMInstance();

  std::string getClassName() const { return m_className; }
  void setClassName(std::string className);

  // Host, namespace and class of this instance and copies of its keys.
  CIMObjectPath getPath() const;
  // The parts of the path read in place, for readers that need no copies.
  const std::string& hostName() const { return m_hostName; }
  const std::string& nameSpace() const { return m_nameSpace; }
  const std::string& className() const { return m_className; }
  // The path getPath gives, made by taking host, namespace, class name and
  // key properties out of this instance instead of copying them, for an
  // instance about to be discarded. The instance is left with no names and
  // no properties.
  CIMObjectPath takePath();
  // Takes host, namespace and class name only; the path's keys are ignored.
  void setPath(const CIMObjectPath& path);

  // Appends a copy; a property with m_isKey set also goes into the key list.
  void addProperty(CIMProperty property);
  // Appends a copy marked as a key to both lists.
  void addCimKeyBinding(CIMProperty property);

  uint32_t getPropertyCount() const { return static_cast<uint32_t>(m_properties.size()); }
  // std::out_of_range for an index at or past the count.
  CIMProperty getProperty(uint32_t index) const;
  std::vector<CIMProperty> getPropertyList() const { return m_properties; }
  std::vector<CIMProperty> getKeyPropertyList() const;
  // The lists read in place, for readers that need no copies; valid until
  // the instance next changes.
  const std::vector<CIMProperty>& properties() const { return m_properties; }
  uint32_t getKeyPropertyCount() const;
  const CIMProperty& keyPropertyAt(uint32_t index) const;
  // Pointers into this instance's own lists (exact name match, first one
  // wins), valid until the lists next change; null when there is none.
  CIMProperty* getPropertyByName(std::string name);
  CIMProperty* getKeyPropertyByName(std::string name);
  // The same without copying or changing anything, for readers that look
  // up many instances.
  const CIMProperty* findPropertyByName(const std::string& name) const;
  void removeAllProperties();
  // Appends the key list to `keys` and every property not flagged as a key
  // to `others`, in order, as getKeyPropertyList and copies of those
  // properties would give them, but taken instead of copied; the instance is
  // left without properties.
  void takeKeysAndOthers(std::vector<CIMProperty>& keys, std::vector<CIMProperty>& others);
  // Room for this many properties without growing the list again.
  void reserveProperties(uint32_t count) { m_properties.reserve(count); }

 private:
  // Lists taken whole carry what a copy of each property would: the member
  // its type code selects and no other.
  void keepActiveMembersOnly() noexcept;
  static CIMProperty* findByName(std::vector<CIMProperty>& list, const std::string& name);
  // Gives the key list copies of its own, before a property that may be a
  // key is handed out for change.
  void separateKeys();
  // Moves the key list's properties to the end of `keys`; the properties
  // they were moved from are left for the caller to drop.
  void moveKeysInto(std::vector<CIMProperty>& keys);

  std::string m_hostName;
  std::string m_nameSpace;
  std::string m_className;
  std::vector<CIMProperty> m_properties;
  // The key list: positions in m_properties while m_keysSeparate is false,
  // the copies in m_keyProperties once it is true.
  std::vector<uint32_t> m_keyPositions;
  std::vector<CIMProperty> m_keyProperties;
  bool m_keysSeparate = false;
  // A property of the lists has been handed out for change, so one may hold
  // members its type code does not select (a copy never does).
  bool m_handedOut = false;
};

CIM_FWF_NAMESPACE_END
