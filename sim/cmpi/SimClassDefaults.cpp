/*
 * Turns the default texts of a held class's properties into CMPI values, for filling a new
 * instance. classDefaults and everyClassProperty walk the same flattened property map and differ
 * only in what they do when defaultData yields nothing: the first skips the property, the second
 * adds it as a typed null. Strings and date-times are made through the broker, while numbers and
 * booleans need no broker object.
 */
#include "sim/cmpi/SimClassDefaults.h"

#include <cstdlib>
#include <optional>

namespace cmpisim {

namespace {

// Matches the lower-case spelling exactly. Reals, char16, references and array types are absent,
// so defaultData gives no value for them even when the class declares a default.
std::optional<CMPIType> scalarType(const std::string& type) {
  static const std::pair<const char*, CMPIType> kTypes[] = {
      {"boolean", CMPI_boolean}, {"uint8", CMPI_uint8},   {"uint16", CMPI_uint16}, {"uint32", CMPI_uint32},
      {"uint64", CMPI_uint64},   {"sint8", CMPI_sint8},   {"sint16", CMPI_sint16}, {"sint32", CMPI_sint32},
      {"sint64", CMPI_sint64},   {"string", CMPI_string}, {"datetime", CMPI_dateTime}};
  for (const auto& [name, cmpiType] : kTypes) {
    if (type == name) return cmpiType;
  }
  return std::nullopt;
}

// The text of one or more adjacent quoted MOF strings, escapes read.
std::optional<std::string> quotedText(const std::string& literal) {
  std::string text;
  size_t at = 0;
  while (at < literal.size()) {
    // Right after a closing quote only another opening quote may follow: "ab""cd" gives abcd,
    // while a blank between the two gives no value.
    if (literal[at] != '"') return std::nullopt;
    for (++at; at < literal.size() && literal[at] != '"'; ++at) {
      // Stepping over the backslash keeps an escaped quote from ending the string.
      if (literal[at] == '\\' && at + 1 < literal.size()) ++at;
      text += literal[at];
    }
    if (at >= literal.size()) return std::nullopt;
    ++at;
  }
  return text;
}

std::optional<CMPIData> defaultData(SimBroker& broker, const MofProperty& property) {
  const std::optional<CMPIType> type = scalarType(property.type);
  const std::string& literal = property.defaultValue;
  if (!type || literal.empty() || lowerCimName(literal) == "null") return std::nullopt;
  switch (*type) {
    case CMPI_string: {
      const std::optional<std::string> text = quotedText(literal);
      if (!text) return std::nullopt;
      return broker.text(*text);
    }
    case CMPI_dateTime: {
      const std::optional<std::string> text = quotedText(literal);
      if (!text) return std::nullopt;
      return broker.dateTime(*text);
    }
    case CMPI_boolean:
      if (lowerCimName(literal) != "true" && lowerCimName(literal) != "false") return std::nullopt;
      return SimBroker::number(CMPI_boolean, lowerCimName(literal) == "true" ? 1 : 0);
    default: {
      char* end = nullptr;
      // Base 0 reads 0x10 as 16 and 010 as 8. Text left over after the digits, as in 101b, gives
      // no value instead of a partial number.
      const long long number = std::strtoll(literal.c_str(), &end, 0);
      if (end == literal.c_str() || *end != '\0') return std::nullopt;
      // The cast keeps the sign bits, so -1 is passed on as 64 set bits.
      return SimBroker::number(*type, static_cast<uint64_t>(number));
    }
  }
}

}  // namespace

std::vector<SimNamedData> classDefaults(SimBroker& broker, const SimClassStore::HeldClass& held) {
  std::vector<SimNamedData> defaults;
  for (const auto& [key, property] : held.properties) {
    if (const std::optional<CMPIData> data = defaultData(broker, property)) defaults.push_back({property.name, *data});
  }
  return defaults;
}

std::vector<SimNamedData> everyClassProperty(SimBroker& broker, const SimClassStore::HeldClass& held) {
  std::vector<SimNamedData> every;
  for (const auto& [key, property] : held.properties) {
    const std::optional<CMPIData> data = defaultData(broker, property);
    // An array property with a default also lands here, as a null of its array type.
    every.push_back({property.name, data ? *data : CMPIData{declaredCmpiType(property), CMPI_nullValue, {}}});
  }
  return every;
}

// For "uint16[]" the last two characters are cut, "uint16" is looked up and CMPI_ARRAY is added to
// the result. An unknown element type leaves CMPI_null as the base.
CMPIType declaredCmpiType(const MofProperty& property) {
  const bool array = property.type.size() > 2 && property.type.compare(property.type.size() - 2, 2, "[]") == 0;
  const std::string element = array ? property.type.substr(0, property.type.size() - 2) : property.type;
  CMPIType type = CMPI_null;
  if (element == "ref") {
    type = CMPI_ref;
  } else if (element == "real32") {
    type = CMPI_real32;
  } else if (element == "real64") {
    type = CMPI_real64;
  } else if (element == "char16") {
    type = CMPI_char16;
  } else if (const std::optional<CMPIType> scalar = scalarType(element)) {
    type = *scalar;
  }
  return array ? static_cast<CMPIType>(type | CMPI_ARRAY) : type;
}

}  // namespace cmpisim
