// A logical drive as a concrete storage pool with its capabilities (SP, SC)
// and as a storage volume (SV), the volume derived from the finished pool.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "CIM_Providers/access/builders/BuilderSupport.h"
#include "CIM_Providers/access/builders/PropertyRows.h"
#include "CIM_Providers/access/builders/StorageObjectBuilders.h"
#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/wrappers/LogicalDriveStatus.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidModel/Implementation/Qel/Logical/QelBasicLogicalDrive.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Tree/System.h"

// Turns one logical drive into two property sets: a pool instance that carries both the SP pool
// rows and the SC capability rows, and a volume instance with SV rows. The pool must be filled
// first, because the volume takes its device ID, status, health and descriptions from the finished
// pool rows rather than from the drive. Filling the pool also sets the global g_AdapterIndex, from
// which the volume's system name is built. The pool stays with the caller, while the volume is
// handed to the object cache here. Rows whose source does not apply to a drive are either left out
// or given a fixed fallback value, depending on the row.
ACCESS_NAMESPACE_BEGIN

namespace {

using namespace STORLIB_NS;

// The dirty-data query answers with API return codes, not with a boolean. These two are the only
// codes turned into a property value; any other code means that no answer is reported.
constexpr int kDirtyData = 639;
constexpr int kNoDirtyData = 640;
constexpr int kSsdCacheWriteBack = 2;

// Keeps only the low 16 bits, so 65537 becomes 1 and -1 becomes 65535. Callers use it where the
// property is a uint16 but the drive holds a wider or signed value.
unsigned short low16(long long value) { return static_cast<unsigned short>(value); }

// Controller 0 with logical drive 3 gives "0_3". The same text serves as SPInstanceID, SPPoolID
// and SCInstanceID and, through the pool, as SVDeviceID, so changing the format changes the keys
// of pool, capabilities and volume together.
std::string poolIdentifier(const LogicalDrive* drive) {
  const Addr& address = drive->getAddr2();
  return formatName("%d_%d", static_cast<int>(address.getAdapterID()), static_cast<int>(address.getLogicalDriveID()));
}

// A drive without a mount point gives an empty string, so SPUnixMountPoint is present on every
// pool.
std::string mountPointOf(const LogicalDrive* drive) {
  return drive->unixmountpoint ? std::string(drive->unixmountpoint.get()) : std::string();
}

// The read and write settings and the current write mode each have their
// own encoding for clients.
unsigned short readCacheModeOf(int setting) { return setting == 1 ? 1 : setting == 2 ? 0 : 2; }
// This mapping is not interchangeable with writeCacheModeOf: a raw 1 becomes 2 here but 1 there,
// although a raw 2 becomes 0 in both. Unlisted settings become 3.
unsigned short writeCacheSettingsOf(int setting) {
  switch (setting) {
    case 2:  // write-back
      return 0;
    case 3:  // write-back while the battery protects the cache
      return 1;
    case 1:  // write-through
      return 2;
    default:
      return 3;
  }
}
unsigned short writeCacheModeOf(int mode) { return mode == 1 ? 1 : mode == 2 ? 0 : 2; }

// RAID 5E and 5EE keep spare space inside the array itself, so they count as protected even when
// no separate spare drive is assigned.
bool isHotSpareProtected(const LogicalDrive* drive) {
  const EnumRaidLevel level = drive->getRaidLevel();
  return level == RAID5E || level == RAID5EE || !drive->getAssignedSpareVector().empty();
}

// Properties 35 to 38: the controller family's cache-mode words and the
// quick- and skip-initialisation words of the container record.
void addContainerWords(LogicalDrive* drive, rezCIMInstanceWrapper& pool) {
  try {
    // The class name is checked before the static_cast, since only this concrete class is known to
    // carry the container record. Drives of another class, or without a record, get none of the
    // four properties.
    if (!drive->isInstanceOf("QelBasicLogicalDrive")) return;
    const QelLogicalDriveInfo* info = static_cast<QelBasicLogicalDrive*>(drive)->getInfo();
    if (info == nullptr) return;
    add(pool, "SPReadCacheModeFlag", low16(info->cacheMode.readFlags));
    add(pool, "SPWriteCacheModeFlag", low16(info->cacheMode.writeFlags));
    add(pool, "SPIsQuickInit", info->u32(LDI_QUICK_INIT) != 0);
    add(pool, "SPIsSkipInit", info->u32(LDI_SKIP_INIT) != 0);
  } catch (...) {
    // The pool goes on without the rest of these four.
  }
}

// Step 6: the SSD-cache dirty-data answer, only for a write-back SSD cache
// on a controller that reports capability 280.
void addDirtyStatus(LogicalDrive* drive, rezCIMInstanceWrapper& pool) {
  // Only the adapter ID is filled in and every other part stays unset, so the lookup asks the
  // system tree for the controller and not for the drive.
  const Addr address(drive->getAddr2().getAdapterID(), kUnsetId, kUnsetId, kUnsetId, kUnsetId, kUnsetChunkId,
                     kUnsetId, kUnsetId);
  StorLibPlugin* library = gatewayLibrary();
  System* system = library->getSystem();
  RaidObject* object = system != nullptr ? system->getObject(address) : nullptr;
  if (object == nullptr || !object->isInstanceOf("Adapter")) return;
  // The checks run before the query, so a drive without this feature or without a write-back SSD
  // cache is never asked, and its pool has no SPVandrellDirtyStatus at all.
  if (static_cast<Adapter*>(object)->getFeature(featQV3Supported) == 0) return;
  if (drive->vandrellWriteCacheSetting != kSsdCacheWriteBack) return;
  const int answer = drive->isVandrellHasDirtyData().getAPIReturn();
  // A missing property differs from false: false means the library answered that there is no dirty
  // data, missing means there was no usable answer.
  if (answer == kDirtyData) add(pool, "SPVandrellDirtyStatus", true);
  if (answer == kNoDirtyData) add(pool, "SPVandrellDirtyStatus", false);
}

// Unlike the dirty status, this value is reported for every pool. kUnsetId marks drives to which
// the state does not apply: no controller, no RAID 5EE support on it, or another RAID level.
unsigned int raid5EEStateOf(LogicalDrive* drive) {
  Adapter* controller = drive->getAdapter();
  if (controller == nullptr || controller->getFeature(featRaid5EE) == 0 || drive->getRaidLevel() != RAID5EE) {
    return kUnsetId;
  }
  return static_cast<unsigned int>(drive->raid5EEState);
}

// An absent property gives an empty vector, as in shortsOf, so callers test for empty before they
// use front().
std::vector<std::string> stringsOf(const CIMInstance& instance, const char* name) {
  const CIMProperty* property = instance.findPropertyByName(name);
  return property != nullptr ? property->stringValue().m_data : std::vector<std::string>();
}

std::vector<unsigned short> shortsOf(const CIMInstance& instance, const char* name) {
  const CIMProperty* property = instance.findPropertyByName(name);
  return property != nullptr ? property->uint16Value().m_data : std::vector<unsigned short>();
}

}  // namespace

