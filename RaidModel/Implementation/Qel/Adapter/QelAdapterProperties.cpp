// The controller object's properties, limits and feature table, derived from
// the controller's general-information record, and the light refresh of the
// properties that change while the controller runs.

#include <cstdio>
#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "RaidModel/Implementation/Qel/Common/QelRecordValues.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/settings/RezControllerCommands.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/vocabulary/RezStatus.h"

// Turns the controller's raw general-information record into members, limits and feature flags.
// setRezGeneralInfo does the full job: it stores a copy in rezGeneralInfo, clears the features and
// runs the apply functions over that copy, where later steps override earlier ones.
// updateAdapterDynamicProperties reads a fresh record and passes it to
// setAdapterDynamicProperties, which refreshes the changing values without replacing the stored
// copy or clearing the feature table. Battery, alarm and paused state come from commands of their
// own through hAdapter.
STOR_NAMESPACE_BEGIN

namespace {

// Option words of the record, by offset.
constexpr size_t kRaidMask = 2544;
constexpr size_t kMorphMask = 2496;
constexpr size_t kOptions = 2428;
constexpr size_t kOptions2 = 2444;
constexpr size_t kEnabledOptions = 2504;
constexpr size_t kMiscOptions = 2552;
constexpr size_t kCapA = 2600;
constexpr size_t kCapB = 2888;
constexpr size_t kPowerFlags = 2572;
constexpr size_t kFlashBackupFlags = 2648;
constexpr size_t kExtendedLimitVersion = 2820;
// The controller's rescan counter (dynamic property 0xBE merged in).
constexpr size_t kRescanIndicator = 2708;
constexpr uint32_t kDefaultPassthroughSize = 0x40000;

// RAID-6 options record: major cycle, entry count, flags, the two tables.
constexpr size_t kRaid6MajorCycle = 8;
constexpr size_t kRaid6Entries = 12;
constexpr size_t kRaid6Flags = 16;

// Controllers that lack RAID 50 although their option bits announce it.
struct NoRaid50Model {
  const char* vendor;
  const char* name;
};
const NoRaid50Model kNoRaid50Models[] = {{"", ""}};

// n must lie in 0 to 31, since a shift by 32 or more is undefined for a 32-bit word.
bool bit(uint32_t word, int n) { return ((word >> n) & 1u) != 0; }

// Prints the top byte, the next byte and the lowest byte; bits 8 to 15 are left out. 0x07050003
// gives "7.5-3".
void versionText(char* out, size_t size, uint32_t version) {
  if (out == nullptr) return;
  snprintf(out, size, "%d.%d-%d", (version >> 24) & 0xFF, (version >> 16) & 0xFF, version & 0xFF);
}

bool inNoRaid50Table(const char* vendor, const char* name) {
  for (const NoRaid50Model& m : kNoRaid50Models) {
    // An entry with an empty name ends the table, so an entry placed behind one would never be
    // compared.
    if (m.name[0] == '\0') break;
    if (strcmp(m.vendor, vendor) == 0 && strcmp(m.name, name) == 0) return true;
  }
  return false;
}

}  // namespace

