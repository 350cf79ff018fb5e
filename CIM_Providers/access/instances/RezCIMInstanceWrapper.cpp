/*
 * Turns C++ values into typed CIM properties and grows array properties by one value. The C++ type
 * chosen in rezAddProp selects a makeProperty overload, which pairs the value with its PDT code
 * and builds the property through propertyOf or listPropertyOf. rezPushBack instead goes through
 * pushBackValue to appendToArray, which reads the present list, extends it and stores it again.
 */
#include "CIM_Providers/access/instances/RezCIMInstanceWrapper.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// T settles the CIMValue type while the PDT code is passed separately. The compiler does not check
// that the two agree, so each overload has to pair them correctly.
template <typename T>
CIMProperty propertyOf(std::string name, const T& value, bool key, Primitive_DataType type, bool viewKey) {
  return CIMProperty(std::move(name), CIMValue<T>(value, false, false), key, type, viewKey);
}

template <typename T>
CIMProperty listPropertyOf(std::string name, std::vector<T> values, bool key, Primitive_DataType type, bool viewKey) {
  return CIMProperty(std::move(name), CIMValue<T>(std::move(values), false, false), key, type, viewKey);
}

// The array's values grown by one, replacing the existing property's list in
// place (its name and flags stay), or a new one-element array.
template <typename T>
void appendToArray(CIMInstance& instance, const std::string& name, const T& value, Primitive_DataType arrayType,
                   std::vector<T> (*valuesOf)(const CIMProperty&)) {
  // Only a missing property is added here; adding without this lookup would give the instance a
  // second property of the same name.
  CIMProperty* existing = instance.getPropertyByName(name);
  if (existing == nullptr) {
    instance.addProperty(listPropertyOf<T>(name, std::vector<T>(1, value), false, arrayType, false));
    return;
  }
  // The accessor returns the list by value, so the push changes only this copy and setPropValue
  // has to store it. Each append therefore copies the whole list, which adds up for long arrays.
  std::vector<T> values = valuesOf(*existing);
  values.push_back(value);
  existing->setPropValue(arrayType, listPropertyOf<T>(name, values, false, arrayType, false));
}

}  // namespace

