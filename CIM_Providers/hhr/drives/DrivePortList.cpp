/*
 * Reads the port list from the cache once, on construction, and then answers lookups by drive from
 * that copy. Changes in the cache after that are not seen.
 */
#include "CIM_Providers/hhr/drives/DrivePortList.h"

#include "CIM_Providers/hhr/PropertyValues.h"

HHR_NAMESPACE_BEGIN

std::optional<std::string> firstOfList(const CIMInstance& entry, const char* name) {
  // The list is kept in a local because the pointer found next points into it.
  const std::vector<CIMProperty> properties = entry.getPropertyList();
  const CIMProperty* found = findProperty(properties, name);
  if (found == nullptr) return std::nullopt;
  CIMValue<std::string> value = found->getStringValue();
  if (value.m_isNull || value.m_data.empty()) return std::nullopt;
  return value.m_data.front();
}

DrivePortList::DrivePortList(InstanceCacheService& cache) {
  cache.getRepositoryObject(QEL_OBJ_PHYSICAL_DEVICE, "LP", {}, false, m_entries);
}

bool DrivePortList::findEntry(const std::string& driveId, std::optional<CIMProperty>& addresses) const {
  // The added "_" stops one id from matching a longer one: "1_0_3" becomes "1_0_3_", which fits
  // "1_0_3_0" but not "1_0_30_0".
  const std::string head = driveId + "_";
  for (const CIMInstance& entry : m_entries) {
    std::optional<std::string> first = firstOfList(entry, "DeviceID");
    if (!first || first->compare(0, head.size(), head) != 0) continue;
    // Clears what the caller passed in, so a true result with no addresses means the entry has no
    // string array of them.
    addresses.reset();
    const std::vector<CIMProperty> properties = entry.getPropertyList();
    const CIMProperty* found = findProperty(properties, "PermanentAddress");
    if (found != nullptr && found->getType() == PDT_STRING_ARRAY) addresses = *found;
    return true;
  }
  return false;
}

HHR_NAMESPACE_END
