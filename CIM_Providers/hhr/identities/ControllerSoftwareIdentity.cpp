/*
 * Turns each cached controller view into one software identity by picking a fixed position out of
 * the view's arrays. enumerateInstances fetches the "SI" views and copies the values over through
 * small helpers, which leave a property out when the view has no value for it. The constructor
 * arguments given by a subclass choose the position, the name property and the classification.
 * getCIMInstance only adds tracing around the base class's answer.
 */
#include "CIM_Providers/hhr/identities/ControllerSoftwareIdentity.h"

#include <optional>
#include <string>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/drives/DriveViewReads.h"

HHR_NAMESPACE_BEGIN

namespace {

// Value `position` of the view's string list; absent when the view lacks the
// property or holds fewer values.
std::optional<std::string> stringAt(const std::vector<CIMProperty>& view, const char* name, unsigned position) {
  const CIMProperty* found = findProperty(view, name);
  if (found == nullptr) return std::nullopt;
  const std::vector<std::string> values = found->getStringValue().m_data;
  // Position 2 needs a list of at least three values; a shorter one counts as having no value
  // instead of being read past its end.
  if (position >= values.size()) return std::nullopt;
  return values[position];
}

std::optional<uint16_t> uint16At(const std::vector<CIMProperty>& view, const char* name, unsigned position) {
  const CIMProperty* found = findProperty(view, name);
  if (found == nullptr) return std::nullopt;
  const std::vector<unsigned short> values = found->getUint16Value().m_data;
  if (position >= values.size()) return std::nullopt;
  return values[position];
}

// An absent value adds no property at all, so a client does not mistake it for empty text.
void addText(CIMInstance& identity, const char* name, const std::optional<std::string>& value, bool isKey = false) {
  if (value) identity.addProperty(stringProperty(name, *value, isKey));
}

}  // namespace

void ControllerSoftwareIdentity::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  CIMInstance identity;
  identity.setPath(path);
  InstanceCacheService& cache = driveCacheOrThrow(path);
  std::vector<CIMInstance> views;
  cache.getRepositoryObject(QEL_OBJ_CONTROLLER, "SI", {}, false, views);
  // No views is not an error: out is left as it came and the caller sees an empty answer.
  if (views.empty()) {
    KyvLogMsg(KYV_LOG_DEBUG, "%s :: Empty list returned for class %s", "enumerateInstances",
              path.getClassName().c_str());
    return;
  }
  for (const CIMInstance& view : views) {
    const std::vector<CIMProperty> properties = view.getPropertyList();
    // One object is reused for all views. Without this clearing, a value missing from this view
    // would show up as the previous controller's.
    identity.removeAllProperties();
    addText(identity, "InstanceID", stringAt(properties, "InstanceID", m_position), true);
    addText(identity, "Manufacturer", stringAt(properties, "Manufacturer", m_position));
    // Name and serial number are read at position 0 whatever m_position is: the name has a
    // property of its own per class, and the WWN belongs to the controller as a whole.
    addText(identity, "Name", stringAt(properties, m_nameProperty, 0));
    addText(identity, "SerialNumber", stringAt(properties, "ControllerWWN", 0));
    addText(identity, "VersionString", stringAt(properties, "VersionString", m_position));
    if (std::optional<uint16_t> build = uint16At(properties, "BuildNumber", m_position)) {
      identity.addProperty(uint16Property("BuildNumber", *build));
    }
    identity.addProperty(uint16ArrayProperty("Classifications", {m_classification}));
    identity.addProperty(CIMProperty("IsEntity", CIMValue<bool>(true, false, false), false, PDT_BOOLEAN, false));
    // Stores a copy, so clearing the object in the next round leaves the finished identities
    // alone.
    out.push_back(identity);
  }
}

void ControllerSoftwareIdentity::getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) {
  KyvTrace(debug_smis_log("getCIMInstance", "ENTER::"));
  SelfEnumeratingPlugin::getCIMInstance(path, out);
  KyvTrace(debug_smis_log("getCIMInstance", "EXIT::"));
}

HHR_NAMESPACE_END
