/*
 * Derives one setting from each cached storage volume, with most values copied from the volume
 * itself. The display name is the exception: the RAID level sits on the logical drive, so it takes
 * a second cache lookup by the volume's device id. Failing to find the name costs only that
 * property, not the setting.
 */
#include "CIM_Providers/hhr/settings/QEL_VolumeStorageSetting.h"

#include <optional>

#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/pools/PoolObjectReads.h"
#include "CIM_Providers/hhr/settings/RaidLevelName.h"

HHR_NAMESPACE_BEGIN

namespace {

const std::vector<CopiedValue> kRedundancy = {
    {"SSDataRedundancyMax", "DataRedundancyMax", PDT_UINT16},
    {"SSDataRedundancyMin", "DataRedundancyMin", PDT_UINT16},
    {"SSDataRedundancyGoal", "DataRedundancyGoal", PDT_UINT16},
    {"SSPackageRedundancyMax", "PackageRedundancyMax", PDT_UINT16},
    {"SSPackageRedundancyMin", "PackageRedundancyMin", PDT_UINT16},
    {"SSPackageRedundancyGoal", "PackageRedundancyGoal", PDT_UINT16},
};

const std::vector<CopiedValue> kLayout = {
    {"SSExtentStripeLength", "ExtentStripeLength", PDT_UINT16},
    {"SSExtentStripeLengthMin", "ExtentStripeLengthMin", PDT_UINT16},
    {"SSExtentStripeLengthMax", "ExtentStripeLengthMax", PDT_UINT16},
    {"SSParityLayout", "ParityLayout", PDT_UINT16},
    {"SSUserDataStripeDepth", "UserDataStripeDepth", PDT_UINT64},
    {"SSUserDataStripeDepthMin", "UserDataStripeDepthMin", PDT_UINT64},
    {"SSUserDataStripeDepthMax", "UserDataStripeDepthMax", PDT_UINT64},
};

// Added to each setting whatever the volume holds, unlike the copied values.
constexpr uint16_t kChangeable = 2;

// The level name of the logical drive behind the volume; absent when the
// cache holds no single drive of that identifier or the drive has no level.
std::optional<std::string> levelNameOfDrive(const std::string& deviceId) {
  InstanceCacheService* cache = StorageSide::cacheManager(true);
  if (cache == nullptr) return std::nullopt;
  std::vector<CIMInstance> drives;
  // Relies on the volume and its logical drive sharing one identifier: the volume's SVDeviceID is
  // searched for as the drive's SPInstanceID.
  cache->getRepositoryObject(QEL_OBJ_CONCRETE_POOL, "", {stringProperty("SPInstanceID", deviceId, true)}, false,
                             drives);
  // No match leaves no level to name, and with two or more it would be unclear whose level
  // applies, so both cases give no name.
  if (drives.size() != 1) return std::nullopt;
  const std::optional<uint32_t> level = firstUint32(drives.front(), "SPRAIDLevel");
  if (!level) return std::nullopt;
  // Level 15 becomes "RAID SIMPLE VOLUME" through this wording, while level 16 reads "RAID 6" as
  // elsewhere.
  return std::string(raidLevelName(*level, SimpleVolumeWording::RaidSimple));
}

}  // namespace

void QEL_VolumeStorageSetting::getKeyAttributes(CIMInstance& volume, std::vector<CIMProperty>& keys) {
  const std::optional<std::string> id = firstString(volume, "SVDeviceID");
  // Without a device id the setting gets no key.
  if (id) keys.push_back(stringProperty("InstanceID", *id, true));
}

void QEL_VolumeStorageSetting::getNonKeyAttributes(CIMInstance& volume, std::vector<CIMProperty>& properties) {
  if (const std::optional<std::string> id = firstString(volume, "SVDeviceID")) {
    // Runs one more cache query for each volume, so listing many volumes costs as many lookups on
    // top of reading the volumes.
    if (const std::optional<std::string> name = levelNameOfDrive(*id)) {
      properties.push_back(stringProperty("ElementName", *name));
    }
  }
  appendFirstValues(volume, {{"SVNoSinglePointOfFailure", "NoSinglePointOfFailure", PDT_BOOLEAN}}, properties);
  appendFirstValues(volume, kRedundancy, properties);
  properties.push_back(uint16Property("ChangeableType", kChangeable));
  appendFirstValues(volume, kLayout, properties);
}

void QEL_VolumeStorageSetting::getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& objects) {
  // Reads by the same property that supplies the setting's InstanceID.
  readPoolObjects(path, QEL_OBJ_STORAGE_VOLUME, "SVDeviceID", objects);
}

HHR_NAMESPACE_END
