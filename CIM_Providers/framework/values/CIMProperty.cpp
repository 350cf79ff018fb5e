#include "CIM_Providers/framework/values/CIMProperty.h"

#include <utility>

#include "CIM_Providers/framework/values/CIMException.h"

CIM_FWF_NAMESPACE_BEGIN

namespace {

// Position by position over two lists of the same element type.
template <typename T>
bool sameLists(const CIMValue<T>& left, const CIMValue<T>& right) {
  if (left.m_data.size() != right.m_data.size()) return false;
  for (size_t i = 0; i < left.m_data.size(); ++i)
    if (!(left.m_data[i] == right.m_data[i])) return false;
  return true;
}

}  // namespace

CIMProperty::CIMProperty() : m_type(PDT_STRING), m_isKey(false), m_isViewKey(false) {}

#define CIM_TYPED_PROPERTY_CONSTRUCTOR(T, member)                                                          \
  CIMProperty::CIMProperty(std::string name, CIMValue<T> value, bool isKey, Primitive_DataType type,       \
                           bool isViewKey)                                                                 \
      : CIMProperty() {                                                                                    \
    m_name = std::move(name);                                                                              \
    member = std::move(value);                                                                             \
    m_isKey = isKey;                                                                                       \
    m_type = type;                                                                                         \
    m_isViewKey = isViewKey;                                                                               \
  }

CIM_TYPED_PROPERTY_CONSTRUCTOR(bool, m_boolValue)
CIM_TYPED_PROPERTY_CONSTRUCTOR(std::string, m_stringValue)
CIM_TYPED_PROPERTY_CONSTRUCTOR(unsigned char, m_uint8Value)
CIM_TYPED_PROPERTY_CONSTRUCTOR(signed char, m_sint8Value)
CIM_TYPED_PROPERTY_CONSTRUCTOR(unsigned short, m_uint16Value)
CIM_TYPED_PROPERTY_CONSTRUCTOR(short, m_sint16Value)
CIM_TYPED_PROPERTY_CONSTRUCTOR(unsigned int, m_uint32Value)
CIM_TYPED_PROPERTY_CONSTRUCTOR(int, m_sint32Value)
CIM_TYPED_PROPERTY_CONSTRUCTOR(unsigned long long, m_uint64Value)
CIM_TYPED_PROPERTY_CONSTRUCTOR(CIMObjectPath, m_objectPathValue)
CIM_TYPED_PROPERTY_CONSTRUCTOR(CIMInstance, m_instanceValue)
CIM_TYPED_PROPERTY_CONSTRUCTOR(float, m_real32Value)
CIM_TYPED_PROPERTY_CONSTRUCTOR(double, m_real64Value)

#undef CIM_TYPED_PROPERTY_CONSTRUCTOR

CIMProperty::CIMProperty(const CIMProperty& other)
    : m_name(other.m_name), m_type(other.m_type), m_isKey(other.m_isKey), m_isViewKey(other.m_isViewKey) {
  assignMemberOfCode(m_type, other);
}

CIMProperty::CIMProperty(CIMProperty&& other) noexcept
    : m_name(std::move(other.m_name)), m_type(other.m_type), m_isKey(other.m_isKey), m_isViewKey(other.m_isViewKey) {
  assignMemberOfCode(m_type, std::move(other));
}

CIMProperty& CIMProperty::operator=(const CIMProperty& other) {
  if (this == &other) return *this;
  m_name = other.m_name;
  m_type = other.m_type;
  m_isKey = other.m_isKey;
  m_isViewKey = other.m_isViewKey;
  m_stringValue = other.m_stringValue;
  m_uint8Value = other.m_uint8Value;
  m_sint8Value = other.m_sint8Value;
  m_uint16Value = other.m_uint16Value;
  m_sint16Value = other.m_sint16Value;
  m_uint32Value = other.m_uint32Value;
  m_sint32Value = other.m_sint32Value;
  m_real32Value = other.m_real32Value;
  m_real64Value = other.m_real64Value;
  m_uint64Value = other.m_uint64Value;
  m_sint64Value = other.m_sint64Value;
  m_boolValue = other.m_boolValue;
  m_objectPathValue = other.m_objectPathValue;
  m_instanceValue = other.m_instanceValue;
  return *this;
}

