/*
 * Builds software identities from the "SI" objects of the physical-device cache.
 * getRepositoryObjects fetches them, and the attribute methods copy one object's strings and add a
 * fixed classification.
 */
#include "CIM_Providers/hhr/drives/QELDiskDriveSoftwareIdentity.h"

#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/drives/DriveViewReads.h"

HHR_NAMESPACE_BEGIN

namespace {
constexpr uint16_t kFirmware = 10;
}  // namespace

void QELDiskDriveSoftwareIdentity::getKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& keys) {
  // An object without an InstanceID string yields no key here, not an empty one.
  copyFirstString(object, "InstanceID", true, keys);
}

void QELDiskDriveSoftwareIdentity::getNonKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& properties) {
  copyFirstString(object, "VersionString", false, properties);
  copyFirstString(object, "Manufacturer", false, properties);
  properties.push_back(uint16ArrayProperty("Classifications", {kFirmware}));
}

void QELDiskDriveSoftwareIdentity::getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) {
  InstanceCacheService& cache = driveCacheOrThrow(path);
  std::vector<CIMProperty> filter;
  // The filter stays empty unless the path carries keys.
  if (!path.getKeyBindings().empty()) filter = {path.getKey("InstanceID")};
  cache.getRepositoryObject(QEL_OBJ_PHYSICAL_DEVICE, "SI", filter, false, objects);
}

HHR_NAMESPACE_END
