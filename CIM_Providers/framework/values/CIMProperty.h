#pragma once
// One named, typed CIM property: a property of an instance, a key binding of
// an object path, a method argument. It has one value member per element
// type; the type code says which of them (the active member) carries the
// property's value. A property and an instance contain each other by value,
// so the object path and instance headers are pulled in at the end.

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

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
  CIMValue<bool> getBoolValue() const { return boolValue(); }
  CIMValue<std::string> getStringValue() const { return stringValue(); }
  CIMValue<signed char> getSint8Value() const { return sint8Value(); }
  CIMValue<unsigned char> getUint8Value() const { return uint8Value(); }
  CIMValue<short> getSint16Value() const { return sint16Value(); }
  CIMValue<unsigned short> getUint16Value() const { return uint16Value(); }
  CIMValue<int> getSint32Value() const { return sint32Value(); }
  CIMValue<unsigned int> getUint32Value() const { return uint32Value(); }
  CIMValue<long long> getSint64Value() const { return sint64Value(); }
  CIMValue<unsigned long long> getUint64Value() const { return uint64Value(); }
  CIMValue<CIMObjectPath> getObjectPathValue() const;
  CIMValue<CIMInstance> getInstanceValue() const;

  // The members read in place, whatever the type code; a member that was
  // never given values reads as an empty holder. Valid until the property
  // next changes.
  const CIMValue<std::string>& stringValue() const { return member<std::string>(); }
  const CIMValue<unsigned char>& uint8Value() const { return member<unsigned char>(); }
  const CIMValue<signed char>& sint8Value() const { return member<signed char>(); }
  const CIMValue<unsigned short>& uint16Value() const { return member<unsigned short>(); }
  const CIMValue<short>& sint16Value() const { return member<short>(); }
  const CIMValue<unsigned int>& uint32Value() const { return member<unsigned int>(); }
  const CIMValue<int>& sint32Value() const { return member<int>(); }
  const CIMValue<float>& real32Value() const { return member<float>(); }  // no type code selects it
  const CIMValue<double>& real64Value() const { return member<double>(); }  // no type code selects it
  const CIMValue<unsigned long long>& uint64Value() const { return member<unsigned long long>(); }
  const CIMValue<long long>& sint64Value() const { return member<long long>(); }
  const CIMValue<bool>& boolValue() const { return member<bool>(); }
  const CIMValue<CIMObjectPath>& objectPathValue() const { return member<CIMObjectPath>(); }
  const CIMValue<CIMInstance>& instanceValue() const { return member<CIMInstance>(); }

  // The members for change, whatever the type code. A member stays where it
  // is until the property is moved from or destroyed, so several may be held
  // for change at once.
  CIMValue<std::string>& mutableStringValue() { return mutableMember<std::string>(); }
  CIMValue<unsigned char>& mutableUint8Value() { return mutableMember<unsigned char>(); }
  CIMValue<signed char>& mutableSint8Value() { return mutableMember<signed char>(); }
  CIMValue<unsigned short>& mutableUint16Value() { return mutableMember<unsigned short>(); }
  CIMValue<short>& mutableSint16Value() { return mutableMember<short>(); }
  CIMValue<unsigned int>& mutableUint32Value() { return mutableMember<unsigned int>(); }
  CIMValue<int>& mutableSint32Value() { return mutableMember<int>(); }
  CIMValue<float>& mutableReal32Value() { return mutableMember<float>(); }
  CIMValue<double>& mutableReal64Value() { return mutableMember<double>(); }
  CIMValue<unsigned long long>& mutableUint64Value() { return mutableMember<unsigned long long>(); }
  CIMValue<long long>& mutableSint64Value() { return mutableMember<long long>(); }
  CIMValue<bool>& mutableBoolValue() { return mutableMember<bool>(); }
  CIMValue<CIMObjectPath>& mutableObjectPathValue() { return mutableMember<CIMObjectPath>(); }
  CIMValue<CIMInstance>& mutableInstanceValue() { return mutableMember<CIMInstance>(); }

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

 private:
  // Nearly every property holds values in one member only, so the first
  // member given values is kept inline and the others, should one ever be
  // needed, all together apart.
  using FirstMember =
      std::variant<std::monostate, CIMValue<std::string>, CIMValue<unsigned char>, CIMValue<signed char>,
                   CIMValue<unsigned short>, CIMValue<short>, CIMValue<unsigned int>, CIMValue<int>,
                   CIMValue<float>, CIMValue<double>, CIMValue<unsigned long long>, CIMValue<long long>,
                   CIMValue<bool>, CIMValue<CIMObjectPath>, CIMValue<CIMInstance>>;
  using OtherMembers =
      std::tuple<CIMValue<std::string>, CIMValue<unsigned char>, CIMValue<signed char>, CIMValue<unsigned short>,
                 CIMValue<short>, CIMValue<unsigned int>, CIMValue<int>, CIMValue<float>, CIMValue<double>,
                 CIMValue<unsigned long long>, CIMValue<long long>, CIMValue<bool>, CIMValue<CIMObjectPath>,
                 CIMValue<CIMInstance>>;

  template <typename T>
  static const CIMValue<T>& emptyMember() {
    static const CIMValue<T> empty;
    return empty;
  }
  template <typename T>
  const CIMValue<T>& member() const {
    if (const CIMValue<T>* first = std::get_if<CIMValue<T>>(&m_first)) return *first;
    if (m_others) return std::get<CIMValue<T>>(*m_others);
    return emptyMember<T>();
  }
  template <typename T>
  CIMValue<T>& mutableMember() {
    if (CIMValue<T>* first = std::get_if<CIMValue<T>>(&m_first)) return *first;
    if (std::holds_alternative<std::monostate>(m_first)) return m_first.template emplace<CIMValue<T>>();
    if (!m_others) m_others = std::make_unique<OtherMembers>();
    return std::get<CIMValue<T>>(*m_others);
  }
  // Assigns one member of the other property to this one's, as the holder's
  // own assignment does.
  template <typename T, typename Source>
  void assignMember(Source&& from);
  // Assigns the other property's member for `code` to this one's; false when
  // the code selects no member.
  bool assignMemberOfCode(uint32_t code, const CIMProperty& other);
  // The same, taking the member's values from a property being discarded.
  bool assignMemberOfCode(uint32_t code, CIMProperty&& other) noexcept;
  template <typename Source>
  static bool assignMemberForCode(uint32_t code, CIMProperty& to, Source&& from);
  // Whether a member other than the one the type code selects holds values,
  // as a copy never does.
  bool holdsInactiveMembers() const noexcept;
  // Empties every member the type code does not select, as a copy would.
  void keepActiveMemberOnly() noexcept;
  friend class CIMInstance;
  // Compares the members for `code` of two properties; false for codes that
  // are never equal.
  static bool valuesEqual(uint32_t code, const CIMProperty& left, const CIMProperty& right);

  FirstMember m_first;
  std::unique_ptr<OtherMembers> m_others;
};

// The first property of this name, without regard to case (CIM names, as a
// client writes them); null when there is none.
const CIMProperty* findProperty(const std::vector<CIMProperty>& properties, const std::string& name);

CIM_FWF_NAMESPACE_END

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"
