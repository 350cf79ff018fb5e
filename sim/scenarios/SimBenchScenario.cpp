#include "sim/scenarios/SimBenchScenario.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/enclosures_sas/SimSasTopology.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

// Firmware codes.
constexpr uint32_t kSasDeviceType = 3;
constexpr uint32_t kStripeType = 3, kRaid5Type = 4;

constexpr uint32_t kTargetsPerBus = 128;
constexpr uint32_t kMostDrives = 2 * kTargetsPerBus;
constexpr uint32_t kMaxLogicalDrives = 64;
constexpr uint64_t kSliceBlocks = 0x200000;
constexpr uint64_t kChunkAreaStart = 128;
constexpr uint32_t kMostChunks = 16;  // the most chunks of one logical drive (simBenchChunksOf)
// SAS addresses of controller n and its expander: these plus n << 12.
constexpr uint64_t kBenchControllerAddress = 0x500605B000E00000ull, kBenchExpanderAddress = 0x500605B000E00300ull;

// The controller's partition table has room beyond what the scenario fills:
// `entries` plus one more logical drive of the most chunks. Its partition
// limit, against which the host checks the table before each creation, is
// above that.
void partitionTableWithRoom(SimControllerSpec& c, uint32_t entries) {
  c.containers.tableSize = entries + kMostChunks;
  c.firmware.containerLimit = std::max(c.firmware.containerLimit, c.containers.tableSize + kMostChunks);
}

SimDrive benchDrive(uint32_t index, uint32_t controller) {
  SimDrive d;
  d.bus = index / kTargetsPerBus;
  d.target = index % kTargetsPerBus;
  d.slice = index;
  d.capacity = static_cast<uint32_t>(kChunkAreaStart + kSliceBlocks + kMetadataAtEnd);
  d.identity.busType = kSerialScsiBusType;
  d.identity.firmwareDeviceType = kSasDeviceType;
  d.identity.speed = 600;
  d.identity.slot = static_cast<uint8_t>(index);
  d.identity.wwn = 0x5000C50000000000ull | uint64_t{controller} << 16 | index;
  d.model.enabled = true;
  d.model.serial = "BENCH" + std::to_string(controller) + "-" + std::to_string(index);
  return d;
}

// Lifts the extended limits so that every logical drive is a top-level one.
void extendedLimits(SimFirmware& fw) {
  std::vector<uint8_t>& limits = fw.containerCountBlock;
  limits.assign(46, 0);
  const std::pair<size_t, uint16_t> kLimits[] = {
      {0, 1},                                           // limits version
      {2, 256},  {4, 64},  {6, 64},  {8, 64},  {10, 64},  // RAID-capable drives, RAID 0, 1, 1E, 10
      {12, 64},  {14, 64}, {16, 64}, {18, 64},            // RAID 5, 50, 6, 60
      {24, 256}, {26, 8},  {28, 8},                       // drives, connector drives (RAID, HBA)
      {30, kMaxLogicalDrives - 1}, {32, 2}, {36, 8}, {38, 8},  // logical drives, expanders, spares
      {40, 8},   {42, 8},  {44, 16}};                     // dedicated, pooled spares, arrays per drive
  for (const auto& limit : kLimits) setRecordU16(limits.data(), limit.first, limit.second);
}

