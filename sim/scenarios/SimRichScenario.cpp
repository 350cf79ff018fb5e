// The rich controller: the full controller kind with every kind of object a
// whole-tree read meets, laid out once for both forms of the firmware.

#include "sim/scenarios/SimRichScenario.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimBigEndian.h"
#include "sim/machine/SimFirmwareCodes.h"
#include "sim/enclosures_sas/SimSesSlots.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

using L = SimRichLayout;

// Firmware codes.
constexpr uint32_t kSerialAtaBus = 11;
constexpr uint32_t kSataDevice = 1;
constexpr uint32_t kMorph = 7;
// Second supported-options word: the cached device configuration and the
// slice lookups made in it.
constexpr uint32_t kCachedConfiguration = 1u << 3 | 1u << 4;
constexpr uint32_t kSmpPassThrough = 1u << 19;  // the controller passes SMP requests to expanders
constexpr uint32_t kSecondOptionsWord = 144;   // its place in the supplement
constexpr uint32_t kSecondChannelMode = 1u << 14;  // adapter options: the second bus in SCSI mode
// Logical-device record: the SSD-cache RAID code, the morph task and the
// handles of the migration's source and destination.
constexpr size_t kLogDevRaidCode = 48, kLogDevTask = 120, kLogDevMorphSource = 224, kLogDevMorphDestination = 228;
constexpr uint32_t kSsdCacheRaidCode = 15, kMorphTask = 3;
// Cached physical-device record: flag byte 68 (bit 4 medium ready, bit 6
// controller MBR, bit 7 solid state) and the power state words.
constexpr size_t kCachedFlags = 68, kCachedPowerState = 368, kCachedPowerStates = 372;
constexpr uint32_t kMediumReady = 0x10, kControllerMbr = 0x40, kSolidState = 0x80;
constexpr uint32_t kStandby = 2, kPowerStatesSupported = 3;
// Controller PHYs: SSP and SMP initiator; link rates 1.5 and 6 Gbit/s; the
// ones linked to the expander.
constexpr uint8_t kSspSmpInitiator = 0x0A, kRate1G5 = 8, kRate6G = 10;
constexpr uint32_t kExpanderLinks = 4;
// Enclosure slot entry: bus << 24 | lun << 16 | target; an empty slot.

constexpr uint64_t kMemberBlocks = 0x10000;

uint64_t area(uint32_t n) { return kDataStart + n * kMemberBlocks; }

SimDrive diskDrive(uint32_t index, const SimRichAddresses& at) {
  SimDrive d;
  d.bus = L::busOf(index);
  d.target = L::targetOf(index);
  d.slice = index;
  d.identity.busType = kSerialScsiBusType;
  d.identity.firmwareDeviceType = kSasDevice;
  d.identity.speed = 600;
  d.identity.slot = static_cast<uint8_t>(index);
  d.identity.wwn = at.wwnOf(index);
  d.model.enabled = true;
  d.model.serial = "RICH000" + std::to_string(index);
  d.model.sasPhys = {simDiskSasPhy(0, at.wwnOf(index), at.expander())};
  return d;
}

SimDrive ssd(uint32_t index, const SimRichAddresses& at) {
  SimDrive d = diskDrive(index, at);
  d.model.vendor = "SIMSSD";
  d.model.product = "SIM-SSD-400";
  d.identity.speed = 1200;
  d.identity.recordWords[kCachedFlags] = kMediumReady | kControllerMbr | kSolidState;
  return d;
}

SimDrive sleepingSataDrive(uint32_t index, const SimRichAddresses& at) {
  SimDrive d = diskDrive(index, at);
  d.identity.busType = kSerialAtaBus;
  d.identity.firmwareDeviceType = kSataDevice;
  d.identity.speed = 300;
  d.model.sata = true;
  d.model.product = "SIM-SATA-2";
  d.identity.recordWords[kCachedPowerState] = kStandby;
  d.identity.recordWords[kCachedPowerStates] = kPowerStatesSupported;
  return d;
}

uint32_t slotEntry(uint32_t drive) { return L::busOf(drive) << 24 | L::targetOf(drive); }

SimContainer container(uint32_t number, uint32_t type) {
  SimContainer c;
  c.number = number;
  c.uid = L::uidOf(number);
  c.type = type;
  return c;
}

