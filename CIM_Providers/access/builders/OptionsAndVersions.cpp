// The controller's limits, RAID-6 drive-count tables and background check
// (readAdapterOptions), and its driver, firmware and BIOS identities
// (updateVersionInfo).
#include "CIM_Providers/access/builders/BuilderSupport.h"
#include "CIM_Providers/access/builders/ControllerBuilders.h"
#include "CIM_Providers/access/builders/ControllerFamilyFacts.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Interface/Adapter/Adapter.h"

// Writes what a controller can hold and which software it runs into a CIM instance.
// readAdapterOptions draws on three sources: members of the Adapter, its getLimit call, and the
// member limits and RAID-6 tables worked out by helpers; nearly all of these pass through
// addLow16. updateVersionInfo is independent of it and writes arrays with one entry each for
// driver, firmware and BIOS, matched by position. Neither function returns a result, and the
// instance is the only thing they change.
ACCESS_NAMESPACE_BEGIN

namespace {

using namespace STORLIB_NS;

// Used only to decide whether the announced count is logged; it does not size or cut the tables.
constexpr uint32_t kRaid6TableEntries = 32;

// A 32-bit datum written as uint16 keeps its low 16 bits.
void addLow16(rezCIMInstanceWrapper& instance, const char* name, uint64_t value) {
  // The cut is silent: 70000 is written as 4464, and a 32-bit value with all bits set, such as -1,
  // as 65535.
  instance.rezAddProp<unsigned short>(name, static_cast<unsigned short>(value), false, false);
}

struct NamedLimit {
  const char* property;
  Limit limit;
};

// Adds one property per pair, in list order. A further limit needs only a new pair in a caller's
// list, and its position there decides where the property is added.
void addLimits(Adapter* controller, rezCIMInstanceWrapper& instance, std::initializer_list<NamedLimit> limits) {
  for (const NamedLimit& entry : limits) {
    addLow16(instance, entry.property, static_cast<uint32_t>(controller->getLimit(entry.limit)));
  }
}

// Writes nothing if both RAID-6 capabilities are missing. The general drive counts need either of
// them, while the RS counts need featRaid6RS itself.
void addRaid6Tables(Adapter* controller, rezCIMInstanceWrapper& instance, const Raid6Tables& tables) {
  const bool raid6 = controller->getFeature(featRaid6) != 0;
  const bool raid6Rs = controller->getFeature(featRaid6RS) != 0;
  if (!raid6 && !raid6Rs) return;
  // This only reports. An announcement of 40 entries is logged, and the tables are then written as
  // raid6Tables returned them.
  if (tables.announcedEntries > kRaid6TableEntries) {
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] RAID-6 options announce %u drive counts; the record holds %u",
              tables.announcedEntries, kRaid6TableEntries);
  }
  if (raid6Rs) instance.rezAddProp("CSraid6RSDriveCounts", tables.rsDriveCounts, false, false);
  instance.rezAddProp("CSraid6DriveCounts", tables.driveCounts, false, false);
}

