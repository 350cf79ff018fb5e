#include "sim/scenarios/SimInstanceProfiles.h"

#include "sim/enclosures_sas/SimSesSlots.h"
#include "sim/scenarios/SimControllerReports.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

// Second supported-options word: power management (2), SSD cache (6), its
// fetch rate (7), its pool size (10), CPLD (21), DDR cache preservation (24),
// the controller-wide drive write-cache policy (26) and maximum PHY link
// rate (27).
constexpr uint32_t kFeaturedCapabilities =
    1u << 2 | 1u << 6 | 1u << 7 | 1u << 10 | 1u << 21 | 1u << 24 | 1u << 26 | 1u << 27;
constexpr uint64_t kControllerSasAddress = 0x500605B000004560ULL;
constexpr uint64_t kDriveSasAddress = 0x5000C50000000001ULL;
constexpr uint64_t kDriveSecondPort = 0x5000C50000000002ULL;
constexpr uint8_t kStayAwake = 0x04, kPowerManaged = 0x03;
// Two lanes to a connector (connector 0 on PHYs 0-1, connector 1 on PHYs
// 2-3); the drive's two ports sit on lane 0 of each, so its PHY p is linked
// to the controller's PHY kDrivePortPhys[p].
constexpr uint8_t kDrivePortPhys[2] = {0, 2};
constexpr size_t kDiskPhyAttachedPhy = 24;

// Every run-time setting and extended limit differs from every other, so
// that a value read from the wrong place shows in the controller instance.
SimRunSettings distinctRunSettings() {
  SimRunSettings r;
  r.taskPriorityCode = 3;  // priority 2
  r.performanceMode = 3;
  r.functionalModeCode = 18;  // functional mode 5
  r.internalSpinUpLimit = 9;
  r.externalSpinUpLimit = 11;
  r.stayAwakeDays = 0x55;
  r.stayAwakeMainSwitch = true;
  r.ssdCacheDrives = 2;
  r.ssdCacheFetchRate = 35;
  r.ncq = true;
  r.statisticsCollection = true;
  r.ddrCachePreserved = true;
  r.ddrCacheStateCode = 2;  // state 1
  r.ssdCacheInControllerMode = true;
  r.driveWriteCachePolicy = 2;
  r.maxPhyLinkRateCode = 10;  // 6 Gbit/s
  return r;
}

// Byte offsets of the container-count record: RAID-capable drives, RAID 0,
// 1, 1E, 10, 5, 50, 6, 60, drives, connector drives (RAID, HBA), logical
// drives, expanders, spares, global, dedicated and pooled spares, arrays per
// drive.
const std::vector<std::pair<size_t, uint16_t>>& distinctExtendedLimits() {
  static const std::vector<std::pair<size_t, uint16_t>> limits = {
      {2, 61},  {4, 43},  {6, 44},  {8, 45},  {10, 46}, {12, 47}, {14, 48}, {16, 49}, {18, 50}, {24, 62},
      {26, 51}, {28, 52}, {30, 250}, {32, 53}, {36, 54}, {38, 55}, {40, 56}, {42, 57}, {44, 58}};
  return limits;
}

SimRaid6Options raid6Counts(uint32_t announced) {
  SimRaid6Options options;
  options.majorCycle = 20;
  options.announcedEntries = announced;
  for (uint8_t i = 0; i < 32; ++i) options.entries.push_back({static_cast<uint8_t>(3 + i), 2, 5});
  return options;
}

}  // namespace

