/*
 * Writes chosen values into a controller's or drive's description, in the byte layouts that the
 * simulated firmware's replies carry. Many reports first raise the supplement version or announce
 * the property block, then set a valid bit and the field it covers, so that the host is told a
 * field exists as well as what it holds. Supplement words and property bytes are shared between
 * reports, which therefore change only their own bits there; the container-count, RAID-6 and
 * battery records are rebuilt from zero by each call.
 */
#include "sim/scenarios/SimControllerReports.h"

#include <string.h>

#include <algorithm>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimFirmwareCodes.h"
#include "sim/scenarios/SimScenario.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

// Supplement places.
constexpr uint32_t kSupplementPciSlotWord = 40;  // PCI slot, SEEPROM invalid flag, loaded, in flash
constexpr uint32_t kSupplementSasPortCount = 56;
constexpr uint32_t kSupplementVpd = 60;
constexpr size_t kVpdTextSize = 8;
constexpr uint32_t kSupplementHostBus = 160;
constexpr uint32_t kSupplementSsdWord = 164;  // SSD drives, tasks, CPLD loaded, CPLD in flash
constexpr uint32_t kSupplementOptions3Third = 196;
constexpr uint32_t kOptions3Version = 2;
constexpr uint32_t kVpdVersion = 5;
constexpr uint32_t kHostBusVersion = 11;
constexpr uint32_t kCpldVersion = 12;
constexpr uint32_t kSeepromVersion = 14;
constexpr uint32_t kOptions3ThirdVersion = 15;
// Supplement feature bits: the property block, the connector map.
constexpr uint32_t kFeaturePropertyBlock = 1u << 16;
constexpr uint32_t kFeatureConnectorMap = 1u << 8;
// Adapter option bit 19: the environment reply with the heat sensor.
constexpr uint32_t kOptionEnvironment = 1u << 19;

// Property block: valid bits from byte 4, the fields the reports fill.
constexpr int kValidPowerFlags = 12;
constexpr int kValidPowerFlagsHigh = 13;
constexpr int kValidStayAwakeWindow = 14;
constexpr int kValidBackupUnit = 27;
constexpr int kValidBackupUnitValues = 28;
constexpr int kValidBackupThreshold = 29;
constexpr int kValidBackupLifeEstimation = 33;
constexpr size_t kPowerFlags = 0x5C;
constexpr size_t kStayAwakeStart = 0x60;
constexpr size_t kStayAwakeStop = 0x64;
constexpr size_t kBackupStatuses = 0x84;   // status low nibble, storage status high nibble
constexpr size_t kBackupFuelStatus = 0x86;
// The eleven readings take 0x88 to 0x9D; the two bytes at 0x9E, before the charge level, are not
// written here.
constexpr size_t kBackupReadings = 0x88;   // eleven 16-bit readings
constexpr size_t kBackupChargeLevel = 0xA0;
constexpr size_t kBackupLifeEstimate = 0xA2;
// Run-time settings (SimRunSettings).
constexpr int kValidDriveWriteCachePolicy = 3;
constexpr int kValidTaskPriority = 0;
constexpr int kValidPerformanceMode = 10;
constexpr int kValidStatistics = 11;
constexpr int kValidSpinUpLimits = 15;
constexpr int kValidStayAwakeDays = 18;
constexpr int kValidNcq = 19;
constexpr int kValidSsdCacheDrives = 20;
constexpr int kValidSsdCacheFetchRate = 21;
constexpr int kValidFunctionalMode = 25;
constexpr int kValidDdrPreservation = 35;
constexpr int kValidDdrState = 36;
constexpr int kValidMaxPhyLinkRate = 40;
constexpr int kValidSsdCacheMode = 41;
constexpr size_t kSettingFlags = 0x30;  // bit 4 statistics, bit 5 NCQ
constexpr size_t kSettingFlags2 = 0x31;  // bit 0 DDR preservation, bits 1-2 its state, bit 4 SSD cache mode
constexpr size_t kDriveWriteCachePolicy = 0x34;
constexpr size_t kSsdCacheDrives = 0x35;
constexpr size_t kSsdCacheFetchRate = 0x36;
constexpr size_t kTaskPriority = 0x2C;
constexpr size_t kPerformanceMode = 0x58;
constexpr size_t kInternalSpinUp = 0x68;
constexpr size_t kExternalSpinUp = 0x6C;
constexpr size_t kFunctionalModeCode = 0x79;
constexpr size_t kMaxPhyLinkRate = 0xB8;
// Container-count record: 46 bytes, the limits version word first.
constexpr size_t kContainerCountSize = 46;
constexpr uint16_t kExtendedLimitsVersion = 1;
// Connector lane words (HBA, RAID, HBA mode, transit), a nibble per connector.
constexpr int kValidConnectorLanes = 46;
constexpr size_t kLaneWords = 0xC0;
// Eight nibbles fill a 32-bit word. A connector number of 8 would need a shift by 32, which C++
// leaves undefined, so higher numbers are skipped.
constexpr uint8_t kLaneConnectors = 8;