// hAdapter should be open when this runs, because applyRaidFeatures may ask the controller for its
// RAID 6 options. A null record leaves the object as it was.
void QelAdapter::setRezGeneralInfo(const REZ_GENERAL_INFO2* pInfoIN) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE,
                         "QelAdapter::setRezGeneralInfo(const REZ_GENERAL_INFO2 *pInfoIN)");
  if (pInfoIN == nullptr) return;
  // The copy comes first because the apply functions read rezGeneralInfo and not the argument.
  rezGeneralInfo = *pInfoIN;
  const REZ_GENERAL_INFO2& gi = rezGeneralInfo;

  const uint16_t slot = gi.u16(2448);
  // 0xFFFF is replaced by a number no 16-bit slot can have, so it cannot be mistaken for slot
  // 65535.
  physicalSlot = slot == 0xFFFF ? 0x7FFFFFFF : slot;

  versionText(rezApiVersion, sizeof rezApiVersion, gi.u32(2120));
  versionText(firmwareVersion, kVersionTextSize, gi.u32(2160));
  versionText(deviceDriverVersion, kVersionTextSize, gi.u32(2152));
  versionText(biosVersion, kVersionTextSize, gi.u32(2404));
  versionText(stagedFwVersion, sizeof stagedFwVersion, gi.u32(2488));
  versionText(firmwareBootVersion, kVersionTextSize, gi.u32(2516));

  memset(hardwareRevision, 0, sizeof hardwareRevision);
  const uint16_t r = static_cast<uint16_t>((gi.u8(2179) << 8) + gi.u8(2178));
  const unsigned a = gi.u8(2177);
  const unsigned b = gi.u8(2176);
  // The letter is added only when the top bit of r is set and 'A' + a does not go past 'Z', which
  // means a is at most 25. With r = 0x8001, a = 2 and b = 1 the text is "8001.2.1 (C1)"; with a =
  // 26 the part in brackets is dropped.
  if ((r & 0x8000) != 0 && a + 65 <= 90) {
    snprintf(hardwareRevision, kHardwareRevisionSize, "%04X.%u.%u (%c%u)", r, a, b, static_cast<char>('A' + a), b);
  } else {
    snprintf(hardwareRevision, kHardwareRevisionSize, "%04X.%u.%u", r, a, b);
  }

  rezApiBuildNum = gi.u32(2124);
  buildNum = gi.u32(2164);
  firmwareBuildNum = gi.u32(2164);
  driverBuildNum = gi.u32(2156);
  biosBuildNum = gi.u32(2408);
  stagedFwBuildNum = gi.u32(2492);

  installedMemory = gi.u32(2200);
  cacheMemory = gi.u32(2208);

  maxArrays = 0;
  maxSpannedArrays = 0;
  maxDevicesPerArray = 0;
  // The record's value is one below the count, so 63 gives 64 logical drives. applyExtendedLimits
  // replaces this figure when the record carries extended limits.
  maxLogicalDrives = static_cast<int32_t>(gi.u32(2272) + 1);
  maxControllers = 1;
  maxTopLevelLogicalDrives = gi.u32(2276);
  maxJBODs = 128;
  maxSimpleVolumes = gi.u32(2748);
  // The word at 2440 is also stored as maxNumPhy. When it is nonzero, one channel is assumed and
  // the ids count the phys from 0, so 8 phys give a maxID of 7. Otherwise the record's own channel
  // and id limits are used.
  if (gi.u32(2440) != 0) {
    maxChannels = 1;
    maxID = static_cast<int32_t>(gi.u32(2440) - 1);
  } else {
    maxID = static_cast<int32_t>(gi.u32(2216));
    maxChannels = static_cast<int32_t>(gi.u32(2212));
  }
  maxDedicatedSparesPerLogicalDrive = gi.u32(2236);
  maxLogicalDriveMembers = gi.u32(2220);
  maxRaid0Members = gi.u32(2228);
  maxRaid5Members = gi.u32(2232);
  maxRaidVolumeMembers = gi.u32(2224);
  maxSpannedVolumeMembers = gi.u32(2224);
  maxConfiguredDrives = gi.u32(2272) + 1;
  maxGlobalSpares = gi.u32(2240);
  maxSnapshots = gi.u8(2451);
  // Both stripe sizes are stored divided by 1024, so 65536 in the record becomes 64.
  minStripeSize = gi.u32(2252) / 1024;
  maxStripeSize = gi.u32(2260) / 1024;

  pciFunction = 0;
  // The 16-bit value is widened with its sign, so 0xFFFF is stored as 0xFFFFFFFF and not as 65535.
  // The device number below is treated the same way.
  pciBus = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(gi.u16(2304))));
  pciDevice = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(gi.u16(2306))));
  serialNumber[0] = '\0';
  serialNum0 = gi.u32(2288);
  serialNum1 = gi.u32(2292);

  // Clearing must come before the first setFeature. Many branches below only ever set a feature,
  // so without this a flag from an earlier record would survive.
  if (features != nullptr) features->setAll(0);
  setFeature(featFlashBios, 1);

  hostBusType = gi.u8(2596);
  hostBusSpeed = gi.u16(2598);
  hostBusLinkWidth = gi.u8(2597);
  rescanIndicator = gi.u16(kRescanIndicator);

  if (bit(gi.u32(kOptions2), 25)) {
    setFeature(featLongSerialNumber, 1);
    longSerialNum = gi.u32(2524);
  }
  snprintf(serialNumber, sizeof serialNumber, "%s", RezSerialNumberText(gi).c_str());

  maxNumPhy = gi.u32(2440);
  maxSasPorts = gi.u32(2452);

  // The fields are eight characters wide and may be full, so each terminator goes to index 8,
  // which needs buffers of at least nine characters.
  SafeAsciiCopy(vpdAssemblyPn, gi.data() + 2456, 8);
  vpdAssemblyPn[8] = '\0';
  SafeAsciiCopy(vpdFruPn, gi.data() + 2464, 8);
  vpdFruPn[8] = '\0';
  SafeAsciiCopy(vpdBatteryFruPn, gi.data() + 2472, 8);
  vpdBatteryFruPn[8] = '\0';
  SafeAsciiCopy(vpdECVersion, gi.data() + 2480, 8);
  vpdECVersion[8] = '\0';

  setFeature(featClustering, gi.u32(2412) != 0 ? 1 : 0);
  QelTracePrintf("raidSupportMask:0x%x", gi.u32(kRaidMask));

  // The order counts: applyOptionFeatures can switch off morph features that applyRaidFeatures
  // sets, and applyExtendedLimits overwrites limits stored above.
  applyRaidFeatures();
  applyOptionFeatures();
  if (gi.u16(kExtendedLimitVersion) == 1) applyExtendedLimits();
  supportedFunctionalModes = gi.u16(2884);
  applyLateOptionFeatures();

  setFeature(featFairnessParamSupport, 0);
  if ((gi.u8(2920) & 1) != 0) {
    setFeature(featFairnessParamSupport, 1);
    // Stored one higher than the controller's number, so that 0 is free for an unknown value.
    // setFairnessMode and setFairnessParameters compare against this numbering.
    switch (gi.u32(2924)) {
      case 0: fairnessMode = 1; break;
      case 1: fairnessMode = 2; break;
      case 2: fairnessMode = 3; break;
      default: fairnessMode = 0; break;
    }
    for (int i = 0; i < 4; ++i) fairnessParameters[i] = gi.u8(2928 + static_cast<size_t>(i));
  }
}

