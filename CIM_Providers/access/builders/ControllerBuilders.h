#pragma once
// The builders of a controller's fat cache instance: the spine that loads
// one controller (its own instance, then the walks over its devices and
// logical drives), and the builders of the identity, port controller, alarm,
// battery, host bus, general information, capabilities, options, versions
// and SAS arrays. Each appends its properties in a fixed order; prefixes tell
// the views apart (CS, DA, PC, AD, CD, PRD, B, SI, SP, IP; none for the host
// bus). They run on one thread at a time, under the gateway's guard.

#include <cstdint>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/instances/RezCIMInstanceWrapper.h"
#include "CIM_Providers/framework/QelObjectType.h"
#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
class Adapter;
STOR_NAMESPACE_END

ACCESS_NAMESPACE_BEGIN

// Fills the controller's instance (unless jobsOnly) and stores the
// instances of its devices, enclosures and logical drives. update: a
// refresh (the settings of the first fill stay); refreshDeviceProperties:
// with the Pallex flag set, the library refreshes the HBA-mode device
// properties first. Throws REZIF_NO_LIBRARY (21) without a library.
void updateAdapterinfo(unsigned long index, rezCIMInstanceWrapper& instance, bool update, bool jobsOnly,
                       bool refreshDeviceProperties);
// The controller's own instance alone, as a load fills it, from the
// library's current tree: no walk, nothing stored. False (the instance
// empty) when the tree has no such controller or it does not answer.
// Throws REZIF_NO_LIBRARY (21) without a library.
bool buildControllerInstance(unsigned long index, rezCIMInstanceWrapper& instance);
// The device walk (types 0 and 7); diskCount: the disk drives built. 1.
int updatePhysicalDevice(STORLIB_NS::Adapter* controller, int& diskCount);
// The logical-drive walk (types 4 and 5). 1.
int updateVirtualDisk(STORLIB_NS::Adapter* controller);
// One logical drive's pool instance (poolType: concrete pool or upper
// logical drive, as the walk files it) and the volume made from it, from
// the library's current tree; nothing stored. False when the tree has no
// such controller or logical drive.
bool buildLogicalDriveInstances(unsigned long index, uint64_t logicalDriveId, _eQELObjectType& poolType,
                                rezCIMInstanceWrapper& pool, rezCIMInstanceWrapper& volume);
// One disk's (or tape's) instance at that channel and device id, from the
// library's current tree; nothing stored. False when the tree has no such
// controller or device, or the device is neither.
bool buildDeviceInstance(unsigned long index, uint64_t channelId, uint64_t deviceId, rezCIMInstanceWrapper& instance);
// Whether the controller of that index reports Pallex support (306); false
// when the tree has no such controller. Throws 21 without a library.
bool getFeatPallex(unsigned long index);

// OperationalStatus and HealthState of a controller status.
struct CimStatus {
  uint16_t operational;
  uint16_t health;
};
CimStatus controllerCimStatus(uint16_t status);

// The backup unit's BatteryStatus, OperationalStatus and HealthState, or
// none (present false) when no battery properties are written.
struct BatteryDecision {
  bool present;
  uint16_t batteryStatus;
  uint16_t operational;
  uint16_t health;
};
BatteryDecision decideBatteryStatus(STORLIB_NS::Adapter* controller);

void setInfoFromRezEnum(unsigned long index, rezCIMInstanceWrapper& instance);
void updatePortControllerDetails(STORLIB_NS::Adapter* controller, rezCIMInstanceWrapper& instance);
void updateAlarmDetails(STORLIB_NS::Adapter* controller, rezCIMInstanceWrapper& instance);
void updateBatteryProperties(STORLIB_NS::Adapter* controller, rezCIMInstanceWrapper& instance);
void readHostBusInfo(STORLIB_NS::Adapter* controller, rezCIMInstanceWrapper& instance);

void readRezGeneralInfo(STORLIB_NS::Adapter* controller, rezCIMInstanceWrapper& instance);
void readAdapterPCIIds(STORLIB_NS::Adapter* controller, rezCIMInstanceWrapper& instance);
void insertFeatInfo(STORLIB_NS::Adapter* controller, rezCIMInstanceWrapper& instance);

void readAdapterOptions(STORLIB_NS::Adapter* controller, rezCIMInstanceWrapper& instance);
void updateVersionInfo(STORLIB_NS::Adapter* controller, rezCIMInstanceWrapper& instance);

void updateSASPhyInfo(STORLIB_NS::Adapter* controller, rezCIMInstanceWrapper& instance);
void updateSasConnectorInformation(STORLIB_NS::Adapter* controller, rezCIMInstanceWrapper& instance);

ACCESS_NAMESPACE_END
