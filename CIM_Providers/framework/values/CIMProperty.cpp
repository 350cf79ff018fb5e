/*
 * Stores, copies and compares the value members of a property. The type code picks the active
 * member, and one switch maps codes to members for copying, moving and single-value transfer,
 * while a second one does so for comparison. Construction from another property takes the active
 * member alone, but assignment visits the members of every element type, so a property can gather
 * values its code does not select. Two private helpers detect and drop such leftovers. Nearly
 * every transfer ends in the holder's own assignment, whose rules for empty lists and the array
 * flag therefore apply here too.
 */
#include "CIM_Providers/framework/values/CIMProperty.h"

#include <type_traits>
#include <utility>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/values/CIMException.h"

CIM_FWF_NAMESPACE_BEGIN

namespace {

// Position by position over two lists of the same element type.
template <typename T>
bool sameLists(const CIMValue<T>& left, const CIMValue<T>& right) {
  // Only the lists count, not the null and array flags. Two empty lists are equal, so two
  // properties whose codes select members without values have equal values.
  if (left.m_data.size() != right.m_data.size()) return false;
  for (size_t i = 0; i < left.m_data.size(); ++i)
    if (!(left.m_data[i] == right.m_data[i])) return false;
  return true;
}

// A holder as it is made: no values and both flags clear.
template <typename T>
bool isUntouched(const CIMValue<T>& value) {
  // An empty holder marked null is not untouched, so its null flag still gets carried over by
  // assignMember.
  return value.m_data.empty() && value.m_isArray == 0 && !value.m_isNull;
}

// Whether the type code selects the member of element type T.
template <typename T>
bool codeSelects(uint32_t code) {
  // These pairs must agree with the switch in assignMemberForCode. If they differed,
  // holdsInactiveMembers would report a member that a copy keeps, or overlook one that a copy
  // drops.
  if constexpr (std::is_same<T, bool>::value) return code == PDT_BOOLEAN || code == PDT_BOOLEAN_ARRAY;
  if constexpr (std::is_same<T, std::string>::value)
    return code == PDT_DATETIME || code == PDT_STRING || code == PDT_STRING_ARRAY;
  if constexpr (std::is_same<T, short>::value) return code == PDT_SINT16 || code == PDT_SINT16_ARRAY;
  if constexpr (std::is_same<T, int>::value) return code == PDT_SINT32 || code == PDT_SINT32_ARRAY;
  if constexpr (std::is_same<T, long long>::value) return code == PDT_SINT64 || code == PDT_SINT64_ARRAY;
  if constexpr (std::is_same<T, signed char>::value) return code == PDT_SINT8 || code == PDT_SINT8_ARRAY;
  if constexpr (std::is_same<T, unsigned short>::value) return code == PDT_UINT16 || code == PDT_UINT16_ARRAY;
  if constexpr (std::is_same<T, unsigned int>::value) return code == PDT_UINT32 || code == PDT_UINT32_ARRAY;
  if constexpr (std::is_same<T, unsigned long long>::value) return code == PDT_UINT64 || code == PDT_UINT64_ARRAY;
  if constexpr (std::is_same<T, unsigned char>::value) return code == PDT_UINT8 || code == PDT_UINT8_ARRAY;
  if constexpr (std::is_same<T, CIMObjectPath>::value)
    return code == PDT_REFERENCE || code == PDT_REFERENCE_ARRAY;
  if constexpr (std::is_same<T, CIMInstance>::value) return code == PDT_INSTANCE || code == PDT_INSTANCE_ARRAY;
  return false;  // the real members
}

// Calls `visit` with a null pointer of each element type, in member order.
template <typename Visit>
void forEachElementType(Visit&& visit) {
  // The pointers carry nothing but a type, which the visitor recovers with remove_pointer_t; they
  // must not be dereferenced. An element type missing from this list would be skipped by
  // assignment and by holdsInactiveMembers.
  visit(static_cast<std::string*>(nullptr));
  visit(static_cast<unsigned char*>(nullptr));
  visit(static_cast<signed char*>(nullptr));
  visit(static_cast<unsigned short*>(nullptr));
  visit(static_cast<short*>(nullptr));
  visit(static_cast<unsigned int*>(nullptr));
  visit(static_cast<int*>(nullptr));
  visit(static_cast<float*>(nullptr));
  visit(static_cast<double*>(nullptr));
  visit(static_cast<unsigned long long*>(nullptr));
  visit(static_cast<long long*>(nullptr));
  visit(static_cast<bool*>(nullptr));
  visit(static_cast<CIMObjectPath*>(nullptr));
  visit(static_cast<CIMInstance*>(nullptr));
}

}  // namespace