// Null becomes an empty text, since a std::string must not be built from a null pointer.
std::string versionText(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// Reads the member limits once and reuses them throughout, so that all the member properties come
// from the same result.
void readAdapterOptions(Adapter* controller, rezCIMInstanceWrapper& instance) {
  const MemberLimits members = memberLimits(controller);
  addLow16(instance, "CSMaxTopLevelLDs", controller->maxTopLevelLogicalDrives);
  addLow16(instance, "CSMaxLDMembers", members.logicalDrive);
  addLimits(controller, instance,
            {{"CSMaxLogicalDrives", LimitMaxLogicalDrives},
             {"CSMaxArrays", LimitMaxArrays},
             {"CSMaxSpannedArrays", LimitMaxSpannedArrays},
             {"CSMaxChannels", LimitMaxChannels},
             {"CSMaxIDs", LimitMaxID},
             {"CSMaxDevsPerArray", LimitMaxDevicesPerArray},
             {"CSMaxControllers", LimitMaxControllers}});
  addLow16(instance, "CSMaxJBODs", controller->maxJBODs);
  addLow16(instance, "CSMaxConfiguredDrives", members.configuredDrives);
  addLimits(controller, instance,
            {{"CSMaxGlobalSpares", LimitMaxGlobalSpares},
             {"CSMaxSimpleVolumesPerAdapter", LimitMaxSimpleVolumes},
             {"CSMaxRaid0PerAdapter", LimitMaxRaid0PerAdapter},
             {"CSMaxRaid1PerAdapter", LimitMaxRaid1PerAdapter},
             {"CSMaxRaid10PerAdapter", LimitMaxRaid10PerAdapter},
             {"CSMaxRaid1EPerAdapter", LimitMaxRaid1EPerAdapter},
             {"CSMaxRaid5PerAdapter", LimitMaxRaid5PerAdapter},
             {"CSMaxRaid50PerAdapter", LimitMaxRaid50PerAdapter},
             {"CSMaxRaid6PerAdapter", LimitMaxRaid6PerAdapter},
             {"CSMaxRaid60PerAdapter", LimitMaxRaid60PerAdapter},
             {"CSMaxRaidCapableDrivesPerAdapter", LimitMaxRaidCapableDrivesPerAdapter},
             {"CSMaxDrivesPerAdapter", LimitMaxDrivesPerAdapter},
             {"CSMaxRaidConnectorDrives", LimitMaxRaidConnectorDrives},
             {"CSMaxHbaConnectorDrives", LimitMaxHbaConnectorDrives},
             {"CSMaxExpanders", LimitMaxExpanders},
             {"CSMaxSpares", LimitMaxSpares},
             {"CSMaxDedicatedSpares", LimitMaxDedicatedSpares},
             {"CSMaxPooledSpares", LimitMaxPooledSpares},
             {"CSMaxArraysPerDrive", LimitMaxArraysPerDrive}});
  addLow16(instance, "CSMaxDedSparePerLD", members.dedicatedSparesPerLogicalDrive);
  addLow16(instance, "CSMaxRAID0Members", members.raid0);
  addLow16(instance, "CSMaxRAID5Members", members.raid5);
  addLow16(instance, "CSMaxRAIDVolumeMembers", members.raidVolume);
  addLow16(instance, "CSMaxSpannedVolumeMembers", members.spannedVolume);
  addLow16(instance, "CSMaxSnapshots", controller->maxSnapshots);
  addLow16(instance, "CSMaxStripeSize", controller->maxStripeSize);
  addLow16(instance, "CSMinStripeSize", controller->minStripeSize);
  addLow16(instance, "CSMaxNumberOfPHYs", controller->maxNumPhy);
  addLow16(instance, "CSMaxSASPorts", controller->maxSasPorts);
  // Read once for both the major cycle and addRaid6Tables. The two uses test the same pair of
  // capabilities, so cycle and drive counts appear or stay away together, whereas
  // CSMaxRAID6Members is written in any case.
  const Raid6Tables tables = raid6Tables(controller);
  if (controller->getFeature(featRaid6) != 0 || controller->getFeature(featRaid6RS) != 0) {
    // Kept at 32 bits, unlike the limits around it that go through addLow16.
    instance.rezAddProp<unsigned int>("CSMaxRAID6MajCycle", tables.majorCycle, false, false);
  }
  addLow16(instance, "CSMaxRAID6Members", members.raid6);
  addLow16(instance, "CSMaxRAID1EMembers", members.raid1E);
  addLow16(instance, "CSMaxRAID5EEMembers", members.raid5EE);
  // One member limit serves every nested level.
  const uint16_t nested = nestedMemberLimit(controller);
  addLow16(instance, "CSMaxRAID10Members", nested);
  addLow16(instance, "CSMaxRAID50Members", nested);
  addLow16(instance, "CSMaxRAID60Members", nested);
  addRaid6Tables(controller, instance, tables);
  // The period is written even while the check is off, so it has to be read together with the flag
  // that follows.
  addLow16(instance, "CSBackgroundConsistencyCheckPeriod", controller->dataScrubRate);
  instance.rezAddProp<bool>("CSBackgroundConsistencyCheck", controller->dataScrubbingActive, false, false);
}

// The arrays for id, classification, version, build number and manufacturer belong together: index
// 0 is the driver, 1 the firmware, 2 the BIOS. A change of order or length in one must be made in
// all of them.
void updateVersionInfo(Adapter* controller, rezCIMInstanceWrapper& instance) {
  const std::string wwn = worldWideNameText(controller);
  const std::string namePrefix = "Quintar RAID Controller " + wwn + " ";
  // The ids use the global g_AdapterIndex, not the controller argument, so it must already stand
  // for this controller when the function is called. Index 0 gives "0_Driver", "0_Firmware" and
  // "0_BIOS".
  instance.rezAddProp<std::vector<std::string>>("SIInstanceID",
                                                {formatName("%d_Driver", g_AdapterIndex),
                                                 formatName("%d_Firmware", g_AdapterIndex),
                                                 formatName("%d_BIOS", g_AdapterIndex)},
                                                true, false);
  instance.rezAddProp<std::vector<unsigned short>>("SIClassifications", {2, 10, 11}, false, false);
  // An unknown version stays in the array as an empty text, which keeps the entries after it in
  // their positions.
  instance.rezAddProp<std::vector<std::string>>("SIVersionString",
                                                {versionText(controller->getDeviceDriverVersion()),
                                                 versionText(controller->getFirmwareVersion()),
                                                 versionText(controller->getBiosVersion())},
                                                false, false);
  // Each build number keeps its low 16 bits, so 65548 would be reported as 12.
  instance.rezAddProp<std::vector<unsigned short>>("SIBuildNumber",
                                                   {static_cast<unsigned short>(controller->driverBuildNum),
                                                    static_cast<unsigned short>(controller->firmwareBuildNum),
                                                    static_cast<unsigned short>(controller->biosBuildNum)},
                                                   false, false);
  // The names are single properties, not an array, so their order need not follow driver,
  // firmware, BIOS. The prefix already ends in a space.
  instance.rezAddProp<std::string>("SIDriverName", namePrefix + "Driver", false, false);
  instance.rezAddProp<std::string>("SIBIOSName", namePrefix + "BIOS", false, false);
  instance.rezAddProp<std::string>("SIFirmwareName", namePrefix + "Firmware", false, false);
  instance.rezAddProp<unsigned int>("SICpldLoadedVersion", controller->cpldVersionLoaded, false, false);
  instance.rezAddProp<unsigned int>("SICpldFlashVersion", controller->cpldVersionInFlash, false, false);
  instance.rezAddProp<unsigned int>("SISeepromLoadedVersion", controller->seepromVersionLoaded, false, false);
  instance.rezAddProp<unsigned int>("SISeepromFlashVersion", controller->seepromVersionInFlash, false, false);
  instance.rezAddProp<std::string>("SIControllerWWN", wwn, false, false);
  // The same text three times, to give each of the three components its own entry.
  instance.rezAddProp<std::vector<std::string>>("SIManufacturer", {"Quintar", "Quintar", "Quintar"}, false, false);
}

ACCESS_NAMESPACE_END
