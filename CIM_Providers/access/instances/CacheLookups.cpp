/*
 * Builds the identity key text of a controller, logical drive or physical device and asks the
 * cache for the instances that match it. The controller lookup matches two keys and folds its
 * failures into one code. The other lookups differ only in object type and key and share
 * countedLookup, which tells none, one and several apart by the size of the caller's vector.
 */
#include "CIM_Providers/access/instances/CacheLookups.h"

#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/results/RezifReturn.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"
#include "CIM_Providers/framework/os/KyvOs.h"

ACCESS_NAMESPACE_BEGIN

namespace {

CIMProperty identityKey(const std::string& name, const std::string& value) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), true, PDT_STRING, true);
}

// The lookups of one key whose result is told by how many instances `out`
// holds afterwards.
uint32_t countedLookup(_eQELObjectType type, const CIMProperty& key, std::vector<CIMInstance>& out) {
  QelCacheManager* cache = QelCacheManager::getInstance(true);
  if (cache == nullptr) return REZIF_CACHE_ACCESS_FAILED;
  // Callers pass an empty vector, because old entries are counted too: with one instance already
  // in it, no match would answer 0 and one match would answer 14.
  cache->getRepositoryObject(type, "", {key}, false, out);
  if (out.empty()) return REZIF_CACHE_OBJECT_NOT_FOUND;
  return out.size() == 1 ? REZIF_SUCCESS : REZIF_CACHE_KEY_NOT_UNIQUE;
}

}  // namespace

std::string controllerName(unsigned controller) { return "qelController_" + std::to_string(controller); }

std::string logicalDriveKey(int controller, int logicalDrive) {
  return std::to_string(controller) + "_" + std::to_string(logicalDrive);
}

// The separators keep different devices apart: controller 1, channel 0, device 12 gives "1_0_12",
// while controller 1, channel 01 and device 2 gives "1_1_2".
std::string deviceKey(int controller, int channel, int device) {
  return std::to_string(controller) + "_" + std::to_string(channel) + "_" + std::to_string(device);
}

uint32_t getCacheObjectInstances(unsigned short controller, std::vector<CIMInstance>& out) {
  rezMethodTrace trace("getCacheObjectInstances");
  const std::vector<CIMProperty> keys = {identityKey("CSCreationClassName", "QEL_ControllerComputerSystem"),
                                         identityKey("CSName", controllerName(controller))};
  QelCacheManager* cache = QelCacheManager::getInstance(true);
  // REZIF_FAIL for a missing cache only leads into the error branch below; the caller gets 10, not
  // the 12 of the other lookups.
  const uint32_t result =
      cache != nullptr ? cache->getRepositoryObject(QEL_OBJ_CONTROLLER, "", keys, false, out) : REZIF_FAIL;
  if (result != 0 || out.size() != 1) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to get Adapter Object from Cache");
    return REZIF_INVALID_OBJECT_REF;
  }
  return REZIF_SUCCESS;
}

uint32_t getCacheObjectInstances(_vdiskIdf drive, std::vector<CIMInstance>& out) {
  return countedLookup(QEL_OBJ_CONCRETE_POOL,
                       identityKey("SPInstanceID", logicalDriveKey(drive.adapterId, drive.logicalDriveId)), out);
}

// Uses the same key text as the pool lookup, so a caller can try this one with the same drive and
// vector after the pool lookup answered 13, which leaves the vector empty.
uint32_t getCacheObjectInstancesSSP(_vdiskIdf drive, std::vector<CIMInstance>& out) {
  return countedLookup(QEL_OBJ_UPPER_LOGICAL_DRIVE,
                       identityKey("SPInstanceID", logicalDriveKey(drive.adapterId, drive.logicalDriveId)), out);
}

uint32_t getCacheObjectInstances(_pdiskIdf device, std::vector<CIMInstance>& out) {
  return countedLookup(QEL_OBJ_PHYSICAL_DEVICE,
                       identityKey("DDDeviceID", deviceKey(device.adapterId, device.channelId, device.deviceId)), out);
}

ACCESS_NAMESPACE_END