CIMProperty::CIMProperty() : m_type(PDT_STRING), m_isKey(false), m_isViewKey(false) {}

// The value is assigned to a fresh holder instead of being constructed in place, so the holder's
// assignment rules apply. An int holder made with the array flag set arrives with m_isArray 0,
// while bool, short and CIMInstance holders keep the flag.
#define CIM_TYPED_PROPERTY_CONSTRUCTOR(T)                                                                  \
  CIMProperty::CIMProperty(std::string name, CIMValue<T> value, bool isKey, Primitive_DataType type,       \
                           bool isViewKey)                                                                 \
      : m_name(std::move(name)), m_type(type), m_isKey(isKey), m_isViewKey(isViewKey) {                    \
    m_first.emplace<CIMValue<T>>() = std::move(value);                                                      \
  }

CIM_TYPED_PROPERTY_CONSTRUCTOR(bool)
CIM_TYPED_PROPERTY_CONSTRUCTOR(std::string)
CIM_TYPED_PROPERTY_CONSTRUCTOR(unsigned char)
CIM_TYPED_PROPERTY_CONSTRUCTOR(signed char)
CIM_TYPED_PROPERTY_CONSTRUCTOR(unsigned short)
CIM_TYPED_PROPERTY_CONSTRUCTOR(short)
CIM_TYPED_PROPERTY_CONSTRUCTOR(unsigned int)
CIM_TYPED_PROPERTY_CONSTRUCTOR(int)
CIM_TYPED_PROPERTY_CONSTRUCTOR(unsigned long long)
CIM_TYPED_PROPERTY_CONSTRUCTOR(CIMObjectPath)
CIM_TYPED_PROPERTY_CONSTRUCTOR(CIMInstance)
CIM_TYPED_PROPERTY_CONSTRUCTOR(float)
CIM_TYPED_PROPERTY_CONSTRUCTOR(double)

#undef CIM_TYPED_PROPERTY_CONSTRUCTOR

CIMProperty::CIMProperty(const CIMProperty& other)
    : m_name(other.m_name), m_type(other.m_type), m_isKey(other.m_isKey), m_isViewKey(other.m_isViewKey) {
  // A code that selects no member gives a copy without values; the false result is ignored on
  // purpose of the copy having nothing to carry.
  assignMemberOfCode(m_type, other);
}

CIMProperty::CIMProperty(CIMProperty&& other) noexcept
    : m_name(std::move(other.m_name)), m_type(other.m_type), m_isKey(other.m_isKey), m_isViewKey(other.m_isViewKey) {
  // Only the name has been taken so far, so the active member is still there to take. The new
  // property has no member yet, so this one goes inline into m_first and nothing is allocated for
  // m_others, which suits noexcept.
  assignMemberOfCode(m_type, std::move(other));
}

CIMProperty& CIMProperty::operator=(const CIMProperty& other) {
  if (this == &other) return *this;
  m_name = other.m_name;
  m_type = other.m_type;
  m_isKey = other.m_isKey;
  m_isViewKey = other.m_isViewKey;
  // Unlike the copy constructor, this goes through inactive members too. Assigning a sint32
  // property holding 5 to one holding the string "x" gives code sint32 with 5 in m_others, while
  // "x" stays in m_first. A bool list in the target would be emptied, as bool holders assign
  // exactly. There is no move assignment, so assigning from an rvalue also lands here.
  forEachElementType([&](auto* type) {
    using T = std::remove_pointer_t<decltype(type)>;
    assignMember<T>(other);
  });
  return *this;
}

CIMProperty::~CIMProperty() = default;

void CIMProperty::setName(std::string name) { m_name = std::move(name); }