// The RAID mask says which levels exist and the morph mask which changes between them are
// possible. A level's own changes are mostly tested inside its branch, so a morph bit alone
// announces nothing for a missing level. Changes that lead to RAID 5 also need RAID 5 itself.
void QelAdapter::applyRaidFeatures() {
  const REZ_GENERAL_INFO2& gi = rezGeneralInfo;
  const uint32_t mask = gi.u32(kRaidMask);
  const uint32_t morph = gi.u32(kMorphMask);
  const uint32_t so = gi.u32(kOptions);
  const uint32_t so2 = gi.u32(kOptions2);
  const uint32_t misc = gi.u32(kMiscOptions);
  const bool raid5 = bit(mask, 7);

  if (bit(mask, 3)) {
    setFeature(featRaid0, 1);
    // Hangs on RAID 5 support and not on a morph bit; applyOptionFeatures clears it again on
    // controllers with featPallexSupport.
    if (raid5) setFeature(featMorphRaid0ToRaid0, 1);
    if (bit(morph, 0)) setFeature(featExpandRaid0, 1);
    if (bit(morph, 8) && raid5) setFeature(featMorphRaid0ToRaid5, 1);
    if (bit(morph, 10)) setFeature(featMorphRaid0ToRaid10, 1);
  }
  if (bit(mask, 0)) {
    setFeature(featSimpleVolume, 1);
    if (bit(morph, 20)) setFeature(featMorphSimpleVolumeToRaid1, 1);
  }
  if (bit(mask, 4)) {
    setFeature(featRaid1, 1);
    if (bit(morph, 4)) setFeature(featExpandRaid1, 1);
    if (bit(morph, 7)) setFeature(featMorphRaid1ToRaid0, 1);
    if (bit(morph, 21)) setFeature(featMorphRaid1ToSimpleVolume, 1);
    if (bit(morph, 18) && raid5) setFeature(featMorphRaid1ToRaid5, 1);
    if (bit(morph, 19)) setFeature(featMorphRaid1ToRaid10, 1);
  }
  if (raid5) {
    setFeature(featRaid5, 1);
    setFeature(featMorphRaid5ToRaid5, 1);
    if (bit(morph, 1)) setFeature(featExpandRaid5, 1);
    if (bit(morph, 9)) setFeature(featMorphRaid5ToRaid0, 1);
    if (bit(morph, 17)) setFeature(featMorphRaid5ToRaid10, 1);
  }
  if (bit(mask, 5)) {
    setFeature(featRaid10, 1);
    if (raid5) setFeature(featMorphRaid10ToRaid10, 1);
  }
  if (bit(misc, 6)) setFeature(featCopyBack, 1);
  if (raid5 && bit(mask, 9)) {
    setFeature(featRaid5EE, 1);
    setFeature(featMorphRaid5EEToRaid5EE, 1);
  }
  if (bit(mask, 6)) {
    setFeature(featRaid1E, 1);
    if (bit(morph, 5)) {
      setFeature(featExpandRaid1E, 1);
      setFeature(featMorphRaid1EToRaid1E, 1);
    }
  }
  if (bit(mask, 10)) {
    // The options must be read before their flags are tested. Bit 0 of the flags chooses between
    // the RS and the plain variant, so one record never sets both. The buffer is kept for
    // raid6DriveCountText and raid6MajorCycle.
    RezGetRaid6Options(hAdapter, raid6Options);
    if ((recordU32(raid6Options, kRaid6Flags) & 1) != 0) {
      setFeature(featRaid6RS, 1);
      setFeature(featMorphRaid6RSToRaid6RS, 1);
      setFeature(featMorphRaid6ToRaid6RS, 1);
    } else {
      setFeature(featRaid6, 1);
      setFeature(featMorphRaid6ToRaid6, 1);
    }
  }
  if (bit(mask, 11)) setFeature((recordU32(raid6Options, kRaid6Flags) & 1) != 0 ? featRaid60RS : featRaid60, 1);
  if (bit(so2, 4)) setFeature(featPersistentEventLog, 1);
  if (bit(so2, 2)) setFeature(featEnableHDDCache, 1);
  if (bit(so2, 27)) setFeature(featJBOD, 1);
  if (bit(misc, 7)) setFeature(featJBODDriver, 1);

  // These are read back from the feature table because the choice between RAID 6 and its RS
  // variant was made just above. Moved further up, these lines would still see 0.
  const bool r5ee = getFeature(featRaid5EE) != 0;
  const bool r6 = getFeature(featRaid6) != 0;
  const bool r6rs = getFeature(featRaid6RS) != 0;
  if (r5ee && bit(morph, 14)) setFeature(featMorphRaid5ToRaid5EE, 1);
  if (r6 && bit(morph, 12)) setFeature(featMorphRaid5ToRaid6, 1);
  if (r6rs && bit(morph, 12)) setFeature(featMorphRaid5ToRaid6RS, 1);
  if (r5ee && bit(morph, 6)) setFeature(featExpandRaid5EE, 1);
  if (r5ee && bit(morph, 15)) setFeature(featMorphRaid5EEToRaid5, 1);
  if (r6 && bit(morph, 2)) setFeature(featExpandRaid6, 1);
  if (r6rs && bit(morph, 2)) setFeature(featExpandRaid6RS, 1);
  if (r6 && bit(morph, 13)) setFeature(featMorphRaid6ToRaid5, 1);
  if (r6rs && bit(morph, 13)) setFeature(featMorphRaid6RSToRaid5, 1);
  if (bit(morph, 3)) {
    setFeature(featExpandRaid10, 1);
  } else {
    // Takes back what the RAID 10 branch above may have set, because without bit 3 the controller
    // cannot expand RAID 10.
    setFeature(featMorphRaid10ToRaid10, 0);
  }
  if (bit(morph, 11)) setFeature(featMorphRaid10ToRaid0, 1);
  if (bit(morph, 16) && raid5) setFeature(featMorphRaid10ToRaid5, 1);
  // Needs RAID 5, the option bit and a model that is not in the exception table. deviceVendor and
  // deviceName must therefore be filled in before the record is applied.
  const bool raid50 = raid5 && bit(so, 5) && !inNoRaid50Table(deviceVendor, deviceName);
  setFeature(featRaid50, raid50 ? 1 : 0);
  setFeature(featMorphRaid50ToRaid0, 0);
  setFeature(featMorphRaid50ToRaid5, 0);
  setFeature(featMorphRaid50ToRaid10, 0);
}

