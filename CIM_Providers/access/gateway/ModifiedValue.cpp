#include "CIM_Providers/access/gateway/ModifiedValue.h"

#include <optional>

#include "CIM_Providers/access/routines/RoutineArguments.h"
#include "CIM_Providers/framework/values/KeyComparison.h"

ACCESS_NAMESPACE_BEGIN

namespace {

template <typename T>
bool readNumber(const CIMProperty& property, Primitive_DataType type, const CIMValue<T>& (CIMProperty::*member)() const,
                ModifiedValue& value) {
  T number{};
  if (!firstValueOf(property, type, member, number)) return false;
  value.number = number;
  return true;
}

// Whether a handed-back value is the object's own: numbers by value whatever
// their width, date-times by their text, anything else by type and value.
bool isUnchanged(const CIMProperty& change, const CIMProperty& own) {
  const std::optional<KeyNumber> changed = keyNumber(change);
  const std::optional<KeyNumber> kept = keyNumber(own);
  if (changed || kept) return changed && kept && *changed == *kept;
  if (change.getType() != own.getType()) return false;
  if (change.getType() == PDT_DATETIME) return change.stringValue().m_data == own.stringValue().m_data;
  return change.subclassEqualsViewclass(own);
}

}  // namespace

bool readModifiedValue(const CIMProperty& property, Primitive_DataType type, ModifiedValue& value) {
  switch (type) {
    case PDT_BOOLEAN:
      return firstValueOf(property, type, &CIMProperty::boolValue, value.flag);
    case PDT_UINT8:
      return readNumber(property, type, &CIMProperty::uint8Value, value);
    case PDT_UINT16:
      return readNumber(property, type, &CIMProperty::uint16Value, value);
    case PDT_UINT32:
      return readNumber(property, type, &CIMProperty::uint32Value, value);
    case PDT_STRING:
      return firstValueOf(property, type, &CIMProperty::stringValue, value.text);
    default:
      return false;
  }
}

bool isPassedOver(const CIMProperty& change, const std::vector<CIMProperty>& keys, CIMInstance& cached) {
  for (const CIMProperty& key : keys) {
    if (key.getName() == change.getName()) return isUnchanged(change, key);
  }
  const CIMProperty* own = cached.findPropertyByName(change.getName());
  return own != nullptr && isUnchanged(change, *own);
}

ACCESS_NAMESPACE_END