CIMValue<CIMObjectPath> CIMProperty::getObjectPathValue() const { return objectPathValue(); }
CIMValue<CIMInstance> CIMProperty::getInstanceValue() const { return instanceValue(); }

template <typename T, typename Source>
void CIMProperty::assignMember(Source&& from) {
  // Assigning an untouched holder to a member that was never given values
  // changes nothing, so no member is made for it.
  const CIMValue<T>& source = from.template member<T>();
  // member() returns the shared static holder when nothing is stored, so equal addresses mean the
  // target has no such member. An empty member that does exist goes on to the assignment, which
  // may still change its flags or clear its list.
  if (isUntouched(source) && &member<T>() == &emptyMember<T>()) return;
  // Handed on as the source came: copied from a kept property, taken from a
  // discarded one.
  if constexpr (std::is_rvalue_reference<Source&&>::value) {
    // Reached only when Source is deduced as a plain type; a const lvalue collapses to an lvalue
    // reference and is copied below.
    mutableMember<T>() = std::move(from.template mutableMember<T>());
  } else {
    mutableMember<T>() = source;
  }
}

template <typename Source>
bool CIMProperty::assignMemberForCode(uint32_t code, CIMProperty& to, Source&& from) {
  // Single and array codes share a member, and date-times are kept as strings. One case runs per
  // call, so forwarding the source in each of them uses it at most once. True means that the code
  // selects a member, even if that member was empty and nothing changed.
  switch (code) {
    case PDT_BOOLEAN:
    case PDT_BOOLEAN_ARRAY: to.assignMember<bool>(std::forward<Source>(from)); return true;
    case PDT_DATETIME:
    case PDT_STRING:
    case PDT_STRING_ARRAY: to.assignMember<std::string>(std::forward<Source>(from)); return true;
    case PDT_SINT16:
    case PDT_SINT16_ARRAY: to.assignMember<short>(std::forward<Source>(from)); return true;
    case PDT_SINT32:
    case PDT_SINT32_ARRAY: to.assignMember<int>(std::forward<Source>(from)); return true;
    case PDT_SINT64:
    case PDT_SINT64_ARRAY: to.assignMember<long long>(std::forward<Source>(from)); return true;
    case PDT_SINT8:
    case PDT_SINT8_ARRAY: to.assignMember<signed char>(std::forward<Source>(from)); return true;
    case PDT_UINT16:
    case PDT_UINT16_ARRAY: to.assignMember<unsigned short>(std::forward<Source>(from)); return true;
    case PDT_UINT32:
    case PDT_UINT32_ARRAY: to.assignMember<unsigned int>(std::forward<Source>(from)); return true;
    case PDT_UINT64:
    case PDT_UINT64_ARRAY: to.assignMember<unsigned long long>(std::forward<Source>(from)); return true;
    case PDT_UINT8:
    case PDT_UINT8_ARRAY: to.assignMember<unsigned char>(std::forward<Source>(from)); return true;
    case PDT_REFERENCE:
    case PDT_REFERENCE_ARRAY: to.assignMember<CIMObjectPath>(std::forward<Source>(from)); return true;
    case PDT_INSTANCE:
    case PDT_INSTANCE_ARRAY: to.assignMember<CIMInstance>(std::forward<Source>(from)); return true;
    default: return false;  // codes 2, 3, 5 to 9 and above 31 carry no value
  }
}

bool CIMProperty::assignMemberOfCode(uint32_t code, const CIMProperty& other) {
  return assignMemberForCode(code, *this, other);
}

bool CIMProperty::assignMemberOfCode(uint32_t code, CIMProperty&& other) noexcept {
  // A named rvalue reference is an lvalue, so without this std::move the values would be copied.
  return assignMemberForCode(code, *this, std::move(other));
}

bool CIMProperty::holdsInactiveMembers() const noexcept {
  const uint32_t code = m_type;
  bool held = false;
  forEachElementType([&](auto* type) {
    using T = std::remove_pointer_t<decltype(type)>;
    // Float and double lists count as inactive under every code. A member with an empty list does
    // not count, even if it is marked null.
    held = held || (!member<T>().m_data.empty() && !codeSelects<T>(code));
  });
  return held;
}