class RichBuilder {
 public:
  RichBuilder(SimControllerSpec& c, const SimRichAddresses& at) : c_(c), s_(c.containers), at_(at) {}

  void drives() {
    c_.drives.clear();
    for (uint32_t i = 0; i < 3; ++i) c_.drives.push_back(diskDrive(i, at_));
    c_.drives.push_back(ssd(3, at_));
    c_.drives.push_back(ssd(4, at_));
    c_.drives.push_back(sleepingSataDrive(L::kSleepingDrive, at_));
    c_.drives.push_back(simEnclosureProcessor(L::kSesBus, L::kSesTarget, 13));
    c_.drives.push_back(simEnclosureProcessor(L::kSafteBus, L::kSafteTarget, 3));
    s_.slices.clear();
    // The vanished spare's slice is still in the firmware's tables. Every
    // drive has the same capacity; its slice is what the controller's
    // metadata at either end leaves.
    for (uint32_t i = 0; i <= L::kVanishedSlice; ++i) {
      SimDrive model = c_.drives.front();
      model.slice = i;
      s_.slices.push_back(simWholeDriveSlice(model));
    }
    s_.slices.back().vanished = true;
    s_.slices.back().lastBus = L::kVanishedBus;
    s_.slices.back().lastTarget = L::kVanishedTarget;
  }

  void containers() {
    s_.table.assign(1, SimPartition{});
    s_.tableSize = 64;
    s_.containers.clear();
    SimContainer raid5 = container(L::kRaid5, kRaid5);
    raid5.name = "data";
    raid5.stripeBlocks = 128;
    raid5.blocks = 2 * kMemberBlocks;
    for (uint16_t m = 0; m < 3; ++m) add(partition(m, area(0)).primary(kRaid5, L::kRaid5, 3, m));
    s_.containers.push_back(raid5);

    SimContainer raid1 = container(L::kRaid1, kMirror);
    raid1.name = "mirror";
    raid1.blocks = kMemberBlocks;  // a mirror holds one member's data
    for (uint16_t m = 0; m < 2; ++m) add(partition(1 + m, area(1)).primary(kMirror, L::kRaid1, 2, m).mirrorInUse());
    s_.containers.push_back(raid1);

    migration();

    SimContainer cache = container(L::kSsdCache, kVolume);
    cache.name = "ssdcache";
    cache.logDevWords[kLogDevRaidCode] = kSsdCacheRaidCode;
    for (uint16_t m = 0; m < 2; ++m) add(partition(3 + m, area(0)).primary(kVolume, L::kSsdCache, 2, m));
    s_.containers.push_back(cache);
  }

  void spares() {
    c_.failover.global = {L::kVanishedSlice};
    c_.failover.dedicated[L::uidOf(L::kRaid5)] = {L::kSleepingDrive};
  }

  void enclosures() {
    SimEnclosure ses;
    ses.bus = L::kSesBus;
    ses.target = L::kSesTarget;
    ses.deviceBus = L::kSesBus;
    ses.slots = {slotEntry(0), slotEntry(1), slotEntry(2), kEmptySlot};
    // Four array device slots, the first three holding drives 0-2.
    ses.pages =
        simSesSlotPages(at_.enclosureLogicalId(), at_.expander(), {at_.wwnOf(0), at_.wwnOf(1), at_.wwnOf(2), 0});
    SimEnclosure safte;
    safte.ses2 = false;
    safte.bus = L::kSafteBus;
    safte.target = L::kSafteTarget;
    safte.deviceBus = L::kSafteBus;
    safte.slots = {slotEntry(3), slotEntry(4), slotEntry(5)};
    c_.firmware.enclosures.list = {ses, safte};
  }

  // The SES processor's expander answers SMP requests at the processor's
  // target.
  void expander() {
    SimSas& sas = c_.firmware.sas;
    SimExpander e;
    e.id = L::kSesTarget;
    simPutBigEndian64(e.sasAddress.data(), at_.expander());
    e.vendor = "SIMEXP";
    e.product = "EXPANDER-24";
    e.revision = "0102";
    sas.expanders = {e};
    sas.addresses[L::kSesTarget] = std::vector<uint8_t>(e.sasAddress.begin(), e.sasAddress.end());
  }