// Battery replies: the status reply's flag word and the newer-interface
// flag; the extended record's valid byte and status word.
constexpr size_t kBatteryFlags = 22;
constexpr uint16_t kNewerInterface = 1u << 13;
constexpr size_t kExtendedStatus = 28;
constexpr uint32_t kBlbuKind = 0x40000000u;

// Container-parameter records: nine words each; the nested levels' record and
// its member-limit word.
constexpr size_t kParameterWords = 9;
constexpr size_t kNestedRecord = 5;
constexpr size_t kMemberLimitWord = 1;

// RAID-6 options record.
constexpr size_t kRaid6Size = 340;
constexpr size_t kRaid6MajorCycle = 8;
constexpr size_t kRaid6Entries = 12;
constexpr size_t kRaid6Flags = 16;
constexpr size_t kRaid6Table = 84;
constexpr size_t kRaid6RsTable = 212;
// At four bytes an entry, 32 entries take 128 bytes: the first table runs from 84 to 212, where
// the second starts, and that one ends at 340, the record's size. Changing one of these numbers
// means changing the others.
constexpr size_t kRaid6TableEntries = 32;

// A byte of a supplement word that other reports may share.
uint8_t supplementByte(const SimFirmware& fw, uint32_t offset) {
  // Looks the word up with find, so that reading does not add an entry; a word nobody has set
  // reads as 0. Byte 0 is the lowest byte of the word.
  const auto word = fw.supplementWords.find(offset & ~3u);
  return word == fw.supplementWords.end() ? 0 : static_cast<uint8_t>(word->second >> 8 * (offset & 3u));
}

// Replaces one byte and keeps the other three of its word, creating the word as 0 if needed.
// Offset 166 gives word 164 and shift 16.
void setSupplementByte(SimFirmware& fw, uint32_t offset, uint8_t value) {
  const uint32_t word = offset & ~3u;
  const uint32_t shift = 8 * (offset - word);
  uint32_t& w = fw.supplementWords[word];
  w = (w & ~(0xFFu << shift)) | (static_cast<uint32_t>(value) << shift);
}

// Turns the supplement on, with its adapter option bit, and raises its version to at least the
// given one. Taking the maximum lets reports come in any order: one that needs version 5 after one
// that needed 15 leaves 15.
void needSupplementVersion(SimControllerSpec& spec, uint32_t version) {
  spec.identity.supplement = true;
  spec.identity.adapterOptions |= 1u << 16;
  spec.firmware.supplementVersion = std::max(spec.firmware.supplementVersion, version);
}

// The valid bits start at byte 4 of the block: bit 12 is mask 0x10 of byte 5, bit 46 is mask 0x40
// of byte 9. Bits are only ever set here, so a later report does not withdraw a field.
void setValid(SimSettings& s, int bit) { s.properties[4 + bit / 8] |= static_cast<uint8_t>(1u << (bit % 8)); }