// The flags come as `key`, then `viewKey`, the reverse of rezAddProp's parameters, which swaps
// them when it calls. Both are bool, so a mix-up would still compile.
CIMProperty rezCIMInstanceWrapper::makeProperty(std::string name, bool value, bool key, bool viewKey) {
  return propertyOf(std::move(name), value, key, PDT_BOOLEAN, viewKey);
}
CIMProperty rezCIMInstanceWrapper::makeProperty(std::string name, const std::vector<bool>& value, bool key,
                                                bool viewKey) {
  return listPropertyOf(std::move(name), value, key, PDT_BOOLEAN_ARRAY, viewKey);
}
// The property carries what getDateAndTimeStringValue returns, not the DateAndTime object;
// PDT_DATETIME marks it as a date.
CIMProperty rezCIMInstanceWrapper::makeProperty(std::string name, const DateAndTime& value, bool key, bool viewKey) {
  return propertyOf(std::move(name), value.getDateAndTimeStringValue(), key, PDT_DATETIME, viewKey);
}
CIMProperty rezCIMInstanceWrapper::makeProperty(std::string name, short value, bool key, bool viewKey) {
  return propertyOf(std::move(name), value, key, PDT_SINT16, viewKey);
}
// A single string is stored as a list of one element, yet keeps the scalar code PDT_STRING, which
// sets it apart from the vector overload with PDT_STRING_ARRAY.
CIMProperty rezCIMInstanceWrapper::makeProperty(std::string name, std::string value, bool key, bool viewKey) {
  std::vector<std::string> one;
  one.push_back(std::move(value));
  return listPropertyOf(std::move(name), std::move(one), key, PDT_STRING, viewKey);
}
// Without this overload a string literal would end up as a bool, because C++ prefers the built-in
// pointer-to-bool conversion to building a std::string. A null pointer becomes an empty string.
CIMProperty rezCIMInstanceWrapper::makeProperty(std::string name, const char* value, bool key, bool viewKey) {
  return propertyOf(std::move(name), std::string(value != nullptr ? value : ""), key, PDT_STRING, viewKey);
}
CIMProperty rezCIMInstanceWrapper::makeProperty(std::string name, std::vector<std::string> value, bool key,
                                                bool viewKey) {
  return listPropertyOf(std::move(name), std::move(value), key, PDT_STRING_ARRAY, viewKey);
}
CIMProperty rezCIMInstanceWrapper::makeProperty(std::string name, unsigned short value, bool key, bool viewKey) {
  return propertyOf(std::move(name), value, key, PDT_UINT16, viewKey);
}
CIMProperty rezCIMInstanceWrapper::makeProperty(std::string name, const std::vector<unsigned short>& value, bool key,
                                                bool viewKey) {
  return listPropertyOf(std::move(name), value, key, PDT_UINT16_ARRAY, viewKey);
}
CIMProperty rezCIMInstanceWrapper::makeProperty(std::string name, unsigned int value, bool key, bool viewKey) {
  return propertyOf(std::move(name), value, key, PDT_UINT32, viewKey);
}
CIMProperty rezCIMInstanceWrapper::makeProperty(std::string name, const std::vector<unsigned int>& value, bool key,
                                                bool viewKey) {
  return listPropertyOf(std::move(name), value, key, PDT_UINT32_ARRAY, viewKey);
}
// An `unsigned long` matches no integer overload exactly and makes the call ambiguous, so callers
// holding one must name `unsigned long long` as T.
CIMProperty rezCIMInstanceWrapper::makeProperty(std::string name, unsigned long long value, bool key, bool viewKey) {
  return propertyOf(std::move(name), value, key, PDT_UINT64, viewKey);
}
CIMProperty rezCIMInstanceWrapper::makeProperty(std::string name, const std::vector<unsigned long long>& value,
                                                bool key, bool viewKey) {
  return listPropertyOf(std::move(name), value, key, PDT_UINT64_ARRAY, viewKey);
}
CIMProperty rezCIMInstanceWrapper::makeProperty(std::string name, unsigned char value, bool key, bool viewKey) {
  return propertyOf(std::move(name), value, key, PDT_UINT8, viewKey);
}
// The cast to the base class makes T a CIMInstance; otherwise the value would be a CIMValue of the
// wrapper type.
CIMProperty rezCIMInstanceWrapper::makeProperty(std::string name, const rezCIMInstanceWrapper& value, bool key,
                                                bool viewKey) {
  return propertyOf(std::move(name), static_cast<const CIMInstance&>(value), key, PDT_INSTANCE, viewKey);
}

// T is named explicitly because it cannot be deduced from a lambda; once it is fixed, the lambda
// converts to the function pointer that appendToArray takes.
void rezCIMInstanceWrapper::pushBackValue(const std::string& name, unsigned char value) {
  appendToArray<unsigned char>(*this, name, value, PDT_UINT8_ARRAY,
                               [](const CIMProperty& p) { return p.getUint8Value().m_data; });
}
void rezCIMInstanceWrapper::pushBackValue(const std::string& name, const std::string& value) {
  appendToArray<std::string>(*this, name, value, PDT_STRING_ARRAY,
                             [](const CIMProperty& p) { return p.getStringValue().m_data; });
}
// A plain int fits this overload and the unsigned char one equally well and does not compile, so
// callers pass an unsigned value.
void rezCIMInstanceWrapper::pushBackValue(const std::string& name, unsigned int value) {
  appendToArray<unsigned int>(*this, name, value, PDT_UINT32_ARRAY,
                              [](const CIMProperty& p) { return p.getUint32Value().m_data; });
}

ACCESS_NAMESPACE_END