// Serves both the full read and the light refresh. The record is a parameter because the refresh
// passes a fresh one that is not stored in rezGeneralInfo. Without life estimation the charge
// level, the lifetime estimate and the text keep their earlier values.
void QelAdapter::applyFlashBackupFields(const REZ_GENERAL_INFO2& gi, bool withLifeEstimation) {
  superCapBUStatus = static_cast<int32_t>(gi.u32(2660));
  superCapBUFuelStatus = static_cast<int32_t>(gi.u32(2656));
  superCapBUStorageStatus = static_cast<int32_t>(gi.u32(2652));
  // Temperatures are signed: 0xFFF6 means -10, and without the cast it would be stored as 65526.
  superCapBUFuelCurrentTemp = static_cast<int16_t>(gi.u16(2664));
  superCapBUFuelTempThreshold = static_cast<int16_t>(gi.u16(2666));
  bsuperCapBUFuelLifeTimeMaxTemperature = static_cast<int16_t>(gi.u16(2668));
  familyValueC = static_cast<int16_t>(gi.u16(2670));  // lifetime minimum temperature
  familyValue16A = static_cast<int16_t>(gi.u16(2672));  // fuel voltage
  bsuperCapBUFuelVoltage = gi.u16(2674);
  bsuperCapBUFuelLifeTimeMaxVoltage = gi.u16(2676);
  bsuperCapBUFuelCurrentDraw = static_cast<int16_t>(gi.u16(2678));
  familyValue16B = gi.u16(2680);  // maximum current draw
  bsuperCapBUHealth = gi.u16(2682);
  familyValue16C = gi.u16(2684);  // the unit's error code
  if (!withLifeEstimation) return;
  bsuperCapBUFuelChargeLevel = gi.u16(2686);
  bsuperCapBUFuelLifeTimeEstimate = static_cast<int32_t>(gi.u32(2688));
  memcpy(familyText16, gi.data() + 2692, sizeof familyText16);
  // The copy fills the whole buffer, so the last byte is given up to make sure the text ends.
  familyText16[sizeof familyText16 - 1] = '\0';
}