// Announces the property block and returns the settings inside the description for the caller to
// fill. Nothing here sizes the block: it must already reach past the last lane word, which ends at
// 0xCF.
SimSettings& propertyBlock(SimControllerSpec& spec) {
  needSupplementVersion(spec, kOptions3Version);
  spec.identity.supplementFeatures |= kFeaturePropertyBlock;
  return spec.firmware.settings;
}

// Entries beyond the 32nd are dropped, as they would run into what follows the table. Entry 2 of
// the table at 84 starts at byte 92: one byte, one byte, then a 16-bit word.
void writeRaid6Table(std::vector<uint8_t>& record, size_t table, const std::vector<SimRaid6Entry>& entries) {
  const size_t count = std::min(entries.size(), kRaid6TableEntries);
  for (size_t i = 0; i < count; ++i) {
    record[table + 4 * i] = entries[i].first;
    record[table + 4 * i + 1] = entries[i].second;
    setRecordU16(record.data(), table + 4 * i + 2, entries[i].third);
  }
}

}  // namespace

// Adds capability bits to those already reported and clears none. The higher supplement version is
// asked for only when the third byte has bits to show.
void simReportCapabilities(SimControllerSpec& spec, const SimCapabilityBits& bits) {
  needSupplementVersion(spec, bits.options3Third != 0 ? kOptions3ThirdVersion : kOptions3Version);
  spec.firmware.supplementWords[kSupplementOptions3] |= bits.options3;
  // setSupplementByte replaces the whole byte, so the bits reported earlier are read first and
  // joined to the new ones.
  const uint8_t reported = supplementByte(spec.firmware, kSupplementOptions3Third);
  setSupplementByte(spec.firmware, kSupplementOptions3Third, static_cast<uint8_t>(reported | bits.options3Third));
}

void simReportVitalProductData(SimControllerSpec& spec, const SimVitalProductData& vpd) {
  needSupplementVersion(spec, kVpdVersion);
  const std::string* texts[] = {&vpd.assemblyPartNumber, &vpd.fruPartNumber, &vpd.batteryFruPartNumber,
                                &vpd.ecVersion};
  for (size_t t = 0; t < 4; ++t) {
    for (size_t i = 0; i < kVpdTextSize; ++i) {
      // Each text has exactly eight bytes: a shorter one is padded with zeros, a longer one cut,
      // and one of eight characters has no terminator. The second text starts at 60 + 8 = 68.
      const uint8_t c = i < texts[t]->size() ? static_cast<uint8_t>((*texts[t])[i]) : 0;
      setSupplementByte(spec.firmware, static_cast<uint32_t>(kSupplementVpd + kVpdTextSize * t + i), c);
    }
  }
}

void simReportHostBus(SimControllerSpec& spec, const SimHostBus& bus) {
  needSupplementVersion(spec, kHostBusVersion);
  // This report owns the whole word and overwrites it: type 1, width 8 and speed 3 give
  // 0x00030801.
  spec.firmware.supplementWords[kSupplementHostBus] =
      bus.type | static_cast<uint32_t>(bus.width) << 8 | static_cast<uint32_t>(bus.speed) << 16;
}

void simReportCpldVersions(SimControllerSpec& spec, uint8_t loaded, uint8_t inFlash) {
  needSupplementVersion(spec, kCpldVersion);
  // Only bytes 2 and 3 of the word change; the SSD drive and task bytes below them stay as they
  // were.
  setSupplementByte(spec.firmware, kSupplementSsdWord + 2, loaded);
  setSupplementByte(spec.firmware, kSupplementSsdWord + 3, inFlash);
}

void simReportSeepromVersions(SimControllerSpec& spec, uint8_t loaded, uint8_t inFlash, bool flashInvalid) {
  needSupplementVersion(spec, kSeepromVersion);
  // Starts at byte 1, since byte 0 of this word is the PCI slot and must survive.
  setSupplementByte(spec.firmware, kSupplementPciSlotWord + 1, flashInvalid ? 1 : 0);
  setSupplementByte(spec.firmware, kSupplementPciSlotWord + 2, loaded);
  setSupplementByte(spec.firmware, kSupplementPciSlotWord + 3, inFlash);
}

