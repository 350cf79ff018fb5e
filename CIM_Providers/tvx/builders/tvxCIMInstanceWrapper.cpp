/*
 * Turns C++ values into typed CIM properties and gathers them in the one instance the wrapper
 * holds. Each tvxAddProp overload takes its CIM type from the C++ type of the argument and goes
 * through single or array, which build the value and the property around it. tvxPushBack instead
 * looks a property up by name and extends its array, so a list can grow one value at a time.
 */
#include "CIM_Providers/tvx/builders/tvxCIMInstanceWrapper.h"

TVX_NAMESPACE_BEGIN

namespace {

// T decides which CIMValue is stored, while type is the CIM type announced beside it. The two are
// passed separately, so each caller must keep them in step.
template <typename T>
CIMProperty single(std::string name, const T& value, bool isKey, Primitive_DataType type, bool flag) {
  return CIMProperty(std::move(name), CIMValue<T>(value, false, false), isKey, type, flag);
}

// An empty vector still yields an array property with no elements, not a missing property.
template <typename T>
CIMProperty array(std::string name, const std::vector<T>& values, bool isKey, Primitive_DataType type, bool flag) {
  return CIMProperty(std::move(name), CIMValue<T>(values, true, false), isKey, type, flag);
}

}  // namespace

void tvxCIMInstanceWrapper::tvxAddProp(std::string name, const std::string& value, bool flag, bool isKey) {
  m_instance.addProperty(single(std::move(name), value, isKey, PDT_STRING, flag));
}
// Without this overload a string literal would pick the bool one, because pointer to bool is a
// standard conversion and ranks above building a std::string. Null becomes the empty string, since
// a std::string must not be built from a null pointer.
void tvxCIMInstanceWrapper::tvxAddProp(std::string name, const char* value, bool flag, bool isKey) {
  tvxAddProp(std::move(name), std::string(value != nullptr ? value : ""), flag, isKey);
}
void tvxCIMInstanceWrapper::tvxAddProp(std::string name, const std::vector<std::string>& value, bool flag,
                                       bool isKey) {
  m_instance.addProperty(array(std::move(name), value, isKey, PDT_STRING_ARRAY, flag));
}
void tvxCIMInstanceWrapper::tvxAddProp(std::string name, unsigned char value, bool flag, bool isKey) {
  m_instance.addProperty(single(std::move(name), value, isKey, PDT_UINT8, flag));
}
void tvxCIMInstanceWrapper::tvxAddProp(std::string name, const std::vector<unsigned char>& value, bool flag,
                                       bool isKey) {
  m_instance.addProperty(array(std::move(name), value, isKey, PDT_UINT8_ARRAY, flag));
}
void tvxCIMInstanceWrapper::tvxAddProp(std::string name, unsigned short value, bool flag, bool isKey) {
  m_instance.addProperty(single(std::move(name), value, isKey, PDT_UINT16, flag));
}
void tvxCIMInstanceWrapper::tvxAddProp(std::string name, const std::vector<unsigned short>& value, bool flag,
                                       bool isKey) {
  m_instance.addProperty(array(std::move(name), value, isKey, PDT_UINT16_ARRAY, flag));
}
// A plain int matches none of the integer overloads exactly and makes the call ambiguous, so
// callers must pass the exact width the property is to have.
void tvxCIMInstanceWrapper::tvxAddProp(std::string name, unsigned int value, bool flag, bool isKey) {
  m_instance.addProperty(single(std::move(name), value, isKey, PDT_UINT32, flag));
}
void tvxCIMInstanceWrapper::tvxAddProp(std::string name, const std::vector<unsigned int>& value, bool flag,
                                       bool isKey) {
  m_instance.addProperty(array(std::move(name), value, isKey, PDT_UINT32_ARRAY, flag));
}
void tvxCIMInstanceWrapper::tvxAddProp(std::string name, unsigned long long value, bool flag, bool isKey) {
  m_instance.addProperty(single(std::move(name), value, isKey, PDT_UINT64, flag));
}
void tvxCIMInstanceWrapper::tvxAddProp(std::string name, const std::vector<unsigned long long>& value, bool flag,
                                       bool isKey) {
  m_instance.addProperty(array(std::move(name), value, isKey, PDT_UINT64_ARRAY, flag));
}
void tvxCIMInstanceWrapper::tvxAddProp(std::string name, short value, bool flag, bool isKey) {
  m_instance.addProperty(single(std::move(name), value, isKey, PDT_SINT16, flag));
}
void tvxCIMInstanceWrapper::tvxAddProp(std::string name, bool value, bool flag, bool isKey) {
  m_instance.addProperty(single(std::move(name), value, isKey, PDT_BOOLEAN, flag));
}
// The nested wrapper is unwrapped here: the property's value is its CIMInstance.
void tvxCIMInstanceWrapper::tvxAddProp(std::string name, const tvxCIMInstanceWrapper& value, bool flag,
                                       bool isKey) {
  m_instance.addProperty(single(std::move(name), value.m_instance, isKey, PDT_INSTANCE, flag));
}
// The date goes in as text, and the type PDT_DATETIME is what marks it as a date.
void tvxCIMInstanceWrapper::tvxAddProp(std::string name, const DateAndTime& value, bool flag, bool isKey) {
  m_instance.addProperty(single(std::move(name), value.getDateAndTimeStringValue(), isKey, PDT_DATETIME, flag));
}

// Here member selects the typed value of the property to read and rewrite, and must fit both T and
// arrayType. Pushing 1 and then 3 under one name first makes a property holding {1}, then reads
// {1} back and stores {1, 3}.
template <typename T>
void tvxCIMInstanceWrapper::pushBack(const std::string& name, const T& value, Primitive_DataType arrayType,
                                     CIMValue<T>& (CIMProperty::*member)()) {
  CIMProperty* existing = m_instance.getPropertyByName(name);
  if (existing == nullptr) {
    m_instance.addProperty(array(name, std::vector<T>{value}, false, arrayType, false));
    return;
  }
  // The elements are copied out, extended and stored as a new CIMValue marked as an array; the
  // property found is changed in place, not added a second time.
  std::vector<T> values = (existing->*member)().m_data;
  values.push_back(value);
  (existing->*member)() = CIMValue<T>(values, true, false);
  // Set again so that the announced type agrees with the array just stored, whatever type the
  // property was added with.
  existing->setType(arrayType);
}

// A further element type needs its own overload, naming the PDT array type and the CIMProperty
// accessor that belong to it.
void tvxCIMInstanceWrapper::tvxPushBack(std::string name, const std::string& value) {
  pushBack(name, value, PDT_STRING_ARRAY, &CIMProperty::mutableStringValue);
}
void tvxCIMInstanceWrapper::tvxPushBack(std::string name, unsigned char value) {
  pushBack(name, value, PDT_UINT8_ARRAY, &CIMProperty::mutableUint8Value);
}
void tvxCIMInstanceWrapper::tvxPushBack(std::string name, unsigned int value) {
  pushBack(name, value, PDT_UINT32_ARRAY, &CIMProperty::mutableUint32Value);
}

TVX_NAMESPACE_END
