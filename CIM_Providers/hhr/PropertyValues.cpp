/*
 * Converts between plain C++ values and CIM properties. The readers look a property up by name,
 * check its type code before calling the matching getter and hand back the first value, so one
 * absent optional covers a missing, mistyped, null or empty property. The makers go the other way,
 * giving a value its type code and key flag. firstValueAs joins both directions: it reads from one
 * instance and builds a new property under another name, which appendFirstValues repeats over a
 * list.
 */
#include "CIM_Providers/hhr/PropertyValues.h"

HHR_NAMESPACE_BEGIN

namespace {

std::optional<std::string> firstStringOf(const CIMProperty* found) {
  // The type is tested before the getter runs, so a number counts as absent and is not converted
  // to text.
  if (found == nullptr || found->getType() != PDT_STRING) return std::nullopt;
  CIMValue<std::string> value = found->getStringValue();
  // The null flag and the value list are separate, so both are tested; front() on an empty vector
  // is undefined behaviour.
  if (value.m_isNull || value.m_data.empty()) return std::nullopt;
  return value.m_data.front();
}

}  // namespace

std::optional<std::string> firstString(const std::vector<CIMProperty>& properties, const std::string& name) {
  return firstStringOf(findProperty(properties, name));
}

std::optional<std::string> firstString(const CIMInstance& instance, const std::string& name) {
  return firstStringOf(instance.findPropertyByName(name));
}

namespace {

// The first value of the first property of this name and type code.
template <typename T>
std::optional<T> firstValue(const CIMInstance& instance, const std::string& name, Primitive_DataType type,
                            CIMValue<T> (CIMProperty::*read)() const) {
  const CIMProperty* found = instance.findPropertyByName(name);
  // The type code must match exactly: a uint32 property holding 5, read through firstUint16, gives
  // nothing, not 5. The type and read arguments have to agree, since nothing else ties the getter
  // to the code.
  if (found == nullptr || found->getType() != type) return std::nullopt;
  CIMValue<T> value = (found->*read)();
  if (value.m_isNull || value.m_data.empty()) return std::nullopt;
  return value.m_data.front();
}

}  // namespace

std::optional<uint16_t> firstUint16(const CIMInstance& instance, const std::string& name) {
  return firstValue(instance, name, PDT_UINT16, &CIMProperty::getUint16Value);
}

std::optional<uint32_t> firstUint32(const CIMInstance& instance, const std::string& name) {
  return firstValue(instance, name, PDT_UINT32, &CIMProperty::getUint32Value);
}

std::optional<uint64_t> firstUint64(const CIMInstance& instance, const std::string& name) {
  return firstValue(instance, name, PDT_UINT64, &CIMProperty::getUint64Value);
}

std::optional<bool> firstBoolean(const CIMInstance& instance, const std::string& name) {
  return firstValue(instance, name, PDT_BOOLEAN, &CIMProperty::getBoolValue);
}

namespace {

template <typename T>
std::optional<CIMProperty> firstOf(const CIMValue<T>& value, const std::string& name, Primitive_DataType type) {
  if (value.m_isNull || value.m_data.empty()) return std::nullopt;
  // Only the first value is carried over: a source holding 7 and 9 becomes a non-key scalar 7.
  return CIMProperty(name, CIMValue<T>(value.m_data.front(), false, false), false, type, false);
}

}  // namespace

std::optional<CIMProperty> firstValueAs(const CIMInstance& source, const std::string& sourceName,
                                        const std::string& name, Primitive_DataType type) {
  const CIMProperty* found = source.findPropertyByName(sourceName);
  if (found == nullptr || found->getType() != type) return std::nullopt;
  switch (type) {
    case PDT_BOOLEAN:
      return firstOf(found->getBoolValue(), name, type);
    case PDT_UINT16:
      return firstOf(found->getUint16Value(), name, type);
    case PDT_UINT64:
      return firstOf(found->getUint64Value(), name, type);
    // A type with no case here is absent even when the source holds it, so a CopiedValue of
    // PDT_STRING or PDT_UINT32 adds nothing.
    default:
      return std::nullopt;
  }
}

void appendFirstValues(const CIMInstance& source, const std::vector<CopiedValue>& copies,
                       std::vector<CIMProperty>& out) {
  for (const CopiedValue& copy : copies) {
    if (std::optional<CIMProperty> value = firstValueAs(source, copy.sourceName, copy.name, copy.type)) {
      // A missing source leaves no placeholder, so positions in out need not line up with those in
      // copies.
      out.push_back(*value);
    }
  }
}

CIMProperty stringProperty(const std::string& name, const std::string& value, bool isKey) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), isKey, PDT_STRING, false);
}

CIMProperty uint16Property(const std::string& name, uint16_t value) {
  return CIMProperty(name, CIMValue<unsigned short>(value, false, false), false, PDT_UINT16, false);
}

CIMProperty uint64Property(const std::string& name, uint64_t value) {
  return CIMProperty(name, CIMValue<unsigned long long>(value, false, false), false, PDT_UINT64, false);
}

CIMProperty uint64ValuesProperty(const std::string& name, const std::vector<unsigned long long>& values) {
  // The type code stays PDT_UINT64 however many values there are, unlike uint16ArrayProperty,
  // which uses PDT_UINT16_ARRAY.
  return CIMProperty(name, CIMValue<unsigned long long>(values, false, false), false, PDT_UINT64, false);
}

CIMProperty booleanProperty(const std::string& name, bool value) {
  return CIMProperty(name, CIMValue<bool>(value, false, false), false, PDT_BOOLEAN, false);
}

CIMProperty uint16ArrayProperty(const std::string& name, const std::vector<uint16_t>& values) {
  return CIMProperty(name, CIMValue<unsigned short>(std::vector<unsigned short>(values.begin(), values.end()), true,
                                                    false),
                     false, PDT_UINT16_ARRAY, false);
}

CIMProperty referenceProperty(const std::string& name, const CIMObjectPath& path) {
  return CIMProperty(name, CIMValue<CIMObjectPath>(path, false, false), true, PDT_REFERENCE, false);
}

HHR_NAMESPACE_END
