/*
 * Presents drive views as ports. getRepositoryObjects picks the drives of the class's interface
 * type, and the two attribute methods turn one such view into port properties. For SAS the steps
 * are linked: the addresses are attached to the drive view while it is fetched, and
 * getNonKeyAttributes later reads them back from that view.
 */
#include "CIM_Providers/hhr/drives/DiskDrivePort.h"

#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/drives/DrivePortList.h"
#include "CIM_Providers/hhr/drives/DriveViewReads.h"

HHR_NAMESPACE_BEGIN

namespace {

const char* const kDriveKeys[] = {"SystemCreationClassName", "SystemName", "CreationClassName", "DeviceID"};

}  // namespace

bool DiskDrivePort::isSas() const { return m_interfaceType == kSasInterface; }

void DiskDrivePort::getKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& keys) {
  // A key the drive view lacks is left out rather than set to an empty text.
  for (const char* name : kDriveKeys) copyFirstString(object, name, true, keys);
}

void DiskDrivePort::getNonKeyAttributes(CIMInstance& object, std::vector<CIMProperty>& properties) {
  properties.push_back(uint16Property("PortType", m_portType));
  properties.push_back(uint16Property("UsageRestriction", 2));
  if (std::optional<uint16_t> speed = firstUint16(object, "NegotiatedTransferSpeed")) {
    // The 16-bit speed is widened to 64 bits with its number unchanged; a drive without a speed
    // gets no property.
    properties.emplace_back("Speed", CIMValue<unsigned long long>(*speed, false, false), false, PDT_UINT64, false);
  }
  if (!isSas()) return;
  if (std::optional<std::string> address = firstOfList(object, "PermanentAddress")) {
    properties.push_back(stringProperty("PermanentAddress", *address));
  }
}

void DiskDrivePort::getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) {
  InstanceCacheService& cache = driveCacheOrThrow(path);
  if (!path.getKeyBindings().empty()) {
    std::vector<CIMInstance> named = namedDrivesOfInterface(
        cache, path, {"SystemName", "SystemCreationClassName", "CreationClassName", "DeviceID"}, m_interfaceType);
    if (named.empty()) return;
    // Only the first drive that fits the keys is used. A SAS drive without a port-list entry is
    // still returned here, just without an address.
    CIMInstance& drive = named.front();
    if (isSas()) {
      std::optional<CIMProperty> addresses;
      const std::optional<std::string> id = firstString(drive, "DeviceID");
      if (id && DrivePortList(cache).findEntry(*id, addresses) && addresses) drive.addProperty(*addresses);
    }
    objects.push_back(drive);
    return;
  }
  const std::vector<DriveOfInterface> drives =
      drivesOfInterface(cache, m_interfaceType, path.getClassName().c_str());
  if (!isSas()) {
    for (const DriveOfInterface& found : drives) objects.push_back(found.drive);
    return;
  }
  // Building the list queries the cache, so it is done once before the loop and not per drive.
  const DrivePortList ports(cache);
  for (const DriveOfInterface& found : drives) {
    std::optional<CIMProperty> addresses;
    // Unlike the get by keys, the listing leaves out a SAS drive that has no port-list entry.
    if (!ports.findEntry(found.deviceId, addresses)) continue;
    CIMInstance drive = found.drive;
    if (addresses) drive.addProperty(*addresses);
    objects.push_back(drive);
  }
}

HHR_NAMESPACE_END
