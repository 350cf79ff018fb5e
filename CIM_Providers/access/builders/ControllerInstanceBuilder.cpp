// The spine of a controller's load: its own instance in build order, then
// the walks that store its devices, enclosures and logical drives.
#include <cstring>
#include <utility>

#include "CIM_Providers/access/builders/BuilderSupport.h"
#include "CIM_Providers/access/builders/ControllerBuilders.h"
#include "CIM_Providers/access/builders/StorageObjectBuilders.h"
#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"

// Loads one controller from the library's object tree. updateAdapterinfo is the full path: it
// fills the caller's controller instance, then walks devices, enclosures and logical drives and
// moves each filled instance into the cache; with jobsOnly it skips both the instance and the
// walks. The build functions fill instances passed in by the caller and report the result as a
// bool. Functions that take an index look the controller up afresh, and the loading ones go on
// only if its status is 0. The walks reuse one scratch instance, so each round must empty it
// before filling it.
ACCESS_NAMESPACE_BEGIN

namespace {

using STORLIB_NS::Adapter;
using STORLIB_NS::FilterCollection;

constexpr int kDirectAccessDevice = 0;
constexpr int kTapeDevice = 1;

// An instance to which no builder added anything has no key: stored, it
// would match every later instance of its type and hide them.
void storeWhenFilled(_eQELObjectType type, rezCIMInstanceWrapper& instance) {
  if (instance.getPropertyCount() == 0) return;
  QelCacheManager* cache = QelCacheManager::getInstance(true);
  // Without a cache the instance is dropped silently and keeps its contents, which is harmless to
  // the walks because the next round empties it first.
  if (cache == nullptr) return;
  // The builder empties the instance before its next use: it is stored
  // itself, and the next one gets room for as many properties.
  const uint32_t count = instance.getPropertyCount();
  // The count has to be read before this call, since an instance that has been moved from can no
  // longer be relied on to report it.
  cache->addObjInstance(type, std::move(instance));
  instance.reserveProperties(count);
}

// Both tests must pass: an addressable device ID, and a vendor string that is not exactly
// *MISSING*. A disk that fails either gets no properties in fillDeviceInstance, so storeWhenFilled
// never caches it.
bool isBuildableDisk(STORLIB_NS::PhysicalDevice* device) {
  if (device->getAddr2().getDeviceID() == kUnaddressableDeviceId) return false;
  return std::strcmp(device->getVendor(), "*MISSING*") != 0;
}

// A disk's or a tape's instance, emptied first; any other device's stays
// empty. True for a disk.
bool fillDeviceInstance(STORLIB_NS::PhysicalDevice* device, rezCIMInstanceWrapper& instance) {
  instance.removeAllProperties();
  const int type = static_cast<int>(device->getDeviceType());
  if (type == kDirectAccessDevice && isBuildableDisk(device)) {
    insertPhyInfo(device, instance);
    // The class is tested apart from the device type because only a HardDrive may be cast this
    // way. A direct-access device of another class gets its SMART rows and package type as
    // defaults in insertStorageDevInfoDetails instead.
    if (device->isInstanceOf("HardDrive")) insertDiskSmartDetails(static_cast<STORLIB_NS::HardDrive*>(device), instance);
    insertStorageDevInfoDetails(device, instance);
    return true;
  }
  // Tapes are not put through isBuildableDisk, so one with an unusual address or vendor is still
  // filled. The function returns false for them, which keeps them out of the disk count.
  if (type == kTapeDevice) {
    insertPhyInfo(device, instance);
    insertStorageDevInfoDetails(device, instance);
  }
  return false;
}

// Counts the hard drives in the controller's tree whatever their state, and narrows the result to
// the 16 bits of the property it feeds.
uint16_t countHardDrives(Adapter* controller) {
  FilterCollection drives(controller);
  drives.apply("HardDrive", false);
  return static_cast<uint16_t>(drives.size());
}

// Controller names follow the library index; drive and battery names the
// adapter ID of the object's own address. Both agree on every controller the
// library builds; a difference is worth a line in the log.
void noteIndexMismatch(Adapter* controller, unsigned long index) {
  const unsigned long adapterId = controller->getAddr2().getAdapterID();
  // A mismatch is only logged; the load goes on with the library index.
  if (adapterId == index) return;
  KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Controller index %lu differs from its adapter ID %lu", index, adapterId);
}

// The controller's own properties after its identity, in build order.
void addControllerOwnProperties(Adapter* controller, rezCIMInstanceWrapper& instance) {
  updatePortControllerDetails(controller, instance);
  readRezGeneralInfo(controller, instance);
  updateAlarmDetails(controller, instance);
  readAdapterOptions(controller, instance);
  updateVersionInfo(controller, instance);
  updateBatteryProperties(controller, instance);
  readHostBusInfo(controller, instance);
  instance.rezAddProp<unsigned short>("CSNoOfReadyDrives", countHardDrives(controller), false, false);
}

}  // namespace

