#pragma once
// The address of a CIM instance: host, namespace, class name and the key
// bindings that single out one instance. Getters return copies, setters copy
// their argument; nothing is validated and key bindings keep their order.
// Paths are copied far more often than their keys change (every reference an
// association holds is one), so copies share one unchangeable key list; a
// change of the keys gives the path a list of its own.

#include <memory>
#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMProperty.h"
#include "CIM_Providers/framework/CimNamespace.h"

CIM_FWF_NAMESPACE_BEGIN

class CIMObjectPath {
 public:
  CIMObjectPath();
  CIMObjectPath(std::string host, std::string nameSpace, std::string className, std::vector<CIMProperty> keyBindings);
  CIMObjectPath(const CIMObjectPath& other);
  CIMObjectPath& operator=(const CIMObjectPath& other);
  ~CIMObjectPath();

  // Reads the text form that toString writes; CIMException 1 when the text is
  // not a well-formed path (see ObjectPathParser).
  static CIMObjectPath fromString(const std::string& text);

  std::string getHostName() const { return m_hostName; }
  std::string getNameSpace() const { return m_nameSpace; }
  std::string getClassName() const { return m_className; }
  void setHost(const std::string& host) { m_hostName = host; }
  void setNameSpace(std::string nameSpace);
  void setClassName(std::string className);

  std::vector<CIMProperty> getKeyBindings() const;
  // The key bindings read in place, for readers that need no copy; valid
  // until the keys of this path next change.
  const std::vector<CIMProperty>& keys() const;
  void setKeyBindings(std::vector<CIMProperty> keyBindings);
  // The first key binding of this name, without regard to case (a client
  // writes key names as it likes); a default property (empty name) when
  // there is none.
  CIMProperty getKey(std::string name) const;
  void clearObjectPath();

  // Same instance: class names equal without regard to case, the same number
  // of key bindings, and each key of this path equal (type, key flag, values)
  // to the first key of the other with its name, the names compared without
  // regard to case as CIM names are. Host and namespace are ignored.
  bool operator==(const CIMObjectPath& other) const;

  // "//host/namespace:Class.Key=value,Key=value". A string key's value is
  // quoted, with '"' and '\' escaped by a backslash; a reference key nests the
  // referenced path's text unquoted, in parentheses when other keys follow
  // it, and a reference without a path is "()". Text of names that hold
  // parentheses, of keys nested deeper than the reader takes, and of types
  // the text does not carry (widths, date-times) does not read back equal.
  std::string toString() const;

 private:
  std::string m_hostName;
  std::string m_nameSpace;
  std::string m_className;
  // Null for a path without keys.
  std::shared_ptr<const std::vector<CIMProperty>> m_keyBindings;
};

CIM_FWF_NAMESPACE_END
