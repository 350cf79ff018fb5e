#pragma once
// The builders that the controller walks call for the controller's storage
// objects: drives and their PHYs and SMART details, enclosures, logical
// drives as pools (and their volumes), storage settings and jobs. Each fills
// the instance it is given, or stores instances of its own.

#include <functional>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/builders/CimStatusCodes.h"
#include "CIM_Providers/access/instances/RezCIMInstanceWrapper.h"
#include "CIM_Providers/framework/QelObjectType.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"
#include "RaidLib/Util/StorFlavour.h"
#include "RaidModel/Interface/Devices/EnumPhysicalDevice.h"

STOR_NAMESPACE_BEGIN
class Adapter;
class Addr;
class HardDrive;
class LogicalDrive;
class PhysicalDevice;
class Progress;
class SASPhy;
class SES2EnclosureDevice;
STOR_NAMESPACE_END

ACCESS_NAMESPACE_BEGIN

void insertPhyInfo(STORLIB_NS::PhysicalDevice* device, rezCIMInstanceWrapper& instance);
void insertDiskSmartDetails(STORLIB_NS::HardDrive* drive, rezCIMInstanceWrapper& instance);
void insertStorageDevInfoDetails(STORLIB_NS::PhysicalDevice* device, rezCIMInstanceWrapper& instance);
// Sets both outputs from the drive state (the caller clears them first).
void getPhysicalDriveOperationalHealthState(STORLIB_NS::EnumPhysicalDeviceState state, _CimOperationalStatus& status,
                                            _CimHealthState& health);
void updateEnclosureInformation(STORLIB_NS::SES2EnclosureDevice* enclosure, rezCIMInstanceWrapper& instance);
// Stores one instance per SES element of the enclosure (type 8); instance
// is not touched.
void initSESData(STORLIB_NS::SES2EnclosureDevice* enclosure, rezCIMInstanceWrapper& instance);
// Appends one entry per PHY array of an SES element instance.
void addphyInfo(rezCIMInstanceWrapper& instance, STORLIB_NS::SASPhy* phy);
// Fills the pool instance (SP, SC) and stores the volume made from it
// (type 2). Throws REZIF_NO_LIBRARY (21) when the gateway holds no library.
void insertPoolDetails(STORLIB_NS::LogicalDrive* logicalDrive, rezCIMInstanceWrapper& instance);
void insertVolumeDetails(STORLIB_NS::LogicalDrive* logicalDrive, const rezCIMInstanceWrapper& pool);
// The same two instances, filled and stored by none: the pool's, then the
// volume made from it.
void fillPoolInstance(STORLIB_NS::LogicalDrive* logicalDrive, rezCIMInstanceWrapper& pool);
void fillVolumeInstance(STORLIB_NS::LogicalDrive* logicalDrive, const rezCIMInstanceWrapper& pool,
                        rezCIMInstanceWrapper& volume);
// The fixed settings (type 15), one per RAID type the controller supports.
// Returns 1.
int updateAssociatedStorageSettings(STORLIB_NS::Adapter* controller, int controllerIndex);
// A setting of type 16 or 17 made by CreateSetting from a copy of pool
// capabilities: 1 stored (newPath names it), 6 no InstanceID or refused by
// the cache, 7 a setting type other than 2 and 3.
uint32_t addAStorageSettingInstance(unsigned short settingType, CIMInstance capabilities, _eQELObjectType type,
                                    CIMObjectPath& newPath);
// The controller's jobs (type 12), one per task of its logical drives and
// hard drives. Throws REZIF_NO_LIBRARY (21) without a library.
void updateLrcInformation(STORLIB_NS::Adapter* controller);
// Builds and stores one job from a task record (nothing for task type 0).
void addJobDetails(STORLIB_NS::Progress& task, rezCIMInstanceWrapper& instance);
// Builds one job from a task record; false, with nothing built, for task
// type 0.
bool buildJobInstance(STORLIB_NS::Progress& task, rezCIMInstanceWrapper& instance);
// The address of each object of the controller whose tasks the library
// reports, logical drives first, then hard drives, and whether its tasks are
// jobs (an upper logical drive's are not, unless it is an SSD cache); visit
// answers false to end the walk.
void forEachJobHolder(STORLIB_NS::Adapter* controller,
                      const std::function<bool(const STORLIB_NS::Addr& address, bool served)>& visit);
// "%.2d/%.2d/%d %.2d:%.2d:%.2d" of the local time; buffer holds 20 bytes.
void formatTimeStamp(unsigned char* buffer, long seconds);

ACCESS_NAMESPACE_END