  // One PHY entity per controller port, all with the controller's SAS
  // address; the first four are linked at 6 Gbit/s to the expander's PHYs
  // 0-3, the others have nothing attached.
  void phys() {
    SimSas& sas = c_.firmware.sas;
    sas.phys.assign(L::kPhys, SimPhy{});
    for (uint32_t i = 0; i < L::kPhys; ++i) {
      SimPhy& phy = sas.phys[i];
      const bool linked = i < kExpanderLinks;
      phy.entity[0] = 0x10;  // end device, in the upper nibble
      phy.entity[2] = kSspSmpInitiator;
      simPutBigEndian64(phy.entity.data() + 12, at_.controller());
      phy.entity[20] = static_cast<uint8_t>(i);
      phy.entity[29] = linked ? kRate6G : 0;
      phy.entity[30] = kRate1G5;
      phy.entity[31] = kRate6G;
      phy.entity[36] = linked ? 0x20 : 0x00;  // an expander attached
      if (linked) {
        simPutBigEndian64(phy.entity.data() + 48, at_.expander());
        phy.entity[56] = static_cast<uint8_t>(i);
      }
      phy.counters = {i, 0, 0, i == 0 ? 1u : 0u};
    }
  }

  // Two connectors and five device entries, the last on a connector the
  // map does not list.
  void connectorMap() {
    constexpr size_t kHeader = 8, kConnector = 12, kDevice = 16;
    std::vector<uint8_t>& map = c_.firmware.connectorMap;
    // The controller sends 12 bytes more than the entries take.
    map.assign(kHeader + kConnector * L::kConnectors + kDevice * L::kConnectorDevices + 12, 0);
    setRecordU32(map.data(), 0, 1);
    map[4] = L::kConnectorDevices;
    map[5] = L::kConnectors;
    for (uint32_t k = 0; k < L::kConnectors; ++k) {
      uint8_t* entry = map.data() + kHeader + kConnector * k;
      entry[0] = static_cast<uint8_t>(k);
      entry[1] = 1;  // internal
      const std::string name = "CN" + std::to_string(k) + "     ";
      for (size_t b = 0; b < 8; ++b) entry[4 + b] = static_cast<uint8_t>(name[b]);
    }
    for (uint32_t i = 0; i < L::kConnectorDevices; ++i) {
      uint8_t* entry = map.data() + kHeader + kConnector * L::kConnectors + kDevice * i;
      const uint32_t drive = i;
      setRecordU32(entry, 0, L::busOf(drive) << 24 | L::targetOf(drive));
      entry[4] = static_cast<uint8_t>(i + 1 == L::kConnectorDevices ? L::kOrphanConnector : L::busOf(drive));
      entry[5] = static_cast<uint8_t>(L::targetOf(drive));
      entry[6] = static_cast<uint8_t>(i);
      simPutBigEndian64(entry + 8, at_.wwnOf(drive));
    }
  }

  void preservedCache() {
    SimSettings& s = c_.firmware.settings;
    s.preservedVersion = L::kPreservedVersion;
    s.preservedExtra = L::kPreservedTotal;
    s.preservedEntries.clear();
    const uint32_t entries[][3] = {{L::kRaid5, 30, 600}, {L::kRaid1, 20, 400}};
    for (const auto& e : entries) {
      std::array<uint8_t, 16> entry{};
      setRecordU16(entry.data(), 0, static_cast<uint16_t>(e[0]));
      setRecordU16(entry.data(), 2, static_cast<uint16_t>(e[1]));
      setRecordU32(entry.data(), 4, e[2]);
      setRecordU64(entry.data(), 8, uint64_t{e[2]} * 2048);
      s.preservedEntries.push_back(entry);
    }
  }