SimControllerSpec benchController(uint32_t index, const SimBenchShape& shape) {
  SimControllerSpec c = SimScenario::fullController();
  c.identity.serial[0] = 0x00B0E000u + index;
  c.identity.serial[1] = 0x0000B2u;
  // Each controller has serial-number words of its own.
  c.identity.mfgSerial[1] += index;
  c.identity.mfgSerial[2] = 0x42300000u + index;
  c.firmware.buses = 2;
  c.firmware.busTypes = {kSerialScsiBusType, kSerialScsiBusType};
  c.firmware.highestTarget = kTargetsPerBus - 1;
  extendedLimits(c.firmware);

  c.drives.clear();
  SimContainerSetup& s = c.containers;
  s.slices.clear();
  for (uint32_t i = 0; i < shape.drives; ++i) {
    c.drives.push_back(benchDrive(i, index));
    s.slices.push_back(simWholeDriveSlice(c.drives.back()));
  }

  // Many drives: behind an expander of their own.
  const uint64_t own = uint64_t{index} << 12;
  simWireSasDrives(c, kBenchControllerAddress + own, kBenchExpanderAddress + own);

  // Chunks go to the drives in turn; each drive's next chunk lies after its
  // last one.
  s.table.assign(1, SimPartition{});
  s.containers.clear();
  std::vector<uint64_t> used(shape.drives, 0);
  uint32_t drive = 0;
  for (uint32_t n = 0; n < shape.logicalDrives; ++n) {
    const uint16_t chunks = static_cast<uint16_t>(std::min(simBenchChunksOf(n), shape.drives));
    const uint32_t type = n % 2 == 0 ? kRaid5Type : kStripeType;
    SimContainer container;
    container.number = n;
    container.uid = 0x1000u + (index << 8) + n;  // unique across the controllers
    container.type = type;
    container.name = "ld" + std::to_string(n);
    container.stripeBlocks = 128;
    // A RAID 5 keeps one chunk's worth of parity.
    container.blocks = (type == kRaid5Type ? chunks - 1u : chunks) * shape.chunkBlocks;
    for (uint16_t m = 0; m < chunks; ++m) {
      SimPartition p;
      p.at(drive, kChunkAreaStart + used[drive] * shape.chunkBlocks, shape.chunkBlocks)
          .owner(c.identity.serial[0], c.identity.serial[1])
          .age(1)
          .flags(1);
      p.created(126, SimPartition::packedDateTime(3, 16, 14, 7, 9), 1, 2);
      p.primary(type, static_cast<uint16_t>(n), chunks, m);
      s.table.push_back(p);
      ++used[drive];
      drive = (drive + 1) % shape.drives;
    }
    s.containers.push_back(container);
  }
  partitionTableWithRoom(c, static_cast<uint32_t>(s.table.size()));
  return c;
}

}  // namespace

SimScenario simBenchMachine(const SimBenchShape& shape) {
  if (shape.drives == 0 || shape.drives > kMostDrives || shape.logicalDrives > kMaxLogicalDrives ||
      shape.chunkBlocks == 0 || shape.chunkBlocks > kSliceBlocks / kMaxLogicalDrives) {
    throw std::invalid_argument(
        "bench machine: up to 256 drives, 64 logical drives and chunks of 1/64 of a drive per controller");
  }
  SimScenario scenario;
  for (uint32_t i = 0; i < shape.controllers; ++i) scenario.controllers.push_back(benchController(i, shape));
  return scenario;
}

SimScenario simBenchPlaybackSource(uint32_t drives, uint32_t logicalDrives, uint64_t chunkBlocks) {
  constexpr uint32_t kChannelModeOptions = (1u << 13) | (1u << 14);
  SimBenchShape shape;
  shape.controllers = 1;
  shape.drives = drives;
  shape.logicalDrives = logicalDrives;
  shape.chunkBlocks = chunkBlocks;
  SimScenario scenario = simBenchMachine(shape);
  for (SimControllerSpec& c : scenario.controllers) c.identity.adapterOptions &= ~kChannelModeOptions;
  return scenario;
}

SimScenario simBenchPlaybackTarget(const SimScenario& source, uint32_t drives, uint64_t chunkBlocks) {
  SimScenario target = simBenchPlaybackSource(drives, 0, chunkBlocks);
  partitionTableWithRoom(target.controllers.at(0), source.controllers.at(0).containers.tableSize);
  return target;
}

}  // namespace rezsim
STOR_NAMESPACE_END