// A value read inside a feature's branch keeps its earlier content when the bit is missing, so
// users should check the feature before they trust the value.
void QelAdapter::applyOptionFeatures() {
  const REZ_GENERAL_INFO2& gi = rezGeneralInfo;
  const uint32_t mask = gi.u32(kRaidMask);
  const uint32_t so = gi.u32(kOptions);
  const uint32_t so2 = gi.u32(kOptions2);
  const uint32_t misc = gi.u32(kMiscOptions);
  const uint32_t capA = gi.u32(kCapA);
  const uint32_t capB = gi.u8(kCapB);
  const uint32_t pm = gi.u32(kPowerFlags);

  if (bit(mask, 1)) setFeature(featSpannedVolume, 1);
  if (bit(mask, 2)) setFeature(featRaidVolume, 1);
  if (bit(gi.u32(kEnabledOptions), 18)) {
    setFeature(featCacheSupport, 1);
    setFeature(featReadCacheChangeable, 1);
  }
  setFeature(featGlobalPhysicalDevicesWriteCachePolicy, 0);
  if (bit(capA, 26)) {
    setFeature(featGlobalPhysicalDevicesWriteCachePolicy, 1);
    globalPhysicalDevicesWriteCachePolicy = static_cast<int32_t>(gi.u32(2548));
  }
  setFeature(featBuildNormal, 1);
  setFeature(featBuildClear, 1);
  setFeature(featQuickInit, 1);
  // The feature value is more than a yes or no here: 1 for snapshots alone and 2 when bit 22 is
  // set as well.
  if (bit(so, 0)) setFeature(featSnapshot, bit(so2, 22) ? 2 : 1);
  if (bit(so, 18)) setFeature(feat64BitLBA, 1);
  if (bit(so2, 23)) setFeature(featFastInit, 1);
  // This bit works the other way round: when it is set, all three features below are off.
  const int mixed = bit(so2, 5) ? 0 : 1;
  setFeature(featMixedArrays, mixed);
  setFeature(featSasProtectSataArrays, mixed);
  setFeature(featSataProtectSasArrays, mixed);
  if (bit(so, 19)) {
    setFeature(featHeatSensor, 1);
    heatSensorTemperature = static_cast<int16_t>(gi.u16(2508));
    heatSensorThresholdLo = static_cast<int16_t>(gi.u16(2512));
    heatSensorThresholdHi = static_cast<int16_t>(gi.u16(2514));
  }
  if (bit(so2, 6)) setFeature(featSecureErase, 1);
  if (bit(so2, 26)) setFeature(featBkgrndScrubInDays, 1);
  if (bit(so2, 12)) setFeature(featMonitorArchive, 1);
  if (bit(so2, 9)) {
    setFeature(featForceOnline, 1);
    setFeature(featNoBuild, 1);
  }
  if (bit(so2, 15)) {
    // A set bit gives mode 0 and a clear bit mode 1; bit 0 belongs to SAS drives and bit 1 to SATA
    // drives.
    sasHDCacheMode = bit(gi.u32(2548), 0) ? 0 : 1;
    sataHDCacheMode = bit(gi.u32(2548), 1) ? 0 : 1;
  }
  if (bit(misc, 0)) setFeature(featDefaultLDTaskPriority, 1);
  setFeature(featPerformanceMode, bit(gi.u32(kEnabledOptions), 19) ? 1 : 0);
  supportedPerformanceModes = gi.u32(2568);
  controllerModeSupportsVandrell = gi.u32(2752) != 0;
  performanceMode = static_cast<int32_t>(gi.u32(2560));
  functionalMode = static_cast<int32_t>(gi.u32(2564));
  defaultLDTaskPriority = static_cast<int32_t>(gi.u32(2556));
  if (bit(so2, 18)) setFeature(featFWRawBlink, 1);
  if (bit(so2, 17)) setFeature(featATAPassThru, 1);
  if (bit(so, 26)) {
    setFeature(featAdapterStats, 1);
    setFeature(featAdapterStatsDataCollectionMode, 1);
    StatisticDataCollectionEnabled = gi.u32(2624) != 0;
  }
  pmSpinupLimitInternal = gi.u32(2584);
  pmSpinupLimitExternal = gi.u32(2588);
  // The feature has three states. With capability bit 2 present, flags of 0x3 give 1 and flags of
  // 0x2 give -1; without flag bit 1 it stays 0. Code that tests only for nonzero would take -1 for
  // working power management.
  if (bit(capA, 2) && bit(pm, 1)) {
    if (bit(pm, 0)) {
      setFeature(featPowerManagement, 1);
      pmStayAwakeStart = gi.u32(2576);
      pmStayAwakeStop = gi.u32(2580);
      if (bit(pm, 6)) pmStayAwakeMainEnabled = true;
      if (bit(pm, 5)) pmStayAwakeDaysSupported = true;
      // A day byte of 0 leaves the earlier setting in place.
      if (gi.u8(2608) != 0) pmStayAwakeDays = gi.u8(2608);
    } else {
      setFeature(featPowerManagement, -1);
    }
  }
  if (bit(so2, 10)) setFeature(featMultiInit, 1);
  if (bit(capA, 5)) setFeature(featProtectUnprotect, 1);
  if (bit(capA, 6)) {
    setFeature(featVandrellSupport, 1);
    numVandrellAssignedDrives = gi.u8(2610);
    maxNumVandrellAssignedDrives = gi.u8(2609);
  }
  if (bit(capB, 3)) setFeature(featPhysicalDeviceTemperatureSupport, 1);
  if (bit(capB, 4)) setFeature(featPemrolBackupCommand, 1);
  if (bit(capA, 15)) {
    setFeature(featVandrellWriteCacheSupport, 1);
    // The same two counts as in the bit 6 branch, read again because this capability can be
    // present without that one.
    numVandrellAssignedDrives = gi.u8(2610);
    maxNumVandrellAssignedDrives = gi.u8(2609);
    dirtyPageThresholdValue = gi.u16(2614);
  }
  if (bit(capA, 7)) {
    setFeature(featVandrellFlushAndFetchRate, 1);
    vandrellFlushAndFetchRate = gi.u16(2612);
  }
  if (bit(capA, 9)) {
    setFeature(featVandrellRWFactor, 1);
    // The byte is signed and is widened through int64_t to keep its sign: 0xFF becomes -1, stored
    // as 64 set bits, which reads as -1 again when cast back. Converting the byte directly would
    // store 255.
    rBalanceFactor = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(gi.u8(2628))));
    wBalanceFactor = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(gi.u8(2629))));
  }
  if ((gi.u8(2616) & 0x80) != 0) {
    sataNCQSupported = true;
    sataNCQEnabled = gi.u32(2620) != 0;
  }
  if (bit(capA, 8)) setFeature(featAdapterStatsResetCounters, 1);
  if (bit(so, 27)) setFeature(featSecondGenExpander, 1);
  if (bit(capA, 10)) vandrellReadCachePoolSizeSupported = true;
  if (bit(capA, 12)) {
    vandrellCapacitySupported = true;
    vandrellCapacity = gi.u64(2632);
  }
  if (bit(capA, 13)) {
    maxDiskXtasksSupported = true;
    maxDiskXtasks = gi.u8(2640);
  }
  setFeature(featHBAMode, bit(capA, 16) ? 1 : 0);

  const uint16_t flashBackup = gi.u16(kFlashBackupFlags);
  setFeature(featSuperCapManager, 0);
  setFeature(featSuperCapTempThreshold, 0);
  setFeature(featSuperCapLifeEstimation, 0);
  if (bit(flashBackup, 2)) setFeature(featSuperCapTempThreshold, 1);
  if (bit(flashBackup, 0)) {
    setFeature(featSuperCapManager, 1);
    if (bit(flashBackup, 5)) setFeature(featSuperCapLifeEstimation, 1);
    // The capability bit is passed on, so the life-estimation fields are read only when the
    // controller announces them.
    applyFlashBackupFields(gi, bit(flashBackup, 5));
  }

  for (FeatureEnum f : {featQV3Supported, featQV3RaidSV, featQV3Raid0, featQV3Raid1, featQV3Raid1E, featQV3Raid5,
                        featQV3PowerManagement, featQV3ForceOnline}) {
    setFeature(f, 0);
  }
  // The flush rate and the balance factors are read here too, so bits 7 and 9 need not be set for
  // them. After a full read, readBasicState switches featQV3Supported off again if the controller
  // is in functional mode 2.
  if (bit(capA, 17)) {
    setFeature(featQV3Supported, 1);
    if ((gi.u8(2645) & 0x08) != 0) vandrellBgCheckEnabled = true;
    vandrellFlushAndFetchRate = gi.u16(2612);
    rBalanceFactor = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(gi.u8(2628))));
    wBalanceFactor = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(gi.u8(2629))));
    readVandrellFeatures();
  }
  setFeature(featUserdefinedSPM, bit(so2, 29) ? 1 : 0);
  setFeature(featSMPPassthrough, bit(capA, 19) ? 1 : 0);
  setFeature(feat4KSupport, bit(capA, 18) ? 1 : 0);
  setFeature(featControllerLogExtract, bit(capA, 20) ? 1 : 0);
  if (bit(capA, 21)) {
    setFeature(featCpldUpdate, 1);
    cpldVersionLoaded = gi.u8(2710);
    cpldVersionInFlash = gi.u8(2711);
  }
  if (bit(capA, 22)) setFeature(featSeepromUpdateFeature, 1);
  setFeature(featSeepromVersion, 0);
  if (gi.u32(2184) > 13) {
    setFeature(featSeepromVersion, 1);
    seepromVersionLoaded = gi.u8(2712);
    seepromVersionInFlash = gi.u8(2713);
  }
  if (gi.u32(2716) != 0) setFeature(featUARTControlSupport, 1);
  setFeature(featSMPPassthroughGeneric, bit(capA, 23) ? 1 : 0);
  setFeature(featDDRCachePreservation, 0);
  if (bit(capA, 24)) {
    setFeature(featDDRCachePreservation, 1);
    ddrCacheState = static_cast<int32_t>(gi.u32(2724));
    ddrCachePreservationEnabled = gi.u32(2720) != 0;
  }
  setFeature(featSmartHistoryLog, 0);
  if (bit(capA, 25)) {
    setFeature(featSmartHistoryLog, 1);
    monitorLogLevel = gi.u8(2736);
    maxMonitorLogLevel = static_cast<int32_t>(gi.u32(2740));
  }
  setFeature(featGlobalMaxSASPhyLinkRate, 0);
  if (bit(capA, 27)) {
    setFeature(featGlobalMaxSASPhyLinkRate, 1);
    globalMaxSASPhyLinkRate = gi.u8(2744);
  }
  setFeature(featAifNotificationGrouping, bit(capA, 29) ? 1 : 0);
  setFeature(featSimpleVolumeMode, bit(capA, 28) ? 1 : 0);
  setFeature(featCtrlASettings, bit(so2, 30) ? 1 : 0);
  setFeature(featErrorTunable, bit(capA, 30) ? 1 : 0);
  setFeature(featAlarmSupport, bit(so, 11) ? 1 : 0);
  setFeature(featPallexSupport, 0);
  // Must run after applyRaidFeatures, since it clears three morph features that function may have
  // set.
  if (bit(so, 25)) {
    setFeature(featPallexSupport, 1);
    setFeature(featMorphRaid5ToRaid5, 0);
    setFeature(featMorphRaid0ToRaid0, 0);
    setFeature(featMorphRaid10ToRaid10, 0);
    transitMode = gi.u32(2756);
  }
}

