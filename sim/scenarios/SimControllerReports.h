#pragma once
// What a controller reports of itself beyond the identity of a profile, as
// typed values: its capability words, vital product data, host bus, CPLD and
// SEEPROM versions, heat sensor, power-management flags, the supercapacitor
// and BLBU backup units, the RAID-6 options record, its PHYs and its
// connector map. Each function writes the values into the records the
// firmware answers with (supplement, environment reply, property block,
// battery replies, container command 219, FIBs 612 and 708), at the places
// a controller carries them; a profile that calls none reports none.

#include <stdint.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/enclosures_sas/SimSasTopology.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimControllerSpec;
struct SimDrive;

// Supplement word 144 (the second supported-options word) and the byte at
// 196 (the low byte of the third); the bits are added to those the profile
// already reports.
struct SimCapabilityBits {
  uint32_t options3 = 0;
  uint8_t options3Third = 0;
};
void simReportCapabilities(SimControllerSpec& spec, const SimCapabilityBits& bits);

// Vital product data: four texts of at most 8 characters, NUL padded, at
// supplement byte 60 (supplement version 5 and later).
struct SimVitalProductData {
  std::string assemblyPartNumber;
  std::string fruPartNumber;
  std::string batteryFruPartNumber;
  std::string ecVersion;
};
void simReportVitalProductData(SimControllerSpec& spec, const SimVitalProductData& vpd);

// Host bus: type, link width and speed (supplement bytes 160-163, version 11
// and later).
struct SimHostBus {
  uint8_t type = 0;
  uint8_t width = 0;
  uint16_t speed = 0;
};
void simReportHostBus(SimControllerSpec& spec, const SimHostBus& bus);

// CPLD versions (supplement bytes 166 and 167, version 12 and later) and
// SEEPROM versions (bytes 42 and 43 with the invalid flag at 41, version 14
// and later). Raises the supplement version as far as needed.
void simReportCpldVersions(SimControllerSpec& spec, uint8_t loaded, uint8_t inFlash);
void simReportSeepromVersions(SimControllerSpec& spec, uint8_t loaded, uint8_t inFlash, bool flashInvalid);

// Heat sensor: adapter option bit 19 and the environment reply's readings.
struct SimHeatSensor {
  uint16_t temperature = 0;
  uint16_t low = 0;
  uint16_t high = 0;
};
void simReportHeatSensor(SimControllerSpec& spec, const SimHeatSensor& sensor);

// Power management: the flag byte of the property block (bits 0-2 under
// valid bit 12, bits 3-4 under valid bit 13), and the stay-awake window.
struct SimPowerManagement {
  uint8_t flags = 0;
  uint32_t stayAwakeStart = 0;
  uint32_t stayAwakeStop = 0;
};
void simReportPowerManagement(SimControllerSpec& spec, const SimPowerManagement& pm);

// The supercapacitor backup unit of the property block (valid bits 27 and 28
// present, 29 temperature threshold, 33 life estimation): statuses packed in
// bytes 0x84 and 0x86, eleven 16-bit readings from 0x88, charge level and
// life estimate from 0xA0.
struct SimSuperCapacitor {
  uint8_t status = 0;
  uint8_t storageStatus = 0;
  uint8_t fuelStatus = 0;
  uint16_t currentTemperature = 0;
  uint16_t temperatureThreshold = 0;
  uint16_t lifeTimeMaxTemperature = 0;
  uint16_t lifeTimeMinTemperature = 0;
  uint16_t voltage = 0;
  uint16_t maxVoltage = 0;
  uint16_t lifeTimeMaxVoltage = 0;
  int16_t currentDraw = 0;
  uint16_t maxCurrentDraw = 0;
  uint16_t health = 0;
  uint16_t errorCode = 0;
  bool temperatureThresholdReported = false;
  bool lifeEstimation = false;
  uint16_t chargeLevel = 0;
  uint32_t lifeTimeEstimate = 0;
};
void simReportSuperCapacitor(SimControllerSpec& spec, const SimSuperCapacitor& unit);

