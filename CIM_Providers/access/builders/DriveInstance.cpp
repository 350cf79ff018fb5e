// The keys and most properties of a drive's four views (disk drive DD,
// primordial extent SE, physical package PP, firmware identity SI).
#include <vector>

#include "CIM_Providers/access/builders/BuilderSupport.h"
#include "CIM_Providers/access/builders/DriveAttachmentFacts.h"
#include "CIM_Providers/access/builders/PropertyRows.h"
#include "CIM_Providers/access/builders/StorageObjectBuilders.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"

// Writes the rows that describe one physical device into a single instance, with name prefixes
// keeping the views apart. insertStorageDevInfoDetails reads the attachment facts once, then adds
// identity and size, the values that depend on the device class, and a tail common to all devices.
// Hard drives report live values where other devices get defaults under the same names. SMART rows
// and package type are the exception: for hard drives they come from insertDiskSmartDetails, which
// the caller has to run as well.
ACCESS_NAMESPACE_BEGIN

namespace {

using STORLIB_NS::HardDrive;
using STORLIB_NS::PhysicalDevice;
using STORLIB_NS::RaidObject;

constexpr const char* kSystemClass = "QEL_ControllerComputerSystem";
constexpr unsigned short kStorageMediaPackage = 15;

// Builds the names by which the views find each other. One string made of controller, channel and
// device ID serves as device ID of the disk and the extent and as instance ID of the firmware
// identity and the package, so its format must stay the same in all of them.
void addIdentityAndExtentSize(PhysicalDevice* device, const DriveAttachmentFacts& facts,
                              rezCIMInstanceWrapper& instance) {
  const STORLIB_NS::Addr& address = device->getAddr2();
  const int controllerId = static_cast<int>(address.getAdapterID());
  const int channelId = static_cast<int>(address.getChannelID());
  const int deviceId = static_cast<int>(address.getDeviceID());
  const std::string systemName = formatName("qelController_%d", controllerId);
  // Controller 0, channel 1, device 12 gives 0_1_12. Other builders write the same form when they
  // refer to a drive, so a change here would break those references.
  const std::string key = formatName("%d_%d_%d", controllerId, channelId, deviceId);

  addKey(instance, "DDSystemCreationClassName", kSystemClass);
  addViewKey(instance, "SESystemCreationClassName", kSystemClass);
  add(instance, "DDChannelID", static_cast<unsigned int>(address.getChannelID()));
  addKey(instance, "DDSystemName", systemName);
  addViewKey(instance, "SESystemName", systemName);
  addViewKey(instance, "SECreationClassName", "QEL_StorageExtent");
  addKey(instance, "DDCreationClassName", "QEL_DiskDrive");
  addKey(instance, "DDDeviceID", key);
  addViewKey(instance, "SEDeviceID", key);
  add(instance, "DDName", key);
  addViewKey(instance, "SIInstanceID", key);
  addViewKey(instance, "PPInstanceID", key);
  add(instance, "PPCreationClassName", "QEL_DiskDrivePhysicalPackage");
  addViewKey(instance, "PPTag", formatName("DiskDrivePhysicalPackage_%d_%d_%d", controllerId, channelId, deviceId));
  add(instance, "SEInterfaceType", static_cast<unsigned short>(device->getInterfaceType()));
  // Size and block count come from the attachment facts, so a device without an attachment reports
  // 0 for both.
  add(instance, "SEBlockSize", static_cast<unsigned long long>(facts.rezBytesPerBlock));
  add(instance, "SENumberOfBlocks", static_cast<unsigned long long>(facts.rezNumBlocks));
}

// The first SES-2 enclosure of the drive's controller (in the tree's
// breadth-first order) that carries the drive's enclosure ID names it by
// channel (upper 32 bits) and device (lower).
void addEnclosureTag(HardDrive* drive, rezCIMInstanceWrapper& instance) {
  const auto enclosureId = static_cast<uint32_t>(drive->getEnclosureID());
  RaidObject* controller = controllerAbove(drive);
  // A drive outside any controller, or one whose enclosure ID is unset, gets no tag property at
  // all rather than a zero one.
  if (controller == nullptr || enclosureId == kUnsetId) return;
  try {
    STORLIB_NS::FilterCollection enclosures(controller);
    enclosures.apply("SES2EnclosureDevice", false);
    for (unsigned long i = 0; i < enclosures.size(); ++i) {
      RaidObject* member = enclosures.elementAt(static_cast<int>(i));
      // Rechecks the class of each member before the cast, so a null or differently typed entry is
      // passed over instead of being misread.
      if (member == nullptr || !member->isInstanceOf("SES2EnclosureDevice")) continue;
      auto* enclosure = static_cast<STORLIB_NS::SES2EnclosureDevice*>(member);
      if (enclosure->getEnclosureID() != enclosureId) continue;
      const STORLIB_NS::Addr& address = enclosure->getAddr2();
      // Both IDs are cut to 32 bits first, so neither can spill into the other's half. Channel 2
      // and device 5 give 0x200000005, which is 8589934597 in decimal.
      const uint64_t tag = (static_cast<uint64_t>(static_cast<uint32_t>(address.getChannelID())) << 32) |
                           static_cast<uint32_t>(address.getDeviceID());
      add(instance, "DDEnclosureTagID", static_cast<unsigned long long>(tag));
      // The first match wins. Going on would add the tag again for a second enclosure with the
      // same ID.
      return;
    }
  } catch (...) {
    KyvLogMsg(KYV_LOG_ERROR, "ERROR :Failed to allocate memory for enclIndex!");
  }
}

// Adds the live values of a hard drive. Each row has a counterpart of the same name and type in
// addOtherDeviceDefaults, so a row added here needs one there too, or the property will be missing
// from tapes and other devices.
void addHardDriveValues(HardDrive* drive, rezCIMInstanceWrapper& instance) {
  add(instance, "SEtype", static_cast<unsigned short>(3));
  add(instance, "DDWriteCacheMode", static_cast<unsigned short>(drive->getWriteCacheEnable()));
  add(instance, "DDConfigurationStatus", static_cast<unsigned short>(drive->getState()));
  add(instance, "DDIsJBOD", drive->jbod);
  add(instance, "DDSpareType", static_cast<unsigned short>(drive->getSpareType()));
  add(instance, "DDBlockSize", static_cast<unsigned int>(drive->blockSize));
  std::vector<unsigned short> connectors;
  // Connector IDs are narrowed from 32 to 16 bits to fit the array property, and their order is
  // kept.
  for (int32_t id : drive->connectorIDVec) connectors.push_back(static_cast<unsigned short>(id));
  add(instance, "DDConnectorIDVec", connectors);
  add(instance, "DDMultiLUNDevice", drive->multiLUNDevice);
  add(instance, "DDNumberOfLuns", static_cast<unsigned int>(drive->numberOfLuns));
  add(instance, "DDOrvelcapable", drive->VandrellCapable);
  add(instance, "DDOrvelassigned", drive->VandrellAssigned);
  add(instance, "DDPowerState", static_cast<unsigned short>(drive->pmState));
  add(instance, "DDPowerStateSupported", static_cast<unsigned short>(drive->pmSupportedState));
  add(instance, "DDTemperatureIsSupported", drive->temperatureIsSupported);
  add(instance, "DDRecentTemperature", static_cast<unsigned int>(drive->recentTemperature));
  add(instance, "DDNCQStatus", drive->sataNCQEnabled);
  add(instance, "DDAtaSecuritySupport", drive->ataSecuritySupport);
  // Written even when the ID is unset; only the tag added by addEnclosureTag depends on the ID
  // being set.
  add(instance, "DDEnclosureID", static_cast<unsigned int>(drive->getEnclosureID()));
  add(instance, "DDSlotNo", static_cast<unsigned int>(drive->getSlotID()));
}

// A tape drive or another device that is no hard drive: the same rows with
// their defaults, the SMART rows and package type included.
void addOtherDeviceDefaults(rezCIMInstanceWrapper& instance) {
  KyvLogMsg(KYV_LOG_DEBUG, "Instance of Tapedrive");
  const unsigned short noShort = 0;
  const unsigned int noInt = 0;
  add(instance, "SEtype", static_cast<unsigned short>(3));
  add(instance, "DDWriteCacheMode", noShort);
  add(instance, "DDConfigurationStatus", noShort);
  add(instance, "DDIsJBOD", false);
  add(instance, "DDSpareType", noShort);
  add(instance, "DDBlockSize", noInt);
  // The default is an array with a single 0, not an empty one. A hard drive without connectors, by
  // contrast, passes an empty array.
  add(instance, "DDConnectorIDVec", std::vector<unsigned short>{0});
  add(instance, "DDMultiLUNDevice", false);
  add(instance, "DDNumberOfLuns", noInt);
  add(instance, "DDOrvelcapable", false);
  add(instance, "DDOrvelassigned", false);
  add(instance, "DDPowerState", noShort);
  add(instance, "DDPowerStateSupported", noShort);
  add(instance, "DDTemperatureIsSupported", false);
  add(instance, "DDRecentTemperature", noInt);
  add(instance, "DDNCQStatus", false);
  add(instance, "DDAtaSecuritySupport", false);
  add(instance, "DDEnclosureID", noInt);
  add(instance, "DDSlotNo", noInt);
  // From here on the rows stand in for insertDiskSmartDetails, which runs only for hard drives.
  // Adding them to the hard drive branch as well would write them twice.
  add(instance, "DDPfaSupported", false);
  add(instance, "DDPfaEnabled", false);
  add(instance, "DDSmarterrorFlag", false);
  add(instance, "DDSmartWarnings", noInt);
  add(instance, "PPPackageType", kStorageMediaPackage);
}

// Adds what any physical device can answer, whatever its class, together with fixed rows for
// values not read from the device. It relies only on the PhysicalDevice interface, so tapes pass
// through it too.
void addCommonTail(PhysicalDevice* device, const DriveAttachmentFacts& facts, rezCIMInstanceWrapper& instance) {
  _CimOperationalStatus status = CIM_OPSTATUS_UNKNOWN;
  _CimHealthState health = CIM_HEALTH_UNKNOWN;
  // Sets both results on every path. State 0 gives OK for both, state 2 gives error and critical
  // failure, and state 3 or a value outside 0 to 10 gives unknown.
  getPhysicalDriveOperationalHealthState(device->getState(), status, health);
  // The status is wrapped in an array of one entry, and the same array serves the extent and the
  // disk, so the two views cannot disagree.
  const std::vector<unsigned short> operational{static_cast<unsigned short>(status)};
  const unsigned short zero = 0;

  // The usable count is kept apart from SENumberOfBlocks, which holds the record's full block
  // count. Both come from the same facts, so they describe one reading of the record.
  add(instance, "SEConsumableBlocks", static_cast<unsigned long long>(facts.rezNumUsableBlocks));
  add(instance, "SEPrimordial", true);
  add(instance, "PPModel", std::string(device->getModel()));
  add(instance, "PPManufacturer", std::string(device->getVendor()));
  add(instance, "SIManufacturer", std::string(device->getVendor()));
  add(instance, "PPSerialNumber", std::string(device->getSerialNumber()));
  add(instance, "SEOperationalStatus", operational);
  add(instance, "DDOperationalStatus", operational);
  add(instance, "SEHealthState", static_cast<unsigned short>(health));
  add(instance, "DDHealthState", static_cast<unsigned short>(health));
  add(instance, "DDNegotiatedTransferSpeed", static_cast<unsigned short>(device->getNegotiatedSpeed()));
  add(instance, "DDProgrammedMaxSpeed", static_cast<unsigned int>(device->getProgrammedMaxSpeed()));
  add(instance, "DDWWN", std::string(device->getWwn()));
  add(instance, "SIVersionString", std::string(device->getFirmwareLevel()));
  // The item ID is compared in its low 32 bits, the width of the unset marker. A wider comparison
  // could miss the marker.
  add(instance, "isSesElement", static_cast<uint32_t>(device->getAddr2().getItemID()) != kUnsetId);
  // The numeric version rows stay at 0; the firmware level is reported as text in SIVersionString.
  add(instance, "SIBuildNumber", zero);
  add(instance, "SIMajorVersion", zero);
  add(instance, "SIMinorVersion", zero);
  add(instance, "SIRevisionNumber", zero);
  add(instance, "PPPartNumber", std::string());
  add(instance, "DDParityErrors", zero);
  add(instance, "DDHardwareErrors", zero);
  add(instance, "DDAbortedCommands", zero);
  add(instance, "DDLinkfailures", zero);
  add(instance, "DDMediumErrors", zero);
  add(instance, "DDLocationIndicator", zero);
  add(instance, "SEExtentStatus", std::vector<unsigned short>{2});
}

}  // namespace

// Expects an instance that the caller has emptied, since it only adds rows. The facts are read
// once and handed to both the identity and the tail, so block size, total blocks and usable blocks
// belong together.
void insertStorageDevInfoDetails(PhysicalDevice* device, rezCIMInstanceWrapper& instance) {
  const DriveAttachmentFacts facts = attachmentFactsOf(device);
  addIdentityAndExtentSize(device, facts, instance);
  // The class decides here, not the device type, so a direct-access device that is not a HardDrive
  // takes the default rows.
  if (device->isInstanceOf("HardDrive")) {
    auto* drive = static_cast<HardDrive*>(device);
    addEnclosureTag(drive, instance);
    addHardDriveValues(drive, instance);
  } else {
    addOtherDeviceDefaults(instance);
  }
  addCommonTail(device, facts, instance);
}

ACCESS_NAMESPACE_END
