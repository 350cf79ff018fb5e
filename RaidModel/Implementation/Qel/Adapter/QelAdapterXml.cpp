// The controller object's attributes in the configuration XML and in the
// user configuration XML, after those of the Adapter base. Attribute names
// are the readers' own, misspellings included.

#include <cstdint>

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "RaidModel/Serialization/Writer.h"
#include "rezapi/vocabulary/ByteRecord.h"

// Writes the controller's state as named attributes, in a full set by writeTo() and a shorter one
// by writeToXML(). Both call the base class first, then take values from members and, by byte
// offset, from the stored general-information record. writeTo() also asks for feature flags: some
// attributes are left out when a feature is missing, others get a fixed default. The two methods
// share no code for common attributes, so a change to one of these has to be made in both.
STOR_NAMESPACE_BEGIN

namespace {

// The member limit of the spanned second level in the container options.
constexpr size_t kOptionsSpannedMembersWord = 57;
// Written when the controller cannot change these settings.
constexpr int kDefaultWriteCachePolicy = 3;
// Used by writeTo() only; writeToXML() writes the member as it stands.
constexpr int kDefaultSasPhyLinkRate = 13;

// Widens as a signed number. Where long has 64 bits, 0xFFFFFFFF comes out as 18446744073709551615
// and not as 4294967295; values below 0x80000000 are unchanged.
unsigned long signedWide(uint32_t value) { return static_cast<unsigned long>(static_cast<long>(static_cast<int32_t>(value))); }
// The 16-bit counterpart: 0xFFFF becomes the largest unsigned long, while 5 stays 5. The change
// starts at 0x8000.
unsigned long sext16(uint16_t value) { return static_cast<unsigned long>(static_cast<long>(static_cast<int16_t>(value))); }

}  // namespace

