/*
 * Builds package instances from the "PP" objects of the physical-device cache.
 * getRepositoryObjects fetches those objects, and the two attribute methods turn one of them into
 * key and other properties. On a get, the ExactPathGet base then drops instances whose path
 * differs from the request's.
 */
#include "CIM_Providers/hhr/drives/QELDiskDrivePhysicalPackage.h"

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/drives/DriveViewReads.h"

HHR_NAMESPACE_BEGIN

namespace {
constexpr const char* kPlaceholder = "TODO";
constexpr uint16_t kStorageMediaPackage = 15;
}  // namespace

void QELDiskDrivePhysicalPackage::getKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& keys) {
  copyFirstString(object, "CreationClassName", true, keys);
  copyFirstString(object, "Tag", true, keys);
}

void QELDiskDrivePhysicalPackage::getNonKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& properties) {
  properties.push_back(stringProperty("ElementName", kPlaceholder));
  for (const char* name : {"InstanceID", "Manufacturer", "Model", "SerialNumber"}) {
    copyFirstString(object, name, false, properties);
  }
  properties.push_back(uint16Property("PackageType", kStorageMediaPackage));
  properties.push_back(stringProperty("Caption", kPlaceholder));
  properties.push_back(stringProperty("Version", kPlaceholder));
}

void QELDiskDrivePhysicalPackage::getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) {
  InstanceCacheService& cache = driveCacheOrThrow(path);
  std::vector<CIMProperty> filter;
  // A path without keys leaves the filter empty; otherwise both keys go in together, in this
  // order.
  if (!path.getKeyBindings().empty()) filter = {path.getKey("CreationClassName"), path.getKey("Tag")};
  cache.getRepositoryObject(QEL_OBJ_PHYSICAL_DEVICE, "PP", filter, false, objects);
  // An empty result is no error: it is logged and the caller receives the empty list.
  if (objects.empty()) {
    KyvLogMsg(KYV_LOG_DEBUG, "%s :: Empty list returned for class %s", "getRepositoryObjects",
              path.getClassName().c_str());
  }
}

HHR_NAMESPACE_END