// Needs both the adapter option and the environment flag: without the flag,
// SimController::answerIdentityFib leaves the 803 reply zero. That reply carries the three values
// at bytes 36, 40 and 42, in the order stored here.
void simReportHeatSensor(SimControllerSpec& spec, const SimHeatSensor& sensor) {
  spec.identity.adapterOptions |= kOptionEnvironment;
  spec.firmware.environment = true;
  spec.firmware.environmentValues[0] = sensor.temperature;
  spec.firmware.environmentValues[1] = sensor.low;
  spec.firmware.environmentValues[2] = sensor.high;
}

void simReportPowerManagement(SimControllerSpec& spec, const SimPowerManagement& pm) {
  SimSettings& s = propertyBlock(spec);
  setValid(s, kValidPowerFlags);
  setValid(s, kValidPowerFlagsHigh);
  setValid(s, kValidStayAwakeWindow);
  // Only the low five bits are taken from the flags. The upper three belong to the stay-awake
  // switch and days that simReportRunSettings writes, so either report may come first.
  s.properties[kPowerFlags] = static_cast<uint8_t>((s.properties[kPowerFlags] & ~0x1Fu) | (pm.flags & 0x1Fu));
  setRecordU32(s.properties.data(), kStayAwakeStart, pm.stayAwakeStart);
  setRecordU32(s.properties.data(), kStayAwakeStop, pm.stayAwakeStop);
}

void simReportRunSettings(SimControllerSpec& spec, const SimRunSettings& r) {
  SimSettings& s = propertyBlock(spec);
  uint8_t* p = s.properties.data();
  // All these fields are marked valid whatever their values, so a setting left at zero is reported
  // as zero, not as absent.
  for (int bit : {kValidDriveWriteCachePolicy, kValidTaskPriority, kValidPerformanceMode, kValidStatistics,
                  kValidSpinUpLimits, kValidStayAwakeDays, kValidNcq, kValidSsdCacheDrives, kValidSsdCacheFetchRate,
                  kValidFunctionalMode, kValidDdrPreservation, kValidDdrState, kValidMaxPhyLinkRate,
                  kValidSsdCacheMode}) {
    setValid(s, bit);
  }
  // The code sits above bit 0, which is written as 0: code 3 is stored as 6.
  setRecordU32(p, kTaskPriority, r.taskPriorityCode << 1);
  setRecordU32(p, kPerformanceMode, r.performanceMode);
  p[kFunctionalModeCode] = r.functionalModeCode;
  setRecordU32(p, kInternalSpinUp, r.internalSpinUpLimit);
  setRecordU32(p, kExternalSpinUp, r.externalSpinUpLimit);
  const uint16_t powerWord = recordU16(p, kPowerFlags);
  const uint16_t days = static_cast<uint16_t>((r.stayAwakeDays & 0x7Fu) << 6);
  const uint16_t mainSwitch = r.stayAwakeMainSwitch ? 0x20 : 0;
  // The main switch is bit 5 and the seven day bits are 6 to 12, together the mask 0x1FE0; day bit
  // 0 alone becomes 0x40. The word spans two bytes, and its low five bits, the flags of
  // simReportPowerManagement, are kept.
  setRecordU16(p, kPowerFlags, static_cast<uint16_t>((powerWord & ~0x1FE0u) | days | mainSwitch));
  p[kSsdCacheDrives] = r.ssdCacheDrives;
  setRecordU16(p, kSsdCacheFetchRate, r.ssdCacheFetchRate);
  p[kSettingFlags] = static_cast<uint8_t>((p[kSettingFlags] & ~0x30u) | (r.statisticsCollection ? 0x10 : 0) |
                                          (r.ncq ? 0x20 : 0));
  // Mask 0x17 covers bits 0, 1, 2 and 4 and leaves bit 3 alone. A state code of 3 becomes 0x06.
  p[kSettingFlags2] = static_cast<uint8_t>((p[kSettingFlags2] & ~0x17u) | (r.ddrCachePreserved ? 0x01 : 0) |
                                           (r.ddrCacheStateCode & 3u) << 1 | (r.ssdCacheInControllerMode ? 0x10 : 0));
  p[kDriveWriteCachePolicy] = r.driveWriteCachePolicy;
  p[kMaxPhyLinkRate] = r.maxPhyLinkRateCode;
}