// Called only when the record's version word is 1. These counts are 16 bits wide, unlike the
// 32-bit limits they replace.
void QelAdapter::applyExtendedLimits() {
  const REZ_GENERAL_INFO2& gi = rezGeneralInfo;
  extendedLimitVersion = 1;
  struct LimitField {
    Limit id;
    size_t offset;
  };
  // The offsets do not follow the order of the list, for example RAID 10 at 2830 and RAID 1E at
  // 2828, so each limit is paired with its offset by hand.
  static const LimitField kFields[] = {
      {LimitMaxRaid0PerAdapter, 2824},      {LimitMaxRaid1PerAdapter, 2826},
      {LimitMaxRaid10PerAdapter, 2830},     {LimitMaxRaid1EPerAdapter, 2828},
      {LimitMaxRaid5PerAdapter, 2832},      {LimitMaxRaid50PerAdapter, 2834},
      {LimitMaxRaid6PerAdapter, 2836},      {LimitMaxRaid60PerAdapter, 2838},
      {LimitMaxRaidCapableDrivesPerAdapter, 2822}, {LimitMaxDrivesPerAdapter, 2844},
      {LimitMaxRaidConnectorDrives, 2846},  {LimitMaxHbaConnectorDrives, 2848},
      {LimitMaxExpanders, 2852},            {LimitMaxSpares, 2856},
      {LimitMaxDedicatedSpares, 2860},      {LimitMaxPooledSpares, 2862},
      {LimitMaxArraysPerDrive, 2864},
  };
  // The index is the distance from LimitMaxRaid0PerAdapter. That id must stay the lowest in the
  // table, and extendedLimits must reach the highest, or the write lands outside the array.
  for (const LimitField& f : kFields) extendedLimits[f.id - LimitMaxRaid0PerAdapter] = gi.u16(f.offset);
  // One field supplies both logical-drive limits and replaces the values setRezGeneralInfo stored
  // shortly before.
  maxLogicalDrives = gi.u16(2850);
  maxTopLevelLogicalDrives = gi.u16(2850);
  maxGlobalSpares = gi.u16(2858);
}

void QelAdapter::applyLateOptionFeatures() {
  const REZ_GENERAL_INFO2& gi = rezGeneralInfo;
  const uint32_t capA = gi.u32(kCapA);
  const uint32_t capB = gi.u8(kCapB);
  setFeature(featDeleteContainerAll, bit(capA, 31) ? 1 : 0);
  setFeature(featSupportDiagnosticTest, bit(capB, 1) ? 1 : 0);
  setFeature(featSerdesDfeInfoCommand, bit(capB, 2) ? 1 : 0);
  maxPassthroughBufferSize = gi.u32(2896);
  QelTracePrintf("maxPassthroughBufferSize: %d", static_cast<int>(maxPassthroughBufferSize));
  // A record without a size gives 0; the default of 0x40000, which is 262144, keeps users from
  // working with a buffer size of 0.
  if (maxPassthroughBufferSize == 0) {
    maxPassthroughBufferSize = kDefaultPassthroughSize;
    QelTracePrintf("Assigning default value maxPassthroughBufferSize: %d", static_cast<int>(maxPassthroughBufferSize));
  }
  setFeature(featPhysicalDriveMaxSpeed, bit(capB, 6) ? 1 : 0);
  setFeature(featPBSISupport, bit(capB, 5) ? 1 : 0);
}