// Fills the controller's instance alone, without walking its devices or logical drives. The lookup
// and status test come before the first property, so a false return leaves the instance empty.
bool buildControllerInstance(unsigned long index, rezCIMInstanceWrapper& instance) {
  instance.removeAllProperties();
  Adapter* controller = controllerOnTree(gatewayLibrary(), index);
  if (controller == nullptr || controller->getAdapterStatus() != 0) return false;
  setInfoFromRezEnum(index, instance);
  // This global is shared with updateAdapterinfo and is set before the property builders are
  // called, so that it names the controller being built.
  g_AdapterIndex = static_cast<int32_t>(index);
  addControllerOwnProperties(controller, instance);
  return true;
}

// Refreshes one controller. With jobsOnly the controller instance and the walks are skipped and
// just updateLrcInformation runs; update leaves out the associated storage settings;
// refreshDeviceProperties asks for a device refresh first, which happens only if the gateway's
// pallex flag is set too. Nothing is returned, so a missing controller or a nonzero status simply
// ends the call early.
void updateAdapterinfo(unsigned long index, rezCIMInstanceWrapper& instance, bool update, bool jobsOnly,
                       bool refreshDeviceProperties) {
  // Identity goes in before the controller is looked up, so unlike in buildControllerInstance the
  // instance may already hold properties when one of the early returns below is taken.
  if (!jobsOnly) setInfoFromRezEnum(index, instance);
  g_AdapterIndex = static_cast<int32_t>(index);
  const STORLIB_NS::Addr address = controllerAddress(index);

  Adapter* controller = controllerOnTree(gatewayLibrary(), index);
  if (controller == nullptr) return;
  noteIndexMismatch(controller, index);

  QelREZInterface* gateway = QelREZInterface::getInstance();
  if (gateway != nullptr && gateway->pallexFlag() && refreshDeviceProperties) {
    // The address was worked out from the index beforehand, so this call does not depend on the
    // controller pointer that it may invalidate.
    gatewayLibrary()->updatePallexDeviceProperties(address);
    // The refresh may have rebuilt the controller's subtree.
    controller = controllerOnTree(gatewayLibrary(), index);
    if (controller == nullptr) return;
  }
  // The status is tested after the refresh, on the pointer just fetched again, so the decision
  // rests on the current tree.
  if (controller->getAdapterStatus() != 0) return;

  if (!jobsOnly) {
    addControllerOwnProperties(controller, instance);
    if (!update) updateAssociatedStorageSettings(controller, static_cast<int>(index));
    int diskCount = 0;
    updatePhysicalDevice(controller, diskCount);
    updateVirtualDisk(controller);
  }
  updateLrcInformation(controller);
}

// Stores one instance per disk or tape, then one per enclosure, and leaves the number of disks in
// diskCount. The count is reset here, so the caller's starting value does not matter. The return
// value is 1 whatever was found.
int updatePhysicalDevice(Adapter* controller, int& diskCount) {
  diskCount = 0;
  rezCIMInstanceWrapper instance;
  FilterCollection devices(controller);
  devices.apply("PhysicalDevice", true);
  for (unsigned long i = 0; i < devices.size(); ++i) {
    auto* device = static_cast<STORLIB_NS::PhysicalDevice*>(devices.elementAt(static_cast<int>(i)));
    if (fillDeviceInstance(device, instance)) ++diskCount;
    // Devices that are neither disk nor tape, and disks that isBuildableDisk rejects, arrive here
    // empty and are skipped.
    storeWhenFilled(QEL_OBJ_PHYSICAL_DEVICE, instance);
  }

  FilterCollection enclosures(controller);
  enclosures.apply("SES2EnclosureDevice", false);
  for (unsigned long i = 0; i < enclosures.size(); ++i) {
    instance.removeAllProperties();
    // This call also caches the enclosure's SES elements on its own, so they are stored before the
    // enclosure instance that follows.
    updateEnclosureInformation(static_cast<STORLIB_NS::SES2EnclosureDevice*>(enclosures.elementAt(static_cast<int>(i))),
                               instance);
    storeWhenFilled(QEL_OBJ_ENCLOSURE, instance);
  }
  return 1;
}

