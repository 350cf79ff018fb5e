/*
 * Builds the new instance in layers: the properties of the held class, then the path's keys, then
 * the client's values, so a later layer replaces an earlier one where the type rule allows it.
 * Each layer above the class goes through one setter, which matches names without regard to case.
 */
#include "sim/cmpi/SfcbClientInstance.h"

#include <algorithm>

#include "sim/cmpi/SimClassDefaults.h"

namespace cmpisim {

namespace {

bool isKind(CMPIType type, CMPIType kind) { return (type & ~CMPI_ARRAY) == kind && (type & CMPI_ARRAY) == 0; }

void setProperty(SimBroker& broker, std::vector<SimNamedData>& properties, const std::string& name,
                 const CMPIData& data) {
  // sfcb keeps a set value's type and value, never its state (a path's key
  // arrives as a plain value).
  const bool none = (data.state & CMPI_nullValue) != 0;
  const CMPIData stored = broker.store(&data.value, data.type, none ? CMPI_nullValue : CMPI_goodValue);
  const auto held = std::find_if(properties.begin(), properties.end(), [&](const SimNamedData& property) {
    return lowerCimName(property.name) == lowerCimName(name);
  });
  // A key without a value clears the property whatever its type; the client's empty properties
  // never get this far.
  if (held == properties.end()) {
    properties.push_back({name, stored});
  } else if (none || sfcbSetsValueOf(held->data.type, data.type)) {
    held->data = stored;
  }
}

}  // namespace

// Held uint16 and sent uint32 gives true; held string and sent uint32 gives false.
bool sfcbSetsValueOf(CMPIType held, CMPIType sent) {
  if (held & CMPI_ARRAY) return (sent & CMPI_ARRAY) != 0;
  for (const CMPIType kind : {CMPI_string, CMPI_dateTime, CMPI_ref, CMPI_instance}) {
    if (isKind(held, kind)) return isKind(sent, kind) || (kind == CMPI_string && isKind(sent, CMPI_chars));
  }
  return true;
}

CMPIInstance* sfcbClientInstance(SimBroker& broker, const std::string& nameSpace, const std::string& className,
                                 const std::vector<SimNamedData>& pathKeys, const CMPIInstance* sent) {
  SimObjectPath* path = broker.makePath(nameSpace, className);
  for (const SimNamedData& key : pathKeys) {
    path->keys.push_back({key.name, broker.store(&key.data.value, key.data.type, key.data.state)});
  }
  SimInstance* made = broker.makeInstance(path);
  if (const SimClassStore::HeldClass* held = broker.classes().find(nameSpace, className)) {
    made->properties = everyClassProperty(broker, *held);
  }
  for (const SimNamedData& key : pathKeys) setProperty(broker, made->properties, key.name, key.data);
  // Without a client instance the result holds just the class properties and keys.
  if (const SimInstance* client = objectOf<SimInstance>(sent)) {
    for (const SimNamedData& property : client->properties) {
      if ((property.data.state & CMPI_nullValue) == 0) setProperty(broker, made->properties, property.name, property.data);
    }
  }
  return &made->face;
}

}  // namespace cmpisim