// Reads from the record it is given, not from rezGeneralInfo. Features are only switched on here,
// never off, so a capability that goes away is noticed only by the next full setRezGeneralInfo.
void QelAdapter::setAdapterDynamicProperties(const REZ_GENERAL_INFO2* info) {
  if (info == nullptr) return;
  const REZ_GENERAL_INFO2& gi = *info;
  const uint32_t capA = gi.u32(kCapA);
  const uint32_t pm = gi.u32(kPowerFlags);
  defaultLDTaskPriority = static_cast<int32_t>(gi.u32(2556));
  performanceMode = static_cast<int32_t>(gi.u32(2560));
  functionalMode = static_cast<int32_t>(gi.u32(2564));

  const uint16_t flashBackup = gi.u16(kFlashBackupFlags);
  if (bit(flashBackup, 0)) {
    setFeature(featSuperCapManager, 1);
    applyFlashBackupFields(gi, bit(flashBackup, 5));
  }
  // The same three bits that make featPowerManagement 1 in applyOptionFeatures; in other cases the
  // stored times and limits stay as they are.
  if (bit(capA, 2) && bit(pm, 1) && bit(pm, 0)) {
    pmStayAwakeStart = gi.u32(2576);
    pmStayAwakeStop = gi.u32(2580);
    pmSpinupLimitInternal = gi.u32(2584);
    pmSpinupLimitExternal = gi.u32(2588);
    if (bit(pm, 6)) pmStayAwakeMainEnabled = true;
    if (bit(pm, 5)) pmStayAwakeDaysSupported = true;
    if (gi.u8(2608) != 0) pmStayAwakeDays = gi.u8(2608);
  }
  if (bit(capA, 15)) {
    numVandrellAssignedDrives = gi.u8(2610);
    maxNumVandrellAssignedDrives = gi.u8(2609);
    dirtyPageThresholdValue = gi.u16(2614);
  }
  if (bit(capA, 7)) vandrellFlushAndFetchRate = gi.u16(2612);
  if (bit(gi.u32(kOptions), 26)) StatisticDataCollectionEnabled = gi.u32(2624) != 0;
  if (bit(capA, 9) || bit(capA, 17)) {
    if (bit(capA, 9)) setFeature(featVandrellRWFactor, 1);
    rBalanceFactor = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(gi.u8(2628))));
    wBalanceFactor = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(gi.u8(2629))));
  }
  if (bit(capA, 17)) {
    setFeature(featQV3Supported, 1);
    if ((gi.u8(2645) & 0x08) != 0) vandrellBgCheckEnabled = true;
    vandrellFlushAndFetchRate = gi.u16(2612);
  }
  if ((gi.u8(2616) & 0x80) != 0) {
    sataNCQSupported = true;
    sataNCQEnabled = gi.u32(2620) != 0;
  }
  if (bit(capA, 26)) globalPhysicalDevicesWriteCachePolicy = static_cast<int32_t>(gi.u32(2548));
  if (bit(capA, 27)) globalMaxSASPhyLinkRate = gi.u8(2744);

  refreshBatteryState();

  unsigned int copyBack = 0;
  if (getFeature(featCopyBack) != 0) RezGetCopyback(hAdapter, &copyBack);
  copyBackEnabled = copyBack != 0;

  // A failure is logged and the option left as it was.
  Ret failover(0);
  // The local Ret keeps this failure out of the result that updateAdapterDynamicProperties
  // returns.
  readAutomaticFailover(&failover);

  readBackgroundCheck();
}

// Without an open handle this returns success and changes nothing; it does not try to open the
// controller.
Ret QelAdapter::updateAdapterDynamicProperties(StorLib*) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::updateAdapterDynamicProperties()");
  Ret ret(0);
  if (hAdapter == nullptr) return ret;
  REZ_GENERAL_INFO2 info;
  // Clearing first makes a field the controller does not fill read as 0.
  info.clear();
  const unsigned int status = RezGetGeneralInformation2Ex(hAdapter, 0, &info, 1);
  if (status != REZ_STS_SUCCESS) {
    // A controller that cannot answer is closed, so that later reads of this
    // object find no handle; the caller learns of it.
    QEL_API_ERROR(ret, "RezGetGeneralInformation2Ex()", status);
    rezClose();
    return ret;
  }
  setAdapterStatus(EnumControllerStatus(kControllerOk));
  setAdapterDynamicProperties(&info);
  return ret;
}