namespace {

// Logical drives numbered past the controller's top-level limit are the
// upper levels of multi-level drives (SSD-cache drives excepted).
_eQELObjectType poolTypeOf(Adapter* controller, STORLIB_NS::LogicalDrive* logicalDrive) {
  // The simple-volume limit applies only if the controller has the feature and also runs in
  // functional mode 1 or 4; otherwise the top-level limit is used.
  const bool simpleVolumeMode = controller->getFeature(STORLIB_NS::featSimpleVolumeMode) != 0 &&
                                (controller->functionalMode == 1 || controller->functionalMode == 4);
  const uint64_t limit = simpleVolumeMode ? controller->maxSimpleVolumes : controller->maxTopLevelLogicalDrives;
  const uint64_t id = logicalDrive->getAddr2().getLogicalDriveID();
  // The limit itself still counts as top level. With a limit of 64, drive 64 is a concrete pool
  // and drive 65 an upper one, unless isVandrell is set, which makes it a concrete pool too.
  const bool upper = id > limit && !logicalDrive->isVandrell;
  return upper ? QEL_OBJ_UPPER_LOGICAL_DRIVE : QEL_OBJ_CONCRETE_POOL;
}

}  // namespace

// Caches one pool instance per logical drive under the type that poolTypeOf picks. Like
// updatePhysicalDevice it returns 1 in every case, even when there are no logical drives.
int updateVirtualDisk(Adapter* controller) {
  rezCIMInstanceWrapper instance;
  FilterCollection logicalDrives(controller);
  logicalDrives.apply("LogicalDrive", false);
  for (unsigned long i = 0; i < logicalDrives.size(); ++i) {
    auto* logicalDrive = static_cast<STORLIB_NS::LogicalDrive*>(logicalDrives.elementAt(static_cast<int>(i)));
    instance.removeAllProperties();
    insertPoolDetails(logicalDrive, instance);
    storeWhenFilled(poolTypeOf(controller, logicalDrive), instance);
  }
  return 1;
}

// Builds the pool and volume of one logical drive for the caller. Both instances are emptied
// before anything can fail, while poolType is written only once the drive is found, so it must not
// be read after a failed lookup.
bool buildLogicalDriveInstances(unsigned long index, uint64_t logicalDriveId, _eQELObjectType& poolType,
                                rezCIMInstanceWrapper& pool, rezCIMInstanceWrapper& volume) {
  pool.removeAllProperties();
  volume.removeAllProperties();
  Adapter* controller = controllerOnTree(gatewayLibrary(), index);
  if (controller == nullptr || controller->getAdapterStatus() != 0) return false;
  FilterCollection logicalDrives(controller);
  logicalDrives.apply("LogicalDrive", false);
  for (unsigned long i = 0; i < logicalDrives.size(); ++i) {
    auto* logicalDrive = static_cast<STORLIB_NS::LogicalDrive*>(logicalDrives.elementAt(static_cast<int>(i)));
    if (logicalDrive->getAddr2().getLogicalDriveID() != logicalDriveId) continue;
    fillPoolInstance(logicalDrive, pool);
    // The volume builder takes the pool as input, so the pool has to be filled first.
    fillVolumeInstance(logicalDrive, pool, volume);
    poolType = poolTypeOf(controller, logicalDrive);
    return pool.getPropertyCount() != 0;
  }
  return false;
}

// Builds the instance of the device at one channel and device ID. The search ends at the first
// match; if that device is of a kind fillDeviceInstance leaves empty, the result is false, just as
// when no device matches.
bool buildDeviceInstance(unsigned long index, uint64_t channelId, uint64_t deviceId, rezCIMInstanceWrapper& instance) {
  instance.removeAllProperties();
  Adapter* controller = controllerOnTree(gatewayLibrary(), index);
  if (controller == nullptr || controller->getAdapterStatus() != 0) return false;
  FilterCollection devices(controller);
  devices.apply("PhysicalDevice", true);
  for (unsigned long i = 0; i < devices.size(); ++i) {
    auto* device = static_cast<STORLIB_NS::PhysicalDevice*>(devices.elementAt(static_cast<int>(i)));
    if (device->getAddr2().getChannelID() != channelId || device->getAddr2().getDeviceID() != deviceId) continue;
    fillDeviceInstance(device, instance);
    return instance.getPropertyCount() != 0;
  }
  return false;
}

// An index without a controller reads as a controller without the feature. The adapter status is
// not consulted here.
bool getFeatPallex(unsigned long index) {
  Adapter* controller = controllerOnTree(gatewayLibrary(), index);
  return controller != nullptr && controller->getFeature(STORLIB_NS::featPallexSupport) != 0;
}

ACCESS_NAMESPACE_END