void CIMProperty::keepActiveMemberOnly() noexcept {
  // The move constructor takes the name and the active member and only reads the code and flags,
  // so the name alone has to be put back. With code sint32, "x" in m_first and 5 in m_others, the
  // 5 ends up in m_first and m_others is null. References to members obtained before this call are
  // no longer valid.
  CIMProperty active(std::move(*this));
  m_name = std::move(active.m_name);
  m_others.reset();
  m_first = std::monostate();
  m_first.swap(active.m_first);
}

bool CIMProperty::valuesEqual(uint32_t code, const CIMProperty& left, const CIMProperty& right) {
  switch (code) {
    case PDT_BOOLEAN:
    case PDT_BOOLEAN_ARRAY: return sameLists(left.boolValue(), right.boolValue());
    case PDT_SINT16:
    case PDT_SINT16_ARRAY: return sameLists(left.sint16Value(), right.sint16Value());
    case PDT_SINT32:
    case PDT_SINT32_ARRAY: return sameLists(left.sint32Value(), right.sint32Value());
    case PDT_SINT64:
    case PDT_SINT64_ARRAY: return sameLists(left.sint64Value(), right.sint64Value());
    case PDT_SINT8:
    case PDT_SINT8_ARRAY: return sameLists(left.sint8Value(), right.sint8Value());
    case PDT_STRING:
    case PDT_STRING_ARRAY: return sameLists(left.stringValue(), right.stringValue());
    case PDT_UINT16:
    case PDT_UINT16_ARRAY: return sameLists(left.uint16Value(), right.uint16Value());
    case PDT_UINT32:
    case PDT_UINT32_ARRAY: return sameLists(left.uint32Value(), right.uint32Value());
    case PDT_UINT64:
    case PDT_UINT64_ARRAY: return sameLists(left.uint64Value(), right.uint64Value());
    case PDT_UINT8:
    case PDT_UINT8_ARRAY: return sameLists(left.uint8Value(), right.uint8Value());
    // Elements are compared by CIMObjectPath's operator==, which comes back here for each matching
    // key, so nested references are followed down and their hosts and namespaces are ignored.
    case PDT_REFERENCE: return sameLists(left.objectPathValue(), right.objectPathValue());
    // A path with a date-time key is therefore unequal even to its own copy.
    default: return false;  // date-times, reference arrays, instances: never equal
  }
}

bool CIMProperty::equals(const CIMProperty& other) const {
  // This comparison is case-sensitive, unlike findProperty and the key lookups: "Name" and "name"
  // differ here.
  if (m_name != other.m_name) return false;
  if (m_type != other.m_type) return false;
  if (m_isKey != other.m_isKey) return false;
  return valuesEqual(m_type, *this, other);
}

bool CIMProperty::subclassEqualsViewclass(const CIMProperty& other) const {
  // After this check one code describes both sides, so valuesEqual reads the same member from
  // each.
  if (m_type != other.m_type) return false;
  return valuesEqual(m_type, *this, other);
}

bool CIMProperty::setPropValue(Primitive_DataType type, const CIMProperty& other) {
  // This relies on the numeric order of the codes: those above PDT_REFERENCE are refused, and so
  // are reference arrays, although assignMemberForCode could copy them.
  const bool transferable = type <= PDT_REFERENCE && type != PDT_REFERENCE_ARRAY;
  // The range test comes first and short-circuits, so a refused code throws before any member is
  // touched. Since m_type stays, passing PDT_STRING to a sint32 property fills its string member
  // while its code still selects the int one.
  if (!transferable || !assignMemberOfCode(type, other))
    throw CIMException(CIM_ERR_FAILED, "%s :: %s.", "setPropValue", " :: Operation Failed");
  return true;
}

const CIMProperty* findProperty(const std::vector<CIMProperty>& properties, const std::string& name) {
  for (const CIMProperty& property : properties) {
    // The result points into the caller's vector, so it lasts only until that vector is changed or
    // destroyed.
    if (CommonFunctions::sameName(property.m_name, name)) return &property;
  }
  return nullptr;
}

CIM_FWF_NAMESPACE_END
