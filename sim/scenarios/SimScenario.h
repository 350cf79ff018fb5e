#pragma once
// What the simulated machine holds: the driver's major number, the host name,
// SCSI hosts of other drivers, and the controllers with their identity
// (adapter information, supplement, manufacturing serial), the driver's
// answers to the revision, PCI and version questions, their SCSI host number
// and sysfs files, and the drives reachable through SCSI generic nodes.
// Built in code or read from a small text file (see SimScenario::parse).

#include <stdint.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/logs_stats/SimLogs.h"
#include "sim/settings/SimFlash.h"
#include "sim/logs_stats/SimHistoryLog.h"
#include "sim/settings/SimSettings.h"
#include "sim/enclosures_sas/SimEnclosures.h"
#include "sim/enclosures_sas/SimSas.h"
#include "sim/containers/SimContainerSetup.h"
#include "sim/drives/SimDriveMetadata.h"
#include "sim/drives/SimTargetModel.h"
#include "sim/drives/SimDriveIdentity.h"
#include "sim/drives/SimDriveSmart.h"
#include "sim/containers/SimFailoverSets.h"
#include "sim/drives/SimDriveOperations.h"
#include "sim/machine/SimOutlinedMembers.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

// A drive behind a controller as the host's SCSI generic layer sees it:
// channel = bus + 1 on the controller's host.
struct SimDrive {
  SIM_OUTLINED_MEMBERS(SimDrive);

  uint32_t bus = 0;
  uint32_t target = 0;
  uint32_t lun = 0;
  int sgIndex = -1;        // /dev/sgN; -1: no generic node
  bool sysfsLink = true;   // "/sys/class/scsi_device/.../generic/dev" present
  // SG_IO answer: data returned for a read (cut to the request), residual,
  // masked status, sense bytes.
  std::vector<uint8_t> data;
  int resid = 0;
  uint8_t maskedStatus = 0;
  std::vector<uint8_t> sense;
  // What the firmware knows of the drive: its blocks and its first slice.
  uint32_t capacity = 0x200000;
  uint32_t slice = 0;
  uint32_t reads = 0;  // blocks read from it (CT_READ_DATA), counted by the simulator
  SimTargetModel model;  // when enabled, answers pass-through commands in place of the canned data
  SimDriveMetadata metadata;  // write-cache policy, software sector, failover entries
  // Inquiry data, kind, speed and probe reply (SimDriveIdentity.h).
  SimDriveIdentity identity;
  // Failure-prediction settings and device status (SimDriveSmart.h).
  SimDriveSmart smart;
  // ATA password, down, nexus and JBOD state (SimDriveOperations.h).
  SimDriveOperationState operations;
};

// How the controller answers a raw SCSI request.
struct SimRawAnswer {
  SIM_OUTLINED_MEMBERS(SimRawAnswer);

  bool supported = true;          // false: ENOTTY
  uint32_t firmwareStatus = 0;
  uint32_t requestStatus = 1;
  uint32_t scsiStatus = 0;
  int64_t transferLength = -1;    // -1: the request's data length
  uint32_t announcedSense = 0;    // the reply's sense size word
  std::vector<uint8_t> sense;     // up to 30 bytes
  std::vector<uint8_t> data;      // copied into the caller's buffer on reads
};

// The full controller kind's SAS address, on each of its PHYs.
constexpr uint64_t kSimFullControllerAddress = 0x500605B000D10000ull;

// Adapter option bit 5: the controller builds RAID 50 (given RAID 5).
constexpr uint32_t kSimAdapterOptionRaid50 = 1u << 5;

struct SimIdentity {
  uint32_t platform = 1;
  uint8_t kernelMajor = 7;
  uint8_t kernelMinor = 4;
  uint32_t serial[2] = {0x5E41A1u, 0x0000B2u};
  uint32_t adapterOptions = 0;  // bit 16 announces the supplement
  uint32_t oemId = 0;
  bool supplement = false;
  std::string typeText = "SIM-8";
  uint32_t supplementFeatures = 0;  // bit 25: manufacturing serial
  uint32_t ports = 8;
  bool mfgSerialValid = true;
  uint32_t mfgSerial[3] = {0x31323334u, 0x35363738u, 0x39304142u};
};

// What the firmware answers to the questions of an open: revision check,
// paused state, the fields of the identity replies beyond SimIdentity (word
// overlays by data offset), the supplement's extensions, the connector map,
// the environment and FIB 916 replies, the container parameters, counts and
// options, the miscellaneous status, the bus information.
struct SimFirmware {
  SIM_OUTLINED_MEMBERS(SimFirmware);