SimControllerSpec simFeaturedController() {
  SimControllerSpec c = SimScenario::fullController();
  simReportCapabilities(c, {kFeaturedCapabilities, 0});
  simReportVitalProductData(c, {"ASM-0042", "FRU-17", "BAT-0007", "EC-03"});
  simReportPowerManagement(c, {kStayAwake | kPowerManaged, 22, 6});
  simReportHeatSensor(c, {41, 5, 60});
  simReportHostBus(c, {3, 16, 8});
  simReportCpldVersions(c, 0x40, 0x3F);
  simReportNestedMemberLimit(c, 24);
  simReportSeepromVersions(c, 5, 6, false);
  simReportRunSettings(c, distinctRunSettings());
  simReportExtendedLimits(c, distinctExtendedLimits());
  SimSuperCapacitor unit;
  unit.status = 5;
  unit.storageStatus = 3;
  unit.errorCode = 7;
  unit.fuelStatus = 1;
  unit.currentTemperature = 38;
  unit.temperatureThreshold = 55;
  unit.temperatureThresholdReported = true;
  unit.lifeTimeMaxTemperature = 61;
  unit.lifeTimeMinTemperature = 12;
  unit.voltage = 4800;
  unit.maxVoltage = 5000;
  unit.lifeTimeMaxVoltage = 5100;
  unit.currentDraw = -12;
  unit.maxCurrentDraw = 40;
  unit.health = 100;
  unit.lifeEstimation = true;
  unit.chargeLevel = 90;
  unit.lifeTimeEstimate = 0x10005;
  simReportSuperCapacitor(c, unit);

  std::vector<SimPhyValues> phys(4);
  for (uint8_t i = 0; i < 4; ++i) {
    phys[i].id = i;
    phys[i].address = kControllerSasAddress;
    phys[i].negotiatedRate = 0;
  }
  const uint64_t drivePorts[2] = {kDriveSasAddress, kDriveSecondPort};
  std::vector<std::array<uint8_t, 48>> drivePhys;
  for (uint8_t port = 0; port < 2; ++port) {
    SimPhyValues& linked = phys[kDrivePortPhys[port]];
    linked.attachedType = kSimAttachedEndDevice;
    linked.attachedTargetProtocols = 0x08;  // SSP target
    linked.attachedAddress = drivePorts[port];
    linked.attachedPhy = port;
    linked.negotiatedRate = 0x0A;
    drivePhys.push_back(simDiskSasPhy(port, drivePorts[port], kControllerSasAddress, kSimAttachedEndDevice));
    drivePhys.back()[kDiskPhyAttachedPhy] = kDrivePortPhys[port];
  }
  simReportControllerPhys(c, phys);
  simReportConnectorMap(c, {{0, 0x20, "CN0"}, {1, 0x20, "CN1"}},
                        {{0, 0, 0, 0, kDrivePortPhys[0], kDriveSasAddress},
                         {0, 0, 1, 0, kDrivePortPhys[1], kDriveSecondPort}});
  // Lane 0 of each connector builds arrays; the second connector's lane 0
  // is also free for HBA use.
  simReportConnectorLanes(c, {{0, 0x1, 0x0, 0x0, 0x0}, {1, 0x1, 0x1, 0x0, 0x0}});
  c.firmware.settings.copyback = 1;
  c.drives.resize(1);
  c.containers.slices.resize(1);  // the slices of the dropped drives go with them
  simReportDrivePhys(c.drives.at(0), drivePhys);
  return c;
}

SimControllerSpec simBlbuController(uint32_t raid6Entries) {
  SimControllerSpec c = SimScenario::fullController();
  simReportConnectorMap(c, {}, {});
  // Without PHYs of its own, its drives' PHYs are attached to nothing.
  simReportControllerPhys(c, {});
  for (SimDrive& drive : c.drives) {
    if (drive.model.sasPhys.empty()) continue;
    std::array<uint8_t, 48> unlinked = simDiskSasPhy(0, simDriveWwn(drive), 0, 0);
    unlinked[5] = 0;  // no negotiated rate
    simReportDrivePhys(drive, {unlinked});
  }
  simReportBlbu(c, {true, true, true, true});
  simReportRaid6Options(c, raid6Counts(raid6Entries));
  return c;
}

}  // namespace rezsim
STOR_NAMESPACE_END
