/*
 * Presents drive views as protocol endpoints. getRepositoryObjects selects drives by interface
 * type, either all of them or those the path's keys name, and the attribute methods combine the
 * view's texts with values fixed by the class.
 */
#include "CIM_Providers/hhr/drives/DiskDriveProtocolEndpoint.h"

#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/drives/DriveViewReads.h"

HHR_NAMESPACE_BEGIN

void DiskDriveProtocolEndpoint::getKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& keys) {
  copyFirstString(object, "SystemCreationClassName", true, keys);
  copyFirstString(object, "SystemName", true, keys);
  // This key comes from the class, not from the drive view, so that it names the endpoint.
  keys.push_back(stringProperty("CreationClassName", m_creationClassName, true));
  copyFirstString(object, "Name", true, keys);
}

void DiskDriveProtocolEndpoint::getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>& properties) {
  properties.push_back(uint16Property("Role", 3));
  properties.push_back(uint16Property("ProtocolIFType", 1));
  properties.push_back(stringProperty("OtherTypeDescription", "eSCSIDevice Type"));
  properties.push_back(uint16Property("ConnectionType", m_connectionType));
}

void DiskDriveProtocolEndpoint::getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) {
  InstanceCacheService& cache = driveCacheOrThrow(path);
  if (!path.getKeyBindings().empty()) {
    // CreationClassName is left out of the filter because in an endpoint's path it holds the
    // class's own name, not a value read from the drive view.
    for (CIMInstance& drive :
         namedDrivesOfInterface(cache, path, {"SystemName", "SystemCreationClassName", "Name"}, m_interfaceType)) {
      objects.push_back(drive);
    }
    return;
  }
  for (const DriveOfInterface& found : drivesOfInterface(cache, m_interfaceType, path.getClassName().c_str())) {
    objects.push_back(found.drive);
  }
}

HHR_NAMESPACE_END