  uint32_t revisionAccepted = 1;
  uint32_t firmwareRevision = 0x07040400;
  uint32_t firmwareBuild = 20600;
  bool paused = false;
  std::map<uint32_t, uint32_t> adapterInfoWords;
  uint32_t supplementVersion = 15;
  std::map<uint32_t, uint32_t> supplementWords;
  uint64_t supplementExt[2] = {0, 0};
  std::vector<uint8_t> connectorMap;  // FIB 708 data; empty: the request fails
  bool environment = true;
  uint16_t environmentValues[3] = {0, 0, 0};  // temperature, low, high
  uint8_t fib916[2] = {0, 0};                 // data bytes 4 and 5
  std::vector<int32_t> containerParams;       // 72 words; empty: every block absent
  std::vector<int32_t> containerOptions500;   // 54 words; empty: every block absent
  std::vector<uint8_t> raid6Options;          // 340 bytes
  uint32_t containerCount = 64;
  uint32_t containerLimit = 64;
  uint32_t simpleVolumeLimit = 64;
  std::vector<uint8_t> containerCountBlock;   // 46 bytes
  std::vector<uint8_t> miscStatus;            // 48 bytes
  uint32_t scsiMethod = 2;
  uint32_t eepromOemId = 1;
  uint32_t alarmWord = 2;
  bool enhancedBusInfo = true;
  uint32_t buses = 2;
  uint32_t highestTarget = 15;
  std::vector<uint8_t> busStates;  // per bus, in the bus information; missing: 0
  // Per bus firmware bus type; a bus not listed is a serial SCSI bus, the
  // kind its drives report by default (SimDriveIdentity::busType).
  std::vector<uint32_t> busTypes;
  // Device sub-commands answered with a fixed reply status and first payload
  // word instead of the model.
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> deviceReplies;
  // Run-time settings and service state (SimSettings.h).
  SimSettings settings;
  // Statistics and logs (SimLogs.h).
  SimLogs logs;
  // Flash areas, PCI ids and NVRAM (SimFlash.h).
  SimFlash flash;
  // History logs and monitor archive (SimHistoryLog.h).
  SimHistoryLog history;
  // Enclosures (SimEnclosures.h); expanders and controller PHYs (SimSas.h).
  SimEnclosures enclosures;
  SimSas sas;
  // Nexus support and wear-out parameters (SimDriveOperations.h).
  SimDeviceOperations deviceOperations;
};

struct SimDriverAnswers {
  uint32_t compatibility = 4;
  uint32_t version = 0x07040400;
  uint32_t build = 20534;
  uint32_t pciBus = 3;
  uint32_t pciSlot = 14;
  uint32_t versionMatch = 1;
};

struct SimControllerSpec {
  SIM_OUTLINED_MEMBERS(SimControllerSpec);

  SimIdentity identity;
  SimFirmware firmware;
  SimDriverAnswers driver;
  int hostNumber = -1;         // -1: the next free host number
  bool flagsFile = true;
  std::string hostFlags = "";  // text of the sysfs flags attribute
  bool resetFile = true;
  std::vector<SimDrive> drives;
  SimRawAnswer raw;
  SimContainerSetup containers;
  SimFailoverSets failover;  // spares (SimFailover.cpp)
};

// The slice a controller lays over the whole of a drive: the data area
// between its metadata at the start and at the end.
SimSlice simWholeDriveSlice(const SimDrive& drive);

struct SimScenario {
  SIM_OUTLINED_MEMBERS(SimScenario);

  unsigned major = 245;
  std::string hostName = "storagehost";
  bool pciDriverEntry = true;  // "/sys/bus/pci/drivers/<driver>" present
  std::vector<std::pair<int, std::string>> otherHosts;  // host number, proc name
  std::vector<SimControllerSpec> controllers;

  // One controller with the defaults.
  static SimScenario single();
  // An older controller: small FIBs, no supplement, serial number from the
  // miscellaneous status, small device handles. Its two drives carry the
  // controller's slices, empty.
  static SimControllerSpec olderController();
  // A full-featured controller: large FIBs, supplement version 15 with every
  // extension, manufacturing serial, RAID 6, connector map, large handles,
  // a SMART history. Its three drives carry the controller's slices, empty,
  // each linked straight to one of its PHYs.
  static SimControllerSpec fullController();
  // The two controller kinds side by side (kes0 the full one, kes1 the older).
  static SimScenario bothProfiles();
  // Both kinds, kes0 with four empty drives of 1 GiB on its first channel
  // to build arrays on (SimArrayScenario.cpp).
  static SimScenario arrayDrives();
  // Reads the text form; false with a message when a line is not understood.
  //   major <n>               hostname <name>          no-pci-driver
  //   other-host <h> <name>   controller               (starts a controller)
  //   host <h>  serial <a> <b>  oem <n>  supplement <type text>  mfg-serial <a> <b> <c>
  //   no-mfg-serial  driver <compat> <version> <build>  pci <bus> <slot>  version-match <n>
  //   flags <text>  no-flags  no-reset  drive <bus> <target> <lun> [sg <n>] [no-link]
  //   profile older|full    (starts a controller of that kind)
  //   profile rich [unit]   (starts the rich controller, SimRichScenario.h)
  //   table-size <n>  slice <n> <sectors> [no-cookie] [unreadable] [type <t>]
  //   partition <index> <slice> <start> <count> <container> [type <t>] [members <m>] [member <i>]
  //             [owner <serial>] [running] [on-disk]
  //   container <n> <uid> <firmware type> [missing] [offline <reported number>] [name <text>]
  static bool parse(const std::string& text, SimScenario& out, std::string& error);
};

}  // namespace rezsim
STOR_NAMESPACE_END
