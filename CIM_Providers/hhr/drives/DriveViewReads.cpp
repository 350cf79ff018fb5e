/*
 * Joins two cache views of the physical drives by DeviceID: "SE" tells the interface type and "DD"
 * holds the drive itself. Listing starts from "SE", filters by type and fetches each drive; a get
 * by keys starts from "DD" and looks the type up afterwards. The port and endpoint classes obtain
 * the cache here first and pass it to these reads.
 */
#include "CIM_Providers/hhr/drives/DriveViewReads.h"

#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/PropertyValues.h"

HHR_NAMESPACE_BEGIN

namespace {

// The interface type of the drive whose "SE" DeviceID is `deviceId`.
std::optional<uint16_t> interfaceTypeOf(InstanceCacheService& cache, const CIMProperty& deviceId) {
  std::vector<CIMInstance> extents;
  cache.getRepositoryObject(QEL_OBJ_PHYSICAL_DEVICE, "SE", {deviceId}, false, extents);
  // With no extent the type is absent, which equals no requested type, so namedDrivesOfInterface
  // drops the drive.
  if (extents.empty()) return std::nullopt;
  return firstUint16(extents.front(), "InterfaceType");
}

}  // namespace

InstanceCacheService& driveCacheOrThrow(const CIMObjectPath& path) {
  InstanceCacheService* cache = StorageSide::cacheManager(true);
  if (cache == nullptr) {
    // Throwing keeps a missing cache apart from a system without drives, which would give an empty
    // list.
    throw CIMException(CIM_ERR_FAILED, "Failed to retrieve objects of %s", path.getClassName().c_str());
  }
  return *cache;
}

void copyFirstString(const CIMInstance& view, const char* name, bool isKey, std::vector<CIMProperty>& out) {
  std::optional<std::string> text = firstString(view, name);
  if (text) out.push_back(stringProperty(name, *text, isKey));
}

std::vector<DriveOfInterface> drivesOfInterface(InstanceCacheService& cache, uint16_t interfaceType,
                                                const char* className) {
  std::vector<CIMInstance> extents;
  cache.getRepositoryObject(QEL_OBJ_PHYSICAL_DEVICE, "SE", {}, false, extents);
  std::vector<DriveOfInterface> drives;
  for (const CIMInstance& extent : extents) {
    // An extent without an interface type compares unequal and is skipped without a log entry.
    if (firstUint16(extent, "InterfaceType") != interfaceType) continue;
    const std::vector<CIMProperty> properties = extent.getPropertyList();
    const CIMProperty* deviceId = findProperty(properties, "DeviceID");
    std::optional<std::string> idText = firstString(extent, "DeviceID");
    // Both forms are needed: the property serves as the filter for the next query, the text goes
    // into the log and the result.
    if (deviceId == nullptr || !idText) {
      KyvLogMsg(KYV_LOG_ERROR, "%s :: a drive without DeviceID skipped", className);
      continue;
    }
    std::vector<CIMInstance> found;
    // This is one more query per extent of the right type; if it finds several views, only the
    // first is used.
    cache.getRepositoryObject(QEL_OBJ_PHYSICAL_DEVICE, "DD", {*deviceId}, false, found);
    if (found.empty()) {
      KyvLogMsg(KYV_LOG_ERROR, "%s :: drive %s without DD view skipped", className, idText->c_str());
      continue;
    }
    drives.push_back({found.front(), *idText});
  }
  return drives;
}

std::vector<CIMInstance> namedDrivesOfInterface(InstanceCacheService& cache, const CIMObjectPath& path,
                                                const std::vector<const char*>& keyNames, uint16_t interfaceType) {
  std::vector<CIMProperty> filter;
  // The caller chooses the keys, since ports and endpoints do not share the same set with the
  // drive view.
  for (const char* name : keyNames) filter.push_back(path.getKey(name));
  std::vector<CIMInstance> found;
  cache.getRepositoryObject(QEL_OBJ_PHYSICAL_DEVICE, "DD", filter, false, found);
  std::vector<CIMInstance> drives;
  for (CIMInstance& drive : found) {
    const std::vector<CIMProperty> properties = drive.getPropertyList();
    const CIMProperty* deviceId = findProperty(properties, "DeviceID");
    // The keys alone do not settle the type, so it is checked here: with type 1 requested, a drive
    // whose extent says 4 is dropped although its keys fit.
    if (deviceId == nullptr || interfaceTypeOf(cache, *deviceId) != interfaceType) continue;
    drives.push_back(drive);
  }
  return drives;
}

HHR_NAMESPACE_END