 private:
  // The level migration: container 2 moves from a mirror (source 7) to a
  // stripe (destination 6), both on slices 0 and 2. The controller names
  // the pair in the migrating container's related words and in the
  // partitions of both halves. Until it ends, the migrating container holds
  // the mirror's data: one member's size.
  void migration() {
    SimContainer migrating = container(L::kMigration, kMorph);
    migrating.name = "moving";
    migrating.blocks = kMemberBlocks;
    migrating.related = {L::kMigrationSource, L::kMigrationDestination, 0, 0, 0};
    migrating.logDevWords[kLogDevTask] = kMorphTask;
    migrating.logDevWords[kLogDevMorphSource] = L::uidOf(L::kMigrationSource);
    migrating.logDevWords[kLogDevMorphDestination] = L::uidOf(L::kMigrationDestination);
    const uint16_t slices[2] = {0, 2};
    for (uint16_t m = 0; m < 2; ++m) {
      // The migrating container's members are the source's partitions.
      migrating.slots.push_back(static_cast<uint32_t>(s_.table.size()));
      add(halfOfMigration(partition(slices[m], area(2)).primary(kMirror, L::kMigrationSource, 2, m).mirrorInUse()));
    }
    s_.containers.push_back(migrating);
    for (uint16_t m = 0; m < 2; ++m) {
      add(halfOfMigration(partition(slices[m], area(3)).primary(kStripe, L::kMigrationDestination, 2, m)));
    }
    SimContainer destination = container(L::kMigrationDestination, kStripe);
    destination.stripeBlocks = 128;
    s_.containers.push_back(destination);
    SimContainer source = container(L::kMigrationSource, kMirror);
    source.blocks = kMemberBlocks;
    s_.containers.push_back(source);
  }

  SimPartition partition(uint32_t slice, uint64_t start) const {
    SimPartition p;
    p.at(slice, start, kMemberBlocks).owner(c_.identity.serial[0], c_.identity.serial[1]).age(1).flags(1);
    p.created(126, SimPartition::packedDateTime(3, 16, 14, 7, 9), 1, 2);
    return p;
  }
  // Morph bytes: the migrating container, the source and the destination.
  static SimPartition halfOfMigration(SimPartition p) {
    return p.u8(79, L::kMigration).u8(90, L::kMigrationSource).u8(91, L::kMigrationDestination);
  }
  void add(const SimPartition& p) { s_.table.push_back(p); }

  SimControllerSpec& c_;
  SimContainerSetup& s_;
  const SimRichAddresses at_;
};

}  // namespace

SimScenario simRichScenario(SimRichProfile profile, uint32_t unit) {
  SimScenario scenario;
  scenario.controllers.push_back(SimScenario::fullController());
  SimControllerSpec& c = scenario.controllers.back();
  c.identity.ports = L::kPhys;
  // Both buses run in RAID mode (the full kind runs its second bus as a
  // plain SCSI channel).
  c.identity.adapterOptions &= ~kSecondChannelMode;
  // It stripes RAID 5 legs into RAID 50.
  c.identity.adapterOptions |= kSimAdapterOptionRaid50;
  c.firmware.buses = 2;
  c.firmware.busTypes = {kSerialScsiBusType, kSerialScsiBusType};
  uint32_t& options = c.firmware.supplementWords[kSecondOptionsWord];
  options = profile == SimRichProfile::Cached ? options | kCachedConfiguration : options & ~kCachedConfiguration;
  options |= kSmpPassThrough;

  // The extended limits: top-level logical drives numbered up to the limit,
  // so the migration's halves are hidden containers above them.
  std::vector<uint8_t>& limits = c.firmware.containerCountBlock;
  limits.assign(46, 0);
  const std::pair<size_t, uint16_t> kLimits[] = {
      {0, 1},                                                // limits version
      {2, 256},  {4, 4},   {6, 4},   {8, 4},   {10, 4},      // RAID-capable drives, RAID 0, 1, 1E, 10
      {12, 4},   {14, 4},  {16, 4},  {18, 4},                // RAID 5, 50, 6, 60
      {24, 256}, {26, 8},  {28, 8},                          // drives, connector drives (RAID, HBA)
      {30, L::kTopLevelLimit}, {32, 2}, {36, 8}, {38, 8},    // logical drives, expanders, spares, global spares
      {40, 8},   {42, 8},  {44, 4}};                         // dedicated, pooled spares, arrays per drive
  for (const auto& limit : kLimits) setRecordU16(limits.data(), limit.first, limit.second);

  RichBuilder build(c, SimRichAddresses{unit});
  build.drives();
  build.containers();
  build.spares();
  build.enclosures();
  build.expander();
  build.phys();
  build.connectorMap();
  build.preservedCache();
  return scenario;
}

}  // namespace rezsim
STOR_NAMESPACE_END
