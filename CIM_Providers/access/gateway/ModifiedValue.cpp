/*
 * Reads a changed property into a typed value and decides whether one that no setting serves may
 * be ignored.
 */
#include "CIM_Providers/access/gateway/ModifiedValue.h"

#include "CIM_Providers/access/routines/RoutineArguments.h"
#include "CIM_Providers/framework/values/KeyComparison.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// Reads into a local of the property's own width, then widens it to the shared 32-bit field, which
// stays unchanged when the read fails.
template <typename T>
bool readNumber(const CIMProperty& property, Primitive_DataType type, const CIMValue<T>& (CIMProperty::*member)() const,
                ModifiedValue& value) {
  T number{};
  if (!firstValueOf(property, type, member, number)) return false;
  value.number = number;
  return true;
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

// A key of the same name decides alone: a changed key gives false without a look at the cached
// instance, which is searched only when no key has the name.
bool isPassedOver(const CIMProperty& change, const std::vector<CIMProperty>& keys, CIMInstance& cached) {
  for (const CIMProperty& key : keys) {
    if (key.getName() == change.getName()) return sameHandedBackValue(change, key);
  }
  const CIMProperty* own = cached.findPropertyByName(change.getName());
  return own != nullptr && sameHandedBackValue(change, *own);
}

ACCESS_NAMESPACE_END