CIMProperty::~CIMProperty() = default;

void CIMProperty::setName(std::string name) { m_name = std::move(name); }

CIMValue<CIMObjectPath> CIMProperty::getObjectPathValue() const { return m_objectPathValue; }
CIMValue<CIMInstance> CIMProperty::getInstanceValue() const { return m_instanceValue; }

template <typename Source>
bool CIMProperty::assignMember(uint32_t code, CIMProperty& to, Source&& from) {
  // Each member is handed on as the source came: copied from a kept
  // property, taken from a discarded one.
  auto&& source = std::forward<Source>(from);
  using From = decltype(source);
  switch (code) {
    case PDT_BOOLEAN:
    case PDT_BOOLEAN_ARRAY: to.m_boolValue = std::forward<From>(source).m_boolValue; return true;
    case PDT_DATETIME:
    case PDT_STRING:
    case PDT_STRING_ARRAY: to.m_stringValue = std::forward<From>(source).m_stringValue; return true;
    case PDT_SINT16:
    case PDT_SINT16_ARRAY: to.m_sint16Value = std::forward<From>(source).m_sint16Value; return true;
    case PDT_SINT32:
    case PDT_SINT32_ARRAY: to.m_sint32Value = std::forward<From>(source).m_sint32Value; return true;
    case PDT_SINT64:
    case PDT_SINT64_ARRAY: to.m_sint64Value = std::forward<From>(source).m_sint64Value; return true;
    case PDT_SINT8:
    case PDT_SINT8_ARRAY: to.m_sint8Value = std::forward<From>(source).m_sint8Value; return true;
    case PDT_UINT16:
    case PDT_UINT16_ARRAY: to.m_uint16Value = std::forward<From>(source).m_uint16Value; return true;
    case PDT_UINT32:
    case PDT_UINT32_ARRAY: to.m_uint32Value = std::forward<From>(source).m_uint32Value; return true;
    case PDT_UINT64:
    case PDT_UINT64_ARRAY: to.m_uint64Value = std::forward<From>(source).m_uint64Value; return true;
    case PDT_UINT8:
    case PDT_UINT8_ARRAY: to.m_uint8Value = std::forward<From>(source).m_uint8Value; return true;
    case PDT_REFERENCE:
    case PDT_REFERENCE_ARRAY: to.m_objectPathValue = std::forward<From>(source).m_objectPathValue; return true;
    case PDT_INSTANCE:
    case PDT_INSTANCE_ARRAY: to.m_instanceValue = std::forward<From>(source).m_instanceValue; return true;
    default: return false;  // codes 2, 3, 5 to 9 and above 31 carry no value
  }
}

bool CIMProperty::assignMemberOfCode(uint32_t code, const CIMProperty& other) {
  return assignMember(code, *this, other);
}

bool CIMProperty::assignMemberOfCode(uint32_t code, CIMProperty&& other) noexcept {
  return assignMember(code, *this, std::move(other));
}

bool CIMProperty::holdsInactiveMembers() const noexcept {
  // A property made empty and given the same type code shows which members
  // the code selects: those an assignment of the code would fill.
  const uint32_t code = m_type;
  const auto heldOutside = [code](uint32_t first, uint32_t second, bool empty) {
    return !empty && code != first && code != second;
  };
  return heldOutside(PDT_BOOLEAN, PDT_BOOLEAN_ARRAY, m_boolValue.m_data.empty()) ||
         (!m_stringValue.m_data.empty() && code != PDT_DATETIME && code != PDT_STRING && code != PDT_STRING_ARRAY) ||
         heldOutside(PDT_SINT16, PDT_SINT16_ARRAY, m_sint16Value.m_data.empty()) ||
         heldOutside(PDT_SINT32, PDT_SINT32_ARRAY, m_sint32Value.m_data.empty()) ||
         heldOutside(PDT_SINT64, PDT_SINT64_ARRAY, m_sint64Value.m_data.empty()) ||
         heldOutside(PDT_SINT8, PDT_SINT8_ARRAY, m_sint8Value.m_data.empty()) ||
         heldOutside(PDT_UINT16, PDT_UINT16_ARRAY, m_uint16Value.m_data.empty()) ||
         heldOutside(PDT_UINT32, PDT_UINT32_ARRAY, m_uint32Value.m_data.empty()) ||
         heldOutside(PDT_UINT64, PDT_UINT64_ARRAY, m_uint64Value.m_data.empty()) ||
         heldOutside(PDT_UINT8, PDT_UINT8_ARRAY, m_uint8Value.m_data.empty()) ||
         heldOutside(PDT_REFERENCE, PDT_REFERENCE_ARRAY, m_objectPathValue.m_data.empty()) ||
         heldOutside(PDT_INSTANCE, PDT_INSTANCE_ARRAY, m_instanceValue.m_data.empty()) ||
         !m_real32Value.m_data.empty() || !m_real64Value.m_data.empty();
}