// The word at 0 says which parts of the record are valid and the word at 8 holds the state, whose
// top four bits give the kind of unit. The tests run in order of priority: an early return fixes
// the status, while the later ones refine the value set before them.
void QelAdapter::refreshBatteryState() {
  REZ_BATTERY_INFO record;
  memset(&record, 0, sizeof record);
  const unsigned int status = RezBattery(hAdapter, 2, &record);
  // The raw record is kept before the status is judged, so after a failed call that wrote nothing
  // batteryInfo holds zeros.
  memcpy(batteryInfo, record.bytes, sizeof batteryInfo);
  const uint32_t valid = recordU32(record.bytes, 0);
  const uint32_t st = recordU32(record.bytes, 8);
  const uint32_t kind = st & 0xF0000000u;

  // A controller without battery support gets 3, which keeps it apart from a failed query, which
  // gets 4 below.
  if (status == REZ_STS_NO_BATTERY_SUPPORT) {
    batStatus = 3;
    return;
  }
  if (status != REZ_STS_SUCCESS) {
    // The stored record is changed too, so that code reading rezGeneralInfo sees the same state.
    rezGeneralInfo.setU32(2424, 4);
    QelTracePrintf("batteryPlatform:%d", 4);
    batStatus = 4;
    return;
  }
  batStatus = 3;
  // For this kind the result goes to blbuStatus, and batStatus stays 3.
  if (kind == 0x40000000u) {
    blbuPresent = true;
    QelTracePrintf("BLBU: Checking for capabilities bits that BLBU supports");
    if (!bit(st, 0)) {
      blbuStatus = 4;
      QelTracePrintf("BLBU: In condition check for BLBU_STATUS_NOT_INSTALLED");
    } else if (!bit(st, 3)) {
      blbuStatus = 3;
      QelTracePrintf("BLBU: In condition check for BLBU_STATUS_FAILED");
    } else {
      if (bit(st, 2)) {
        blbuStatus = 2;
        QelTracePrintf("BLBU: In condition check for BLBU_STATUS_OK_CHARGING");
      }
      if ((st & 0xC) == 8) {
        blbuStatus = 1;
        QelTracePrintf("BLBU: In condition check for BLBU_STATUS_OK");
      }
      // Overrides both results above. A state of 0x4000000B ends as 1, while 0x40000009 is first
      // set to 1 and then to 2 here because bit 1 is missing.
      if (!bit(st, 1)) blbuStatus = 2;
    }
    QelTracePrintf("BLBU: Checking for Status bits that BLBU supports");
    return;
  }
  // Without valid bit 0 the state word says nothing, so batStatus stays 3.
  if (!bit(valid, 0)) return;
  // Stands as the result unless one of the tests below finds something more specific.
  batStatus = 5;
  if (!bit(st, 0)) {
    batStatus = 4;
    return;
  }
  if (bit(valid, 17) && !bit(st, 7)) {
    batStatus = 1;
    return;
  }
  if (!bit(st, 3)) {
    batStatus = 6;
    return;
  }
  // Each figure is replaced only when its valid bit is set; otherwise the last known one stays.
  if (bit(valid, 7)) batCurrentDraw = recordU16(record.bytes, 26);
  if (bit(valid, 2)) batFullCapacity = recordU16(record.bytes, 18);
  if (bit(valid, 1)) batRemainingCapacity = recordU16(record.bytes, 20);
  // Tested before bit 2, so 9 wins over 7 when both apply.
  if (bit(valid, 5) && bit(st, 4)) {
    batStatus = 9;
  } else if (bit(st, 2)) {
    batStatus = 7;
  }
  batReconditionRequired = false;
  // The warning flag is set for each kind that gets here, but only kind 0 turns it into status 10.
  // With valid bits 0 and 12, a state of 0x29 gives 10, while 0x10000029 sets the flag and leaves
  // 5. Kind 0x10000000 gets its 10 from bit 9 below.
  if (bit(valid, 12) && bit(st, 5)) {
    batTempWarning = true;
    if (kind == 0) {
      batStatus = 10;
      return;
    }
  } else {
    batTempWarning = false;
  }
  if (kind == 0x10000000u && bit(st, 9)) batStatus = 10;
}

// The result is 0 when there is no alarm or it cannot be read, 1 when the first word is 1, and 2
// for another value. The option bit comes from the stored record, so a full read must have come
// before.
void QelAdapter::refreshAlarmState() {
  alarmState = 0;
  if (!bit(rezGeneralInfo.u32(kOptions), 11)) return;
  int words[3] = {0, 0, 0};
  if (RezAlarm(hAdapter, 0, words) == REZ_STS_SUCCESS) alarmState = words[0] == 1 ? 1 : 2;
}

Ret QelAdapter::isPaused(bool& out) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::isPaused()");
  Ret ret(0);
  // Set before the call, so a failure or an exception also leaves false. Callers must look at the
  // result to tell "not paused" from "not known".
  out = false;
  try {
    unsigned int flag = 0;
    const unsigned int status = RezIsAdapterPausedEx(hAdapter, &flag);
    if (status != REZ_STS_SUCCESS) {
      QEL_API_ERROR(ret, "RezIsAdapterPausedEx()", status);
    } else if (flag != 0) {
      out = true;
    }
  } catch (...) {
    QEL_EXCEPTION_CAUGHT(ret);
  }
  return ret;
}

// Builds one "a,b,c" group per entry, joined by semicolons, so entries 4,1,256 and 8,1,128 give
// "4,1,256;8,1,128". The options must have been read by applyRaidFeatures; a count of 0 gives an
// empty text.
std::string QelAdapter::raid6DriveCountText(bool rsTable) const {
  const size_t table = rsTable ? 212 : 84;
  uint32_t n = recordU32(raid6Options, kRaid6Entries);
  // The tables lie back to back: 84 + 32 * 4 = 212. A larger count would run from the first table
  // into the second, or past the end of the second.
  if (n > 32) n = 32;  // each table holds 32 entries
  std::string text;
  for (uint32_t i = 0; i < n; ++i) {
    const size_t at = table + 4 * i;
    // Large enough for the longest entry, "255,255,65535", with 13 characters.
    char entry[32];
    snprintf(entry, sizeof entry, "%d,%d,%d", raid6Options[at], raid6Options[at + 1], recordU16(raid6Options, at + 2));
    if (i != 0) text += ";";
    text += entry;
  }
  return text;
}

// Has a meaning only once applyRaidFeatures has read the RAID 6 options, which it does when bit 10
// of the RAID mask is set.
uint32_t QelAdapter::raid6MajorCycle() const { return recordU32(raid6Options, kRaid6MajorCycle); }

STOR_NAMESPACE_END