void simReportExtendedLimits(SimControllerSpec& spec, const std::vector<std::pair<size_t, uint16_t>>& limits) {
  std::vector<uint8_t>& record = spec.firmware.containerCountBlock;
  // Limits from an earlier call are wiped, so one call must give the complete set; those not given
  // are 0.
  record.assign(kContainerCountSize, 0);
  setRecordU16(record.data(), 0, kExtendedLimitsVersion);
  for (const auto& [offset, limit] : limits) {
    // A limit must fit whole into the 46 bytes: offset 44 is the last one written, and 45 or more
    // is ignored.
    if (offset + 2 <= record.size()) setRecordU16(record.data(), offset, limit);
  }
}

void simReportSuperCapacitor(SimControllerSpec& spec, const SimSuperCapacitor& unit) {
  SimSettings& s = propertyBlock(spec);
  uint8_t* p = s.properties.data();
  setValid(s, kValidBackupUnit);
  setValid(s, kValidBackupUnitValues);
  // The threshold and the life estimate are written below in any case; these two bits alone tell
  // the host whether to take them as reported.
  if (unit.temperatureThresholdReported) setValid(s, kValidBackupThreshold);
  if (unit.lifeEstimation) setValid(s, kValidBackupLifeEstimation);
  // Two nibbles share the byte: storage status 2 with status 1 gives 0x21.
  p[kBackupStatuses] = static_cast<uint8_t>((unit.storageStatus & 0xF) << 4 | (unit.status & 0xF));
  p[kBackupFuelStatus] = static_cast<uint8_t>(unit.fuelStatus & 0xF);
  // The order here is the layout of the block, one reading every two bytes, so a reading moved in
  // this list changes its place in the reply.
  const uint16_t readings[] = {unit.currentTemperature, unit.temperatureThreshold, unit.lifeTimeMaxTemperature,
                               unit.lifeTimeMinTemperature, unit.voltage, unit.maxVoltage, unit.lifeTimeMaxVoltage,
                               static_cast<uint16_t>(unit.currentDraw), unit.maxCurrentDraw, unit.health,
                               unit.errorCode};
  for (size_t i = 0; i < 11; ++i) setRecordU16(p, kBackupReadings + 2 * i, readings[i]);
  setRecordU16(p, kBackupChargeLevel, unit.chargeLevel);
  setRecordU32(p, kBackupLifeEstimate, unit.lifeTimeEstimate);
}

// Builds both battery replies anew: the 24-byte status, whose last word says that the newer
// interface is there, and the 56-byte extended record that holds the unit's state.
void simReportBlbu(SimControllerSpec& spec, const SimBlbu& unit) {
  SimBattery& b = spec.firmware.settings.battery;
  b.present = true;
  b.status.assign(24, 0);
  setRecordU16(b.status.data(), kBatteryFlags, kNewerInterface);
  b.extended.assign(56, 0);
  b.extended[0] = 1;  // the record is valid
  const uint32_t bits = (unit.installed ? 1u : 0u) | (unit.ready ? 2u : 0u) | (unit.charging ? 4u : 0u) |
                        (unit.healthy ? 8u : 0u);
  // The kind bit goes with the state bits in one word: installed, ready and healthy but not
  // charging is 0x4000000B.
  setRecordU32(b.extended.data(), kExtendedStatus, kBlbuKind | bits);
}