// Writes the full set. The values come from state already held in the object, so the record-based
// ones are as old as the last stored general information.
void QelAdapter::writeTo(Writer* writer) const {
  Adapter::writeTo(writer);
  // The numbers passed to gi are byte offsets into the record, and u8, u16 or u32 sets how many
  // bytes are read there. Offset and width must change together.
  const REZ_GENERAL_INFO2& gi = rezGeneralInfo;
  // Used only for getFeature(); the members themselves are read through the const object.
  QelAdapter* self = const_cast<QelAdapter*>(this);  // the feature getter is not const

  writer->writeBool("hasFilterDriver", hasFilterDriver);
  writer->writeInt("maxConfiguredDrives", static_cast<int>(maxConfiguredDrives));
  writer->writeInt("maxGlobalSpares", static_cast<int>(maxGlobalSpares));
  writer->writeString("deviceVendor", deviceVendor);
  writer->writeString("deviceName", deviceName);
  writer->writeInt("pciVendorID", static_cast<int>(pciVendorID));
  writer->writeInt("pciDeviceID", static_cast<int>(pciDeviceID));
  // This attribute and the next lack the "ID" ending of their members. Readers go by the string,
  // so renaming a member must not change it.
  writer->writeInt("pciSubVendor", static_cast<int>(pciSubVendorID));
  writer->writeInt("pciSubDevice", static_cast<int>(pciSubDeviceID));
  writer->writeInt("reservedInBeginning", static_cast<int>(reservedInBeginning));
  writer->writeInt("reservedInEnd", static_cast<int>(reservedInEnd));
  writer->writeUInt("installedMemory", installedMemory);
  writer->writeInt("cacheMemory", static_cast<int>(cacheMemory));
  writer->writeBool("isClustered", isClustered);
  writer->writeInt("batStatus", batStatus);
  writer->writeBool("batTempWarning", batTempWarning);
  writer->writeBool("batReconditionRequired", batReconditionRequired);
  writer->writeULong("batFullCapacity", static_cast<unsigned long>(batFullCapacity));
  writer->writeULong("batRemainingCapacity", static_cast<unsigned long>(batRemainingCapacity));
  writer->writeULong("batCurrentDraw", static_cast<unsigned long>(batCurrentDraw));
  writer->writeBool("blbuPresent", blbuPresent);
  writer->writeInt("blbuStatus", blbuStatus);
  writer->writeInt("maxDedicatedSparesPerLogicalDrive", static_cast<int>(maxDedicatedSparesPerLogicalDrive));
  writer->writeInt("maxLogicalDriveMembers", static_cast<int>(maxLogicalDriveMembers));
  writer->writeInt("maxRaid0Members", static_cast<int>(maxRaid0Members));
  writer->writeInt("maxRaid5Members", static_cast<int>(maxRaid5Members));
  writer->writeInt("maxRaidVolumeMembers", static_cast<int>(maxRaidVolumeMembers));
  writer->writeInt("maxSpannedVolumeMembers", static_cast<int>(maxSpannedVolumeMembers));
  writer->writeInt("maxStripeSize", static_cast<int>(maxStripeSize));
  writer->writeInt("maxTopLevelLogicalDrives", static_cast<int>(maxTopLevelLogicalDrives));
  writer->writeInt("maxSnapshots", static_cast<int>(maxSnapshots));
  writer->writeInt("minStripeSize", static_cast<int>(minStripeSize));
  // Comes from buildNum; the similar "rezApiBuildNum" further down is a separate member.
  writer->writeInt("rezBuildNum", static_cast<int>(buildNum));
  writer->writeBool("asyncRescanActive", asyncRescanActive);
  writer->writeBool("dataScrubbingActive", dataScrubbingActive);
  writer->writeBool("copyBackEnabled", copyBackEnabled);
  writer->writeInt("versionMatchStatus", versionMatchStatus);
  writer->writeULong("maxNumPhy", maxNumPhy);
  writer->writeULong("maxSasPorts", maxSasPorts);
  writer->writeULong("serialNum0", serialNum0);
  writer->writeULong("serialNum1", serialNum1);
  writer->writeString("serialNumber", serialNumber);
  writer->writeString("vpdAssemblyPn", vpdAssemblyPn);
  writer->writeString("vpdFruPn", vpdFruPn);
  writer->writeString("vpdBatteryFruPn", vpdBatteryFruPn);
  writer->writeString("vpdECVersion", vpdECVersion);
  writer->writeULong("dataScrubErrCount", dataScrubErrCount);
  writer->writeULong("dataScrubFixedErrCount", dataScrubFixedErrCount);
  writer->writeULong("dataScrubRate", dataScrubRate);
  writer->writeULong("rezApiBuildNum", rezApiBuildNum);
  writer->writeString("rezApiVersion", rezApiVersion);
  writer->writeULong("stagedFwBuildNum", stagedFwBuildNum);
  writer->writeString("stagedFwVersion", stagedFwVersion);

  // Written only with the feature, so a reader must expect the attribute to be absent. The same
  // holds for the RAID 5EE limit below.
  if (self->getFeature(featRaid1E) != 0) writer->writeULong("maxRaid1EMembers", signedWide(maxRaid1EMembers));
  if (self->getFeature(featRaid5EE) != 0) writer->writeULong("maxRaid5EEMembers", signedWide(maxRaid5EEMembers));
  const bool raid6rs = self->getFeature(featRaid6RS) != 0;
  // Either feature brings in the common RAID 6 limits. With plain RAID 6 alone three attributes
  // are written; with the RS feature a fourth follows, listing its own drive counts.
  if (self->getFeature(featRaid6) != 0 || raid6rs) {
    writer->writeULong("maxRaid6Members", signedWide(maxRaid6Members));
    writer->writeULong("maxRaid6MajorCycle", raid6MajorCycle());
    // The argument picks the list: false for plain RAID 6, true for the RS variant. A temporary
    // string would live until the end of the statement, which covers the use of its characters.
    writer->writeString("raid6DriveCounts", raid6DriveCountText(false).c_str());
    if (raid6rs) writer->writeString("raid6RSDriveCounts", raid6DriveCountText(true).c_str());
  }
  // One option word feeds all three spanned levels, so a value of 32 there gives 32 for RAID 10,
  // 50 and 60 alike. They are written without a feature check.
  const unsigned long spannedMembers = containerOptions[kOptionsSpannedMembersWord];
  writer->writeULong("maxRaid10Members", spannedMembers);
  writer->writeULong("maxRaid50Members", spannedMembers);
  writer->writeULong("maxRaid60Members", spannedMembers);
  if (self->getFeature(featHeatSensor) != 0) {
    // The three readings are not adjacent: the temperature is at 2508 and the thresholds are at
    // 2512 and 2514, so 2510 is passed over.
    writer->writeUShort("heatSensorTemperature", gi.u16(2508));
    writer->writeUShort("heatSensorThresholdLo", gi.u16(2512));
    writer->writeUShort("heatSensorThresholdHi", gi.u16(2514));
  }

  writer->writeInt("rezAvailability", static_cast<int>(rezAvailability));
  writer->writeULong("rezOem", gi.u32(2316));
  writer->writeULong("rezOemId", gi.u32(2436));
  writer->writeULong("rezSupportedOptions", gi.u32(2428));
  writer->writeULong("rezSupportedOptions2", gi.u32(2444));
  writer->writeULong("rezMaxContainerNumber", gi.u32(2272));
  writer->writeULong("rezMaxAccessibleContainers", gi.u32(2276));
  writer->writeULong("rezLongSerialNum", gi.u32(2524));
  // A single byte, widened without sign, so the result lies between 0 and 255.
  writer->writeULong("rezNumOfSnapshots", gi.u8(2451));
  // Bus and slot number are sign-extended but the physical slot number between them is not: a
  // stored 0xFFFF comes out as the largest unsigned long in the first two and as 65535 in the
  // physical slot.
  writer->writeULong("rezPCIBusID", sext16(gi.u16(2304)));
  writer->writeULong("rezPCIPhysicalSlotNumber", gi.u16(2448));
  writer->writeULong("rezPCISlotNumber", sext16(gi.u16(2306)));
  // Goes through the signed writer, unlike the record words around it, so a word with its top bit
  // set would show as negative.
  writer->writeInt("rezAdapAlarmState", static_cast<int>(gi.u32(2432)));
  writer->writeULong("rezMaxNumberPorts", gi.u32(2440));
  writer->writeULong("rezNumSasPorts", gi.u32(2452));
  writer->writeULong("rezMorphSupportMask", gi.u32(2496));
  writer->writeULong("rezProcessorClockSpeedInMhz", gi.u32(2196));
  writer->writeULong("rezAdapterMemorySizeInBytes", gi.u32(2200));
  writer->writeULong("rezAdapterExecutionMemoryInBytes", gi.u32(2204));
  writer->writeULong("rezAdapterBufferMemoryInBytes", gi.u32(2208));
  writer->writeULong("rezNumberOfBuses", gi.u32(2212));
  writer->writeULong("rezDevicesAvailablePerBus", gi.u32(2216));
  writer->writeULong("rezDeviceCachePolicy", gi.u32(2548));

  // One word holds three switches: bit 0 enabled, bit 1 driver support, bit 2 stay-awake. A value
  // of 5 gives stay-awake and enabled true, driver support false.
  const uint32_t pm = gi.u32(2572);
  writer->writeBool("pmStayAwakeEnabled", (pm & 4) != 0);
  writer->writeBool("pmEnabled", (pm & 1) != 0);
  writer->writeBool("pmDriverSupport", (pm & 2) != 0);
  // Type and width take one byte each and the speed the following two, so the three together fill
  // the four bytes from 2596 to 2599.
  writer->writeInt("rezHostBusType", gi.u8(2596));
  writer->writeInt("rezHostBusWidth", gi.u8(2597));
  writer->writeInt("rezHostBusSpeed", gi.u16(2598));

  writer->writeBool("pmStayAwakeDaysSupported", pmStayAwakeDaysSupported);
  writer->writeBool("pmStayAwakeMainEnabled", pmStayAwakeMainEnabled);
  // Written as a signed value, unlike the counters that follow.
  writer->writeLong("pmStayAwakeDays", pmStayAwakeDays);
  writer->writeULong("numVandrellAssignedDrives", numVandrellAssignedDrives);
  writer->writeULong("maxNumVandrellAssignedDrives", maxNumVandrellAssignedDrives);
  writer->writeULong("vandrellFlushAndFetchRate", vandrellFlushAndFetchRate);
  writer->writeULong("dirtyPageThresholdValue", dirtyPageThresholdValue);
  writer->writeBool("sataNCQSupported", sataNCQSupported);
  writer->writeBool("sataNCQEnabled", sataNCQEnabled);
  writer->writeBool("isVandrellDirtyStatus", vandrellDirty);
  writer->writeBool("smartStatsSupported", smartStatsSupported);
  writer->writeBool("StatisticDataCollectionEnabled", StatisticDataCollectionEnabled);
  writer->writeULong("rBalanceFactor", rBalanceFactor);
  writer->writeULong("wBalanceFactor", wBalanceFactor);
  writer->writeBool("vandrellReadCachePoolSizeSupported", vandrellReadCachePoolSizeSupported);
  writer->writeBool("vandrellBgCheckEnabled", vandrellBgCheckEnabled);
  writer->writeInt("isBackgroundCoherencyCheckStatus", isBackgroundCoherencyCheckStatus);
  // The pool size is in blocks, as createLogicalDrives() stored it from the cache container. The
  // 64-bit writer is needed because unsigned long has only 32 bits on some platforms.
  writer->writeU64("vandrellReadCachePoolSize", vandrellReadCachePoolSize);
  writer->writeU64("vandrellCapacity", vandrellCapacity);
  writer->writeBool("vandrellCapacitySupported", vandrellCapacitySupported);
  writer->writeUInt("maxDiskXtasks", maxDiskXtasks);
  writer->writeBool("maxDiskXtasksSupported", maxDiskXtasksSupported);

  // The writers in this group follow each value's width and sign. The current draw uses the signed
  // 16-bit one, so a negative reading keeps its sign, while charge level, voltage and health are
  // unsigned.
  writer->writeUShort("bsuperCapBUFuelChargeLevel", bsuperCapBUFuelChargeLevel);
  writer->writeShort("bsuperCapBUFuelCurrentDraw", bsuperCapBUFuelCurrentDraw);
  writer->writeInt("bsuperCapBUFuelLifeTimeEstimate", bsuperCapBUFuelLifeTimeEstimate);
  writer->writeInt("bsuperCapBUFuelLifeTimeMaxTemperature", bsuperCapBUFuelLifeTimeMaxTemperature);
  writer->writeUShort("bsuperCapBUFuelLifeTimeMaxVoltage", bsuperCapBUFuelLifeTimeMaxVoltage);
  writer->writeUShort("bsuperCapBUFuelVoltage", bsuperCapBUFuelVoltage);
  writer->writeUShort("bsuperCapBUHealth", bsuperCapBUHealth);
  writer->writeInt("superCapBUFuelCurrentTemp", superCapBUFuelCurrentTemp);
  writer->writeInt("superCapBUFuelStatus", superCapBUFuelStatus);
  writer->writeInt("superCapBUFuelTempThreshold", superCapBUFuelTempThreshold);
  writer->writeInt("superCapBUStatus", superCapBUStatus);
  writer->writeInt("superCapBUStorageStatus", superCapBUStorageStatus);

  writer->writeBool("automaticFailOver", automaticFailOver);
  writer->writeU64("cpldVersionLoaded", cpldVersionLoaded);
  writer->writeU64("cpldVersionInFlash", cpldVersionInFlash);
  writer->writeU64("seepromVersionLoaded", seepromVersionLoaded);
  writer->writeU64("seepromVersionInFlash", seepromVersionInFlash);

  // This attribute and the link rate are always present: without the feature the default is
  // written in place of the member, so a reader cannot tell a default from a real setting of the
  // same value.
  writer->writeInt("globalPhysicalDevicesWriteCachePolicy",
                   self->getFeature(featGlobalPhysicalDevicesWriteCachePolicy) != 0
                       ? globalPhysicalDevicesWriteCachePolicy
                       : kDefaultWriteCachePolicy);
  writer->writeInt("globalMaxSASPhyLinkRate",
                   self->getFeature(featGlobalMaxSASPhyLinkRate) != 0 ? globalMaxSASPhyLinkRate
                                                                       : kDefaultSasPhyLinkRate);
  writer->writeInt("maxSimpleVolumes", static_cast<int>(maxSimpleVolumes));
  writer->writeBool("controllerModeSupportsVandrell", controllerModeSupportsVandrell);

  // Tests for exactly 1, where the checks above accept any nonzero value.
  if (self->getFeature(featFairnessParamSupport) == 1) {
    writer->writeUInt("fairnessMode", fairnessMode);
    // The array alternates read and write, smaller size range first: index 0 is read and 1 write
    // for 256K to 512K, 2 read and 3 write above 512K. Reordering it would swap the attributes'
    // meanings.
    writer->writeUInt("fainressReadIo256KTo512K", fairnessParameters[0]);
    writer->writeUInt("fairnessWriteIo256KTo512K", fairnessParameters[1]);
    writer->writeUInt("fairnessReadIoAbove512K", fairnessParameters[2]);
    writer->writeUInt("fairnessWriteIoAbove512K", fairnessParameters[3]);
  } else {
    // Without the feature only the mode is written, as 0; the four size attributes are absent.
    writer->writeUInt("fairnessMode", 0);
  }
  // The feature object is optional; without one, its attributes are simply missing from the
  // output.
  if (features != nullptr) features->writeTo(writer);
}

