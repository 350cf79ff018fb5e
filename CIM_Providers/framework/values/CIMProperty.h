#pragma once
// One named, typed CIM property: a property of an instance, a key binding of
// an object path, a method argument. It holds one value member per element
// type; the type code says which of them (the active member) carries the
// property's value. A property and an instance contain each other by value,
// so the object path and instance headers are pulled in at the end.

#include <cstdint>
#include <string>

#include "CIM_Providers/framework/values/CIMValue.h"
#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/framework/values/PrimitiveDataType.h"

CIM_FWF_NAMESPACE_BEGIN

class CIMObjectPath;
class CIMInstance;

class CIMProperty {
 public:
  // Empty name and members, clear flags, type code PDT_STRING.
  CIMProperty();
  // Typed constructors: the value goes into the member of its element type
  // whatever the type code says; a code that selects another member leaves the
  // property without a readable value.
  CIMProperty(std::string name, CIMValue<bool> value, bool isKey, Primitive_DataType type, bool isViewKey);
  CIMProperty(std::string name, CIMValue<std::string> value, bool isKey, Primitive_DataType type, bool isViewKey);
  CIMProperty(std::string name, CIMValue<unsigned char> value, bool isKey, Primitive_DataType type, bool isViewKey);
  CIMProperty(std::string name, CIMValue<signed char> value, bool isKey, Primitive_DataType type, bool isViewKey);
  CIMProperty(std::string name, CIMValue<unsigned short> value, bool isKey, Primitive_DataType type, bool isViewKey);
  CIMProperty(std::string name, CIMValue<short> value, bool isKey, Primitive_DataType type, bool isViewKey);
  CIMProperty(std::string name, CIMValue<unsigned int> value, bool isKey, Primitive_DataType type, bool isViewKey);
  CIMProperty(std::string name, CIMValue<int> value, bool isKey, Primitive_DataType type, bool isViewKey);
  CIMProperty(std::string name, CIMValue<unsigned long long> value, bool isKey, Primitive_DataType type, bool isViewKey);
  CIMProperty(std::string name, CIMValue<CIMObjectPath> value, bool isKey, Primitive_DataType type, bool isViewKey);
  CIMProperty(std::string name, CIMValue<CIMInstance> value, bool isKey, Primitive_DataType type, bool isViewKey);
  CIMProperty(std::string name, CIMValue<float> value, bool isKey, Primitive_DataType type, bool isViewKey);
  CIMProperty(std::string name, CIMValue<double> value, bool isKey, Primitive_DataType type, bool isViewKey);

  // A copy carries the active member only: every other member starts empty.
  CIMProperty(const CIMProperty& other);
  // The same result as the copy, taking the active member's values instead
  // of copying them; the source is left without its name and active values.
  CIMProperty(CIMProperty&& other) noexcept;
  // Member-wise: a member the source leaves empty may keep the target's
  // earlier values (see CIMValue's assignment).
  CIMProperty& operator=(const CIMProperty& other);
  ~CIMProperty();

  std::string getName() const { return m_name; }
  void setName(std::string name);
  Primitive_DataType getType() const { return m_type; }
  // Changes the code only; no value moves between members.
  void setType(Primitive_DataType type) { m_type = type; }

  // Copies of one member each, whatever the type code.
  CIMValue<bool> getBoolValue() const { return m_boolValue; }
  CIMValue<std::string> getStringValue() const { return m_stringValue; }
  CIMValue<signed char> getSint8Value() const { return m_sint8Value; }
  CIMValue<unsigned char> getUint8Value() const { return m_uint8Value; }
  CIMValue<short> getSint16Value() const { return m_sint16Value; }
  CIMValue<unsigned short> getUint16Value() const { return m_uint16Value; }
  CIMValue<int> getSint32Value() const { return m_sint32Value; }
  CIMValue<unsigned int> getUint32Value() const { return m_uint32Value; }
  CIMValue<long long> getSint64Value() const { return m_sint64Value; }
  CIMValue<unsigned long long> getUint64Value() const { return m_uint64Value; }
  CIMValue<CIMObjectPath> getObjectPathValue() const;
  CIMValue<CIMInstance> getInstanceValue() const;

  // Name, type code, key flag and value equal. Date-times (4), reference
  // arrays, embedded instances and unused codes never compare equal, not even
  // to themselves.
  bool equals(const CIMProperty& other) const;
  // Type code and value equal; names and key flags are not compared.
  bool subclassEqualsViewclass(const CIMProperty& other) const;
  // Copies the member that `type` selects from the other property by value
  // assignment; name, type code and flags stay. CIMException 1 for a code that
  // selects no transferable member, and then nothing changes.
  bool setPropValue(Primitive_DataType type, const CIMProperty& other);

  std::string m_name;
  Primitive_DataType m_type;
  bool m_isKey;
  bool m_isViewKey;
  CIMValue<std::string> m_stringValue;
  CIMValue<unsigned char> m_uint8Value;
  CIMValue<signed char> m_sint8Value;
  CIMValue<unsigned short> m_uint16Value;
  CIMValue<short> m_sint16Value;
  CIMValue<unsigned int> m_uint32Value;
  CIMValue<int> m_sint32Value;
  CIMValue<float> m_real32Value;   // no type code selects it
  CIMValue<double> m_real64Value;  // no type code selects it
  CIMValue<unsigned long long> m_uint64Value;
  CIMValue<long long> m_sint64Value;
  CIMValue<bool> m_boolValue;
  CIMValue<CIMObjectPath> m_objectPathValue;
  CIMValue<CIMInstance> m_instanceValue;

 private:
  // Assigns the other property's member for `code` to this one's; false when
  // the code selects no member.
  bool assignMemberOfCode(uint32_t code, const CIMProperty& other);
  // The same, taking the member's values from a property being discarded.
  bool assignMemberOfCode(uint32_t code, CIMProperty&& other) noexcept;
  template <typename Source>
  static bool assignMember(uint32_t code, CIMProperty& to, Source&& from);
  // Whether a member other than the one the type code selects holds values,
  // as a copy never does.
  bool holdsInactiveMembers() const noexcept;
  // Empties every member the type code does not select, as a copy would.
  void keepActiveMemberOnly() noexcept;
  friend class CIMInstance;
  // Compares the members for `code` of two properties; false for codes that
  // are never equal.
  static bool valuesEqual(uint32_t code, const CIMProperty& left, const CIMProperty& right);
};

CIM_FWF_NAMESPACE_END

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"