void CIMProperty::keepActiveMemberOnly() noexcept {
  CIMProperty active(std::move(*this));
  m_name = std::move(active.m_name);
  m_stringValue.reset();
  m_uint8Value.reset();
  m_sint8Value.reset();
  m_uint16Value.reset();
  m_sint16Value.reset();
  m_uint32Value.reset();
  m_sint32Value.reset();
  m_real32Value.reset();
  m_real64Value.reset();
  m_uint64Value.reset();
  m_sint64Value.reset();
  m_boolValue.reset();
  m_objectPathValue.reset();
  m_instanceValue.reset();
  assignMemberOfCode(m_type, std::move(active));
}

bool CIMProperty::valuesEqual(uint32_t code, const CIMProperty& left, const CIMProperty& right) {
  switch (code) {
    case PDT_BOOLEAN:
    case PDT_BOOLEAN_ARRAY: return sameLists(left.m_boolValue, right.m_boolValue);
    case PDT_SINT16:
    case PDT_SINT16_ARRAY: return sameLists(left.m_sint16Value, right.m_sint16Value);
    case PDT_SINT32:
    case PDT_SINT32_ARRAY: return sameLists(left.m_sint32Value, right.m_sint32Value);
    case PDT_SINT64:
    case PDT_SINT64_ARRAY: return sameLists(left.m_sint64Value, right.m_sint64Value);
    case PDT_SINT8:
    case PDT_SINT8_ARRAY: return sameLists(left.m_sint8Value, right.m_sint8Value);
    case PDT_STRING:
    case PDT_STRING_ARRAY: return sameLists(left.m_stringValue, right.m_stringValue);
    case PDT_UINT16:
    case PDT_UINT16_ARRAY: return sameLists(left.m_uint16Value, right.m_uint16Value);
    case PDT_UINT32:
    case PDT_UINT32_ARRAY: return sameLists(left.m_uint32Value, right.m_uint32Value);
    case PDT_UINT64:
    case PDT_UINT64_ARRAY: return sameLists(left.m_uint64Value, right.m_uint64Value);
    case PDT_UINT8:
    case PDT_UINT8_ARRAY: return sameLists(left.m_uint8Value, right.m_uint8Value);
    case PDT_REFERENCE: return sameLists(left.m_objectPathValue, right.m_objectPathValue);
    default: return false;  // date-times, reference arrays, instances: never equal
  }
}

bool CIMProperty::equals(const CIMProperty& other) const {
  if (m_name != other.m_name) return false;
  if (m_type != other.m_type) return false;
  if (m_isKey != other.m_isKey) return false;
  return valuesEqual(m_type, *this, other);
}

bool CIMProperty::subclassEqualsViewclass(const CIMProperty& other) const {
  if (m_type != other.m_type) return false;
  return valuesEqual(m_type, *this, other);
}

bool CIMProperty::setPropValue(Primitive_DataType type, const CIMProperty& other) {
  const bool transferable = type <= PDT_REFERENCE && type != PDT_REFERENCE_ARRAY;
  if (!transferable || !assignMemberOfCode(type, other))
    throw CIMException(CIM_ERR_FAILED, "%s :: %s.", "setPropValue", " :: Operation Failed");
  return true;
}

CIM_FWF_NAMESPACE_END