// Writes the shorter set for the user configuration. It makes no feature checks, so the attributes
// listed here appear for any controller.
void QelAdapter::writeToXML(Writer* writer) const {
  Adapter::writeToXML(writer);
  // The same switch word as in writeTo(), but only bits 2 and 0 are used; driver support is not
  // part of this set.
  const uint32_t pm = rezGeneralInfo.u32(2572);
  writer->writeString("deviceName", deviceName);
  writer->writeBool("dataScrubbingActive", dataScrubbingActive);
  writer->writeULong("dataScrubRate", dataScrubRate);
  writer->writeBool("copyBackEnabled", copyBackEnabled);
  writer->writeBool("pmStayAwakeEnabled", (pm & 4) != 0);
  writer->writeBool("pmEnabled", (pm & 1) != 0);
  writer->writeBool("pmStayAwakeDaysSupported", pmStayAwakeDaysSupported);
  writer->writeBool("pmStayAwakeMainEnabled", pmStayAwakeMainEnabled);
  writer->writeLong("pmStayAwakeDays", pmStayAwakeDays);
  writer->writeULong("numVandrellAssignedDrives", numVandrellAssignedDrives);
  writer->writeULong("vandrellFlushAndFetchRate", vandrellFlushAndFetchRate);
  writer->writeULong("dirtyPageThresholdValue", dirtyPageThresholdValue);
  writer->writeBool("sataNCQSupported", sataNCQSupported);
  writer->writeBool("sataNCQEnabled", sataNCQEnabled);
  writer->writeBool("isVandrellDirtyStatus", vandrellDirty);
  writer->writeBool("StatisticDataCollectionEnabled", StatisticDataCollectionEnabled);
  // The same block count as in writeTo(), without the capacity attributes that follow it there.
  writer->writeU64("vandrellReadCachePoolSize", vandrellReadCachePoolSize);
  writer->writeBool("vandrellBgCheckEnabled", vandrellBgCheckEnabled);
  writer->writeBool("automaticFailOver", automaticFailOver);
  // Written straight from the member, as is the link rate below. On a controller without the
  // feature this can differ from writeTo(), which writes 3 and 13 there.
  writer->writeInt("globalPhysicalDevicesWriteCachePolicy", globalPhysicalDevicesWriteCachePolicy);
  writer->writeInt("globalMaxSASPhyLinkRate", globalMaxSASPhyLinkRate);
  // A word instead of a boolean, unlike the other switches here, so a reader has to compare text.
  writer->writeString("ddrCachePreservationEnabled", ddrCachePreservationEnabled ? "Enabled" : "Disabled");
  writer->writeU64("cpldVersionLoaded", cpldVersionLoaded);
  writer->writeU64("cpldVersionInFlash", cpldVersionInFlash);
  writer->writeU64("seepromVersionLoaded", seepromVersionLoaded);
  writer->writeU64("seepromVersionInFlash", seepromVersionInFlash);
}

STOR_NAMESPACE_END