// Changes the device type and drops the drive's SAS PHYs; a later simReportDrivePhys would put
// PHYs back, so call this one last.
void simReportSataOnSas(SimDrive& drive) {
  drive.identity.firmwareDeviceType = kSataOnSasDevice;
  drive.model.sasPhys.clear();
}

void simReportRaid6Options(SimControllerSpec& spec, const SimRaid6Options& options) {
  std::vector<uint8_t>& record = spec.firmware.raid6Options;
  record.assign(kRaid6Size, 0);
  setRecordU32(record.data(), kRaid6MajorCycle, options.majorCycle);
  // The announced count is written as given, not taken from the entries, so a reply can announce
  // more or fewer than its table holds.
  setRecordU32(record.data(), kRaid6Entries, options.announcedEntries);
  setRecordU32(record.data(), kRaid6Flags, options.rsTable ? 1 : 0);
  writeRaid6Table(record, kRaid6Table, options.entries);
  writeRaid6Table(record, kRaid6RsTable, options.rsEntries);
}

void simReportNestedMemberLimit(SimControllerSpec& spec, int32_t limit) {
  std::vector<int32_t>& words = spec.firmware.containerParams;
  // Nine words a record put this at 9 * 5 + 1 = 46. A table of fewer than 47 words has no such
  // limit and is left unchanged.
  const size_t at = kParameterWords * kNestedRecord + kMemberLimitWord;
  if (words.size() <= at) return;
  words[at] = limit;
}

// The PHY count stands in the identity and in a supplement word, and the PHYs themselves in the
// SAS state; all three are replaced together so that they agree.
void simReportControllerPhys(SimControllerSpec& spec, const std::vector<SimPhyValues>& phys) {
  spec.identity.ports = static_cast<uint32_t>(phys.size());
  spec.firmware.supplementWords[kSupplementSasPortCount] = static_cast<uint32_t>(phys.size());
  spec.firmware.sas.phys.clear();
  for (const SimPhyValues& values : phys) spec.firmware.sas.phys.push_back(simControllerPhy(values));
}

void simReportDrivePhys(SimDrive& drive, const std::vector<std::array<uint8_t, 48>>& phys) {
  drive.model.enabled = true;
  // At most two PHYs are kept; taking the smaller count also keeps the end iterator inside a
  // shorter list.
  drive.model.sasPhys.assign(phys.begin(), phys.begin() + static_cast<long>(std::min<size_t>(phys.size(), 2)));
}

void simReportConnectorMap(SimControllerSpec& spec, const std::vector<SimConnectorEntry>& connectors,
                           const std::vector<SimConnectorDevice>& devices) {
  // An empty list withdraws the map: the feature bit goes and the 708 reply is all zeros.
  if (connectors.empty()) {
    spec.identity.supplementFeatures &= ~kFeatureConnectorMap;
    spec.firmware.connectorMap.clear();
    return;
  }
  spec.identity.supplementFeatures |= kFeatureConnectorMap;
  spec.firmware.connectorMap = simConnectorMap(connectors, devices);
}

void simReportConnectorLanes(SimControllerSpec& spec, const std::vector<SimConnectorLanes>& lanes) {
  SimSettings& s = propertyBlock(spec);
  setValid(s, kValidConnectorLanes);
  for (const SimConnectorLanes& l : lanes) {
    if (l.connector >= kLaneConnectors) continue;
    const uint8_t masks[] = {l.hba, l.raid, l.hbaMode, l.transit};
    for (size_t w = 0; w < 4; ++w) {
      const size_t at = kLaneWords + 4 * w;
      const uint32_t shift = 4u * l.connector;
      // Clears the connector's old nibble before the new one goes in, so other connectors keep
      // theirs. For connector 2 the shift is 8, and an HBA mask of 0xF becomes 0xF00 in the word
      // at 0xC0.
      const uint32_t word = recordU32(s.properties.data(), at) & ~(0xFu << shift);
      setRecordU32(s.properties.data(), at, word | static_cast<uint32_t>(masks[w] & 0xF) << shift);
    }
  }
}

}  // namespace rezsim
STOR_NAMESPACE_END