// Run-time settings of the property block, each under its valid bit: the
// default task priority's code (bit 0; the block keeps it doubled at 0x2C;
// callers read code 1 as 1, 2 as 0 and any other as 2), the
// performance mode (10, 0x58), the functional-mode code (25, byte 0x79), the
// drive spin-up limits (15, 0x68 internal and 0x6C external), the stay-awake
// days (18, bits 6-12 of the word at 0x5C, whose bit 5 is the main switch),
// the SSD-cache drive count (20, byte 0x35) and fetch rate (21, 0x36), NCQ
// (19, bit 5 of byte 0x30), statistics collection (11, bit 4 of 0x30), DDR
// cache preservation (35, bit 0 of byte 0x31) and its state code (36, bits
// 1-2 of 0x31), the SSD cache under the controller's mode (41, bit 4 of
// 0x31), the controller-wide drive write-cache policy (3, byte 0x34) and the
// maximum PHY link rate code (40, byte 0xB8).
struct SimRunSettings {
  uint32_t taskPriorityCode = 0;
  uint32_t performanceMode = 0;
  uint8_t functionalModeCode = 0;
  uint32_t internalSpinUpLimit = 0;
  uint32_t externalSpinUpLimit = 0;
  uint8_t stayAwakeDays = 0;
  bool stayAwakeMainSwitch = false;
  uint8_t ssdCacheDrives = 0;
  uint16_t ssdCacheFetchRate = 0;
  bool ncq = false;
  bool statisticsCollection = false;
  bool ddrCachePreserved = false;
  uint8_t ddrCacheStateCode = 0;
  bool ssdCacheInControllerMode = false;
  uint8_t driveWriteCachePolicy = 0;
  uint8_t maxPhyLinkRateCode = 0;
};
void simReportRunSettings(SimControllerSpec& spec, const SimRunSettings& settings);

// The extended limits of the container-count record (container command 4,
// 46 bytes): the limits version 1 at byte 0, then each limit as a 16-bit word
// at the byte offset given with it.
void simReportExtendedLimits(SimControllerSpec& spec, const std::vector<std::pair<size_t, uint16_t>>& limits);

// A BLBU in the battery replies: the status reply announces the newer
// interface and the extended record carries the unit kind 0x4 in the top
// nibble of its status word, with the four status bits (installed, ready,
// charging, healthy) below.
struct SimBlbu {
  bool installed = true;
  bool ready = true;
  bool charging = false;
  bool healthy = true;
};
void simReportBlbu(SimControllerSpec& spec, const SimBlbu& unit);

// A serial ATA drive on a serial SCSI channel: the firmware names its kind
// in the device type (2), and the drive has no SAS phy page to answer.
void simReportSataOnSas(SimDrive& drive);

// The RAID-6 options record (container command 219, 340 bytes): major cycle
// at 8, entry count at 12 (any value, also above the 32 entries a table
// holds), the RS flag at 16, the tables at 84 and 212. Each table gets its
// entries as given, at most 32.
struct SimRaid6Entry {
  uint8_t first = 0;
  uint8_t second = 0;
  uint16_t third = 0;
};
struct SimRaid6Options {
  uint32_t majorCycle = 0;
  uint32_t announcedEntries = 0;
  bool rsTable = false;
  std::vector<SimRaid6Entry> entries;
  std::vector<SimRaid6Entry> rsEntries;
};
void simReportRaid6Options(SimControllerSpec& spec, const SimRaid6Options& options);

// The member limit of the nested levels (RAID 10, 50 and 60): word 1 of the
// sixth container-parameter record (container command 73), which the
// container-options record carries at byte 228. The profile must report that
// record.
void simReportNestedMemberLimit(SimControllerSpec& spec, int32_t limit);

// The controller's PHYs (FIB 612) with their number in the identity and the
// supplement's SAS port count.
void simReportControllerPhys(SimControllerSpec& spec, const std::vector<SimPhyValues>& phys);

// A drive's SAS PHYs (at most two), answered by its target model in the
// MODE SENSE phy page and by the firmware in the two descriptors of its
// cached physical-device record.
void simReportDrivePhys(SimDrive& drive, const std::vector<std::array<uint8_t, 48>>& phys);

// The connector map (FIB 708) and its announcement (supplement feature bit 8);
// with no connectors the announcement is cleared and the map left empty.
void simReportConnectorMap(SimControllerSpec& spec, const std::vector<SimConnectorEntry>& connectors,
                           const std::vector<SimConnectorDevice>& devices);

// What each connector's lanes may do, one bit per lane (bits 0-3) for the
// connector of that index (0-7): RAID, HBA, HBA mode set, transit mode. The
// property block carries them as four words of nibbles under valid bit 46.
struct SimConnectorLanes {
  uint8_t connector = 0;
  uint8_t raid = 0;
  uint8_t hba = 0;
  uint8_t hbaMode = 0;
  uint8_t transit = 0;
};
void simReportConnectorLanes(SimControllerSpec& spec, const std::vector<SimConnectorLanes>& lanes);

}  // namespace rezsim
STOR_NAMESPACE_END