void fillPoolInstance(LogicalDrive* drive, rezCIMInstanceWrapper& pool) {
  // Later steps read this global instead of the drive's address: fillVolumeInstance uses it for
  // SVSystemName. It has to be set before a volume is built for this drive.
  g_AdapterIndex = static_cast<int32_t>(drive->getAddr2().getAdapterID());
  const std::string id = poolIdentifier(drive);
  const LogicalDriveDateTime& created = drive->creationDateTime;

  // This is the key of both the instance and its view. SCInstanceID further down holds the same
  // text but is a key of the view only.
  pool.rezAddProp("SPInstanceID", id, true, true);
  add(pool, "SPPoolID", id);
  add(pool, "SPElementName", std::string(drive->getName()));
  // The remaining space is fixed at zero while the total is the drive's data space: the pool is
  // presented as fully used by its one volume.
  add(pool, "SPRemainingManagedSpace", 0ULL);
  add(pool, "SPTotalManagedSpace", drive->getDataSpace64());
  add(pool, "SPPrimordial", false);
  // 1 says "no bad stripes".
  add(pool, "SPBadStripes", static_cast<unsigned short>(drive->badBlockCount == 0 ? 1 : 0));
  add(pool, "SPControllerID", static_cast<unsigned int>(drive->getAddr2().getAdapterID()));
  add(pool, "SPDataSpace", drive->getDataSpace64());
  // The parts are not padded, so 7 March 2015 reads "3/7/2015", month first.
  add(pool, "SPDateCreated", formatName("%d/%d/%d", static_cast<int>(created.month), static_cast<int>(created.day),
                                        static_cast<int>(created.year)));
  add(pool, "SPHotSpareProtected", isHotSpareProtected(drive));
  add(pool, "SPInterfaceType", std::string("Unknown"));
  add(pool, "REZVolTaskPriority", static_cast<unsigned int>(drive->getTaskPriority()));
  add(pool, "SPHasPartition", static_cast<unsigned int>(drive->getHasPartition()));
  add(pool, "SPBlockSize", static_cast<unsigned int>(drive->blockSize));
  add(pool, "SPUnixMountPoint", mountPointOf(drive));

  // These starting values are what the pool reports wherever the mapping leaves an output
  // unchanged.
  _CimOperationalStatus status = CIM_OPSTATUS_UNKNOWN;
  _CimHealthState health = CIM_HEALTH_UNKNOWN;
  std::string text = "Unknown";
  getLogicalOperationalHealthState(drive->getState(), drive->getSubState(), status, health, text);
  // The operational status is stored as a one-element list and the health state as a single value.
  // fillVolumeInstance reads both back as uint16 lists and takes the first element.
  add(pool, "SPOperationalStatus", std::vector<unsigned short>{static_cast<unsigned short>(status)});
  add(pool, "SPHealthState", static_cast<unsigned short>(health));
  add(pool, "SPStatusDescriptions", std::vector<std::string>{text});

  add(pool, "SPPowerOfftimer", static_cast<unsigned int>(drive->pmOffTimer));
  add(pool, "SPPowerEnabled", drive->pmEnabled);
  add(pool, "SPPowerState", low16(drive->pmState));
  add(pool, "SPVandrellSetting", low16(drive->vandrellSetting));
  add(pool, "SPPreferredVandrellSetting", low16(drive->vandrellPreferredSetting));
  add(pool, "SPVandrellWriteCacheSetting", low16(drive->vandrellWriteCacheSetting));
  add(pool, "SPPreferredVandrellWriteCacheSetting", low16(drive->vandrellWriteCachePreferredSetting));
  add(pool, "SPVandrellWriteCachePolicySetting", low16(drive->vandrellWriteCachePolicySetting));
  add(pool, "SPIsAVandrell3", drive->isVandrell);
  add(pool, "SPRAIDLevel", static_cast<unsigned int>(drive->getRaidLevel()));
  // Eight upper-case hex digits with leading zeros, so an ID of 0x1A2B reads "00001A2B".
  add(pool, "SPSerialNumber", formatName("%08X", static_cast<unsigned int>(drive->getUniqueID())));
  add(pool, "SPReduceRPMtimer", static_cast<unsigned int>(drive->pmStandbyTimer));
  add(pool, "SPVerifytimer", static_cast<unsigned int>(drive->pmVerifyTimer));
  add(pool, "SPForceOnlineFlags", static_cast<unsigned long long>(drive->forceOnlineFlags));
  add(pool, "SPLogicalDriveID", static_cast<unsigned int>(drive->getAddr2().getLogicalDriveID()));
  // The other half of a RAID-level migration: the source pool view names
  // the logical drive it feeds, which the parent-to-child association pairs.
  if (static_cast<uint32_t>(drive->morphPartnerID) != kUnsetId) {
    add(pool, "SPREZVolMorphPartner", static_cast<unsigned int>(drive->morphPartnerID));
  }

  addContainerWords(drive, pool);

  add(pool, "SPReadCacheMode", readCacheModeOf(drive->getReadCacheSetting()));
  add(pool, "SPWriteCacheSettings", writeCacheSettingsOf(drive->getWriteCacheSetting()));
  add(pool, "SPWriteCacheMode", writeCacheModeOf(drive->getWriteCacheMode()));
  add(pool, "SPStripeSize", static_cast<unsigned int>(drive->getStripeSize()));
  // The mirror space is the same figure as SPParitySpace below; both come from getParitySpace64.
  add(pool, "SPMirrorSpace", drive->getParitySpace64());
  add(pool, "SPVandrellWCProtected", static_cast<unsigned int>(drive->vandrellWCProtected));
  // These two rows exist only for drives with isVandrell set, whereas SPVandrellWCProtected above
  // is added for every drive.
  if (drive->isVandrell) {
    add(pool, "SPVandrellWCNoBattery", static_cast<unsigned int>(drive->vandrellWCNoBattery));
    add(pool, "SPVandrellWCNonRedundant", static_cast<unsigned int>(drive->vandrellWCNonRedundant));
  }
  addDirtyStatus(drive, pool);

  const EnumRaidLevel level = drive->getRaidLevel();
  // The buffer starts zeroed, so it is a valid, empty string before formRaidString writes the
  // level's name into it.
  char raidText[kRaidStringSize] = {};
  formRaidString(level, raidText);
  const bool noSinglePointOfFailure = level != RAID0;
  pool.rezAddProp("SCInstanceID", poolIdentifier(drive), true, false);
  add(pool, "SCElementName", std::string(raidText));
  add(pool, "SCElementType", static_cast<unsigned short>(5));
  add(pool, "SCNoSinglePointOfFailure", noSinglePointOfFailure);
  add(pool, "SCNoSinglePointOfFailureDefault", noSinglePointOfFailure);
  add(pool, "SCPackageRedundancyMin", static_cast<unsigned short>(0));
  add(pool, "SCPackageRedundancyMax", static_cast<unsigned short>(2));
  add(pool, "SCDataRedundancyMin", static_cast<unsigned short>(1));
  add(pool, "SCDataRedundancyMax", static_cast<unsigned short>(2));
  // The default is two copies of the data for RAID 1 and RAID 10 and one for all other levels, so
  // RAID 5 gives 1. Both values lie within the fixed range of 1 to 2 set just above.
  add(pool, "SCDataRedundancyDefault", static_cast<unsigned short>(level == RAID1 || level == RAID10 ? 2 : 1));
  add(pool, "SPParitySpace", drive->getParitySpace64());
  add(pool, "SPState", low16(drive->getState()));
  add(pool, "SPSubstate", low16(drive->getSubState()));
  add(pool, "SPRaid5EEState", raid5EEStateOf(drive));
}

