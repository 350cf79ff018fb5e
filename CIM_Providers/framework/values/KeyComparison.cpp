/*
 * Decides whether the keys of a request pick out an instance, reducing a single integer key to a
 * sign and a magnitude so that differing integer types compare by value. A path comparison checks
 * the class name, matches the two key lists by name and then compares each matched pair of values.
 * A reference value leads back into the path comparison, so nested references recurse. The
 * functions keep no state and only read their arguments.
 */
#include "CIM_Providers/framework/values/KeyComparison.h"

#include <type_traits>

#include "CIM_Providers/framework/CommonFunctions.h"

CIM_FWF_NAMESPACE_BEGIN

namespace {

template <typename T>
std::optional<KeyNumber> numberOf(const CIMValue<T>& value) {
  // A value with no element or with several is not a single number, and front() needs at least
  // one.
  if (value.m_data.size() != 1) return std::nullopt;
  const T number = value.m_data.front();
  if constexpr (std::is_signed_v<T>) {
    // Subtracting in unsigned arithmetic works even for the lowest value, which has no positive
    // counterpart: a sint8 of -128 converts to 2^64 - 128, and zero minus that wraps to 128.
    if (number < 0) return KeyNumber{true, 0ull - static_cast<unsigned long long>(static_cast<long long>(number))};
  }
  return KeyNumber{false, static_cast<unsigned long long>(number)};
}

bool isArrayType(Primitive_DataType type) { return type % 2 == 1; }

bool isNumberType(Primitive_DataType type) {
  switch (type) {
    case PDT_UINT8:
    case PDT_UINT16:
    case PDT_UINT32:
    case PDT_UINT64:
    case PDT_SINT8:
    case PDT_SINT16:
    case PDT_SINT32:
    case PDT_SINT64:
      return true;
    default:
      return false;
  }
}

template <typename T>
bool sameSingle(const CIMValue<T>& left, const CIMValue<T>& right) {
  return left.m_data.size() == 1 && right.m_data.size() == 1 && left.m_data.front() == right.m_data.front();
}

}  // namespace

std::optional<KeyNumber> keyNumber(const CIMProperty& key) {
  switch (key.getType()) {
    case PDT_UINT8: return numberOf(key.uint8Value());
    case PDT_UINT16: return numberOf(key.uint16Value());
    case PDT_UINT32: return numberOf(key.uint32Value());
    case PDT_UINT64: return numberOf(key.uint64Value());
    case PDT_SINT8: return numberOf(key.sint8Value());
    case PDT_SINT16: return numberOf(key.sint16Value());
    case PDT_SINT32: return numberOf(key.sint32Value());
    case PDT_SINT64: return numberOf(key.sint64Value());
    default: return std::nullopt;
  }
}

std::optional<unsigned long long> unsignedKeyNumber(const CIMProperty& key) {
  const std::optional<KeyNumber> number = keyNumber(key);
  if (!number || number->negative) return std::nullopt;
  return number->magnitude;
}

bool sameKeyValue(const CIMProperty& asked, const CIMProperty& own) {
  // One numeric side is enough to enter: uint32 5 equals uint64 5, while 5 against the string "5"
  // leaves one side empty and fails.
  if (isNumberType(asked.getType()) || isNumberType(own.getType())) {
    const std::optional<KeyNumber> left = keyNumber(asked);
    const std::optional<KeyNumber> right = keyNumber(own);
    return left && right && *left == *right;
  }
  if (asked.getType() != own.getType()) return false;
  switch (asked.getType()) {
    case PDT_STRING: return sameSingle(asked.stringValue(), own.stringValue());
    case PDT_BOOLEAN: return sameSingle(asked.boolValue(), own.boolValue());
    case PDT_REFERENCE: {
      const CIMValue<CIMObjectPath>& left = asked.objectPathValue();
      const CIMValue<CIMObjectPath>& right = own.objectPathValue();
      return left.m_data.size() == 1 && right.m_data.size() == 1 &&
             pathNamesInstance(left.m_data.front(), right.m_data.front());
    }
    default: return false;
  }
}

bool sameHandedBackValue(const CIMProperty& handedBack, const CIMProperty& own) {
  const std::optional<KeyNumber> given = keyNumber(handedBack);
  const std::optional<KeyNumber> kept = keyNumber(own);
  // Unlike sameKeyValue, this goes on when neither side yields a number, so arrays and empty
  // numeric values still reach the comparisons below.
  if (given || kept) return given && kept && *given == *kept;
  if (handedBack.getType() != own.getType()) return false;
  if (handedBack.getType() == PDT_DATETIME) return handedBack.stringValue().m_data == own.stringValue().m_data;
  return handedBack.subclassEqualsViewclass(own);
}

// An array is no value a path can carry: an instance's key of an array type
// is left out of the comparison.
bool keysNameInstance(const std::vector<CIMProperty>& asked, const std::vector<CIMProperty>& own) {
  size_t compared = 0;
  for (const CIMProperty& key : own) {
    if (isArrayType(key.getType())) continue;
    ++compared;
    size_t named = 0;
    const CIMProperty* match = nullptr;
    for (const CIMProperty& candidate : asked) {
      if (!CommonFunctions::sameName(candidate.getName(), key.getName())) continue;
      ++named;
      match = &candidate;
    }
    // A key named twice in the request is refused even if both values agree; match is set whenever
    // named is 1.
    if (named != 1 || !sameKeyValue(*match, key)) return false;
  }
  // Catches surplus keys: own keys A and B against asked A, B and C give 2 against 3.
  return compared == asked.size();
}

bool pathNamesInstance(const CIMObjectPath& asked, const CIMObjectPath& own) {
  return CommonFunctions::sameName(asked.getClassName(), own.getClassName()) && keysNameInstance(asked.keys(), own.keys());
}

CIM_FWF_NAMESPACE_END
