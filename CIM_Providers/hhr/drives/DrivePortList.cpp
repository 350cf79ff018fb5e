#include "CIM_Providers/hhr/drives/DrivePortList.h"

HHR_NAMESPACE_BEGIN

namespace {

std::optional<std::string> firstOfList(const CIMInstance& entry, const char* name) {
  for (const CIMProperty& property : entry.getPropertyList()) {
    if (property.getName() != name) continue;
    if (property.getType() != PDT_STRING_ARRAY && property.getType() != PDT_STRING) return std::nullopt;
    CIMValue<std::string> value = property.getStringValue();
    if (value.m_isNull || value.m_data.empty()) return std::nullopt;
    return value.m_data.front();
  }
  return std::nullopt;
}

}  // namespace

DrivePortList::DrivePortList(InstanceCacheService& cache) {
  cache.getRepositoryObject(QEL_OBJ_PHYSICAL_DEVICE, "LP", {}, false, m_entries);
}

bool DrivePortList::findEntry(const std::string& driveId, std::optional<CIMProperty>& addresses) const {
  const std::string head = driveId + "_";
  for (const CIMInstance& entry : m_entries) {
    std::optional<std::string> first = firstOfList(entry, "DeviceID");
    if (!first || first->compare(0, head.size(), head) != 0) continue;
    addresses.reset();
    for (const CIMProperty& property : entry.getPropertyList()) {
      if (property.getName() == "PermanentAddress" && property.getType() == PDT_STRING_ARRAY) {
        addresses = property;
        break;
      }
    }
    return true;
  }
  return false;
}

HHR_NAMESPACE_END
