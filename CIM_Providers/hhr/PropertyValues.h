#pragma once
// Reading and making the few kinds of property values these classes use.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

// The first string of the first property with exactly this name. Absent
// when there is no such property, it is not a string, it is null or it holds
// no value.
std::optional<std::string> firstString(const std::vector<CIMProperty>& properties, const std::string& name);
std::optional<std::string> firstString(const CIMInstance& instance, const std::string& name);
// The first uint16 or uint32 of the first property with this name; absent
// as above.
std::optional<uint16_t> firstUint16(const CIMInstance& instance, const std::string& name);
std::optional<uint32_t> firstUint32(const CIMInstance& instance, const std::string& name);
std::optional<uint64_t> firstUint64(const CIMInstance& instance, const std::string& name);
std::optional<bool> firstBoolean(const CIMInstance& instance, const std::string& name);

// A non-key scalar named `name` holding the first value of the instance's
// property `sourceName`, which must be of `type` (boolean, uint16 or uint64).
// Absent when that property is missing, of another type, null or empty.
std::optional<CIMProperty> firstValueAs(const CIMInstance& source, const std::string& sourceName,
                                        const std::string& name, Primitive_DataType type);

// One property shown under `name` from the first value of `sourceName`.
struct CopiedValue {
  const char* sourceName;
  const char* name;
  Primitive_DataType type;
};
// Appends, in the list's order, each copy whose source firstValueAs finds.
void appendFirstValues(const CIMInstance& source, const std::vector<CopiedValue>& copies,
                       std::vector<CIMProperty>& out);

CIMProperty stringProperty(const std::string& name, const std::string& value, bool isKey = false);
CIMProperty uint16Property(const std::string& name, uint16_t value);
CIMProperty uint64Property(const std::string& name, uint64_t value);
// A uint64 property holding every one of the values.
CIMProperty uint64ValuesProperty(const std::string& name, const std::vector<unsigned long long>& values);
CIMProperty booleanProperty(const std::string& name, bool value);
CIMProperty uint16ArrayProperty(const std::string& name, const std::vector<uint16_t>& values);
// A reference key holding one object path.
CIMProperty referenceProperty(const std::string& name, const CIMObjectPath& path);

HHR_NAMESPACE_END