// The order matters: the volume step reads rows that the pool step has just added.
void insertPoolDetails(LogicalDrive* drive, rezCIMInstanceWrapper& pool) {
  fillPoolInstance(drive, pool);
  insertVolumeDetails(drive, pool);
}

void insertVolumeDetails(LogicalDrive* drive, const rezCIMInstanceWrapper& pool) {
  rezCIMInstanceWrapper volume;
  fillVolumeInstance(drive, pool, volume);
  // The volume is built before the cache is fetched; without a cache it is simply dropped. It is
  // moved into the call, so it must not be used afterwards.
  QelCacheManager* cache = QelCacheManager::getInstance(true);
  if (cache == nullptr) return;
  cache->addObjInstance(QEL_OBJ_STORAGE_VOLUME, std::move(volume));
}

// Expects a pool filled by fillPoolInstance for the same drive, with g_AdapterIndex still naming
// that drive's controller. Missing pool rows do not stop it: they lead to an empty ID, zero status
// values or an empty description list.
void fillVolumeInstance(LogicalDrive* drive, const rezCIMInstanceWrapper& pool, rezCIMInstanceWrapper& volume) {
  volume.rezAddProp("SVSystemCreationClassName", std::string("QEL_ControllerComputerSystem"), true, true);
  volume.rezAddProp("SVSystemName", formatName("qelController_%d", g_AdapterIndex), true, true);
  volume.rezAddProp("SVCreationClassName", std::string("QEL_StorageVolume"), true, true);
  const std::vector<std::string> ids = stringsOf(pool, "SPInstanceID");
  const std::string id = ids.empty() ? std::string() : ids.front();
  volume.rezAddProp("SVDeviceID", id, true, true);
  std::string name = drive->getName();
  // An unnamed drive with pool ID "0_3" is shown as "StorageVolume_0_3".
  if (name.empty()) name = "StorageVolume_" + id;
  add(volume, "SVElementName", name);
  // The boot flag comes from the container record, so a drive of another class or without a record
  // is reported as not bootable.
  bool boot = false;
  if (drive->isInstanceOf("QelBasicLogicalDrive")) {
    const QelLogicalDriveInfo* info = static_cast<QelBasicLogicalDrive*>(drive)->getInfo();
    boot = info != nullptr && info->u32(LDI_BOOT) != 0;
  }
  add(volume, "SVIsBootDisk", boot);
  // Status is taken from the pool instead of being worked out again from the drive, which keeps
  // the two instances in agreement.
  const std::vector<unsigned short> operational = shortsOf(pool, "SPOperationalStatus");
  const std::vector<unsigned short> health = shortsOf(pool, "SPHealthState");
  add(volume, "SVOperationalStatus",
      std::vector<unsigned short>{operational.empty() ? static_cast<unsigned short>(0) : operational.front()});
  add(volume, "SVHealthState", health.empty() ? static_cast<unsigned short>(0) : health.front());
  add(volume, "SVStatusDescriptions", stringsOf(pool, "SPStatusDescriptions"));
}

ACCESS_NAMESPACE_END
