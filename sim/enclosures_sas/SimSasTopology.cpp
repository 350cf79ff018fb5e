/*
 * Builds SAS topology data in a controller spec, from PHY entities to a connector map and an
 * expander. Each controller PHY is encoded by simControllerPhy. simWireSasDrives starts from
 * unlinked PHYs and overwrites those that get a link, so the port count, adapter options and
 * drives must be in the spec before it runs. simAddSasTopology sets its own port count and fixed
 * links. Both clear the PHY list first, so whichever runs last decides the controller's PHYs.
 */
#include "sim/enclosures_sas/SimSasTopology.h"

#include <errno.h>
#include <string.h>

#include <algorithm>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/drives/SimDriveIdentity.h"
#include "sim/enclosures_sas/SimSesSlots.h"
#include "sim/machine/SimBigEndian.h"
#include "sim/machine/SimFirmwareCodes.h"
#include "sim/scenarios/SimScenario.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kConnectorMapFeature = 1u << 8;
constexpr uint32_t kSupplementSasPorts = 56;
constexpr uint32_t kPhyCount = 8;
constexpr uint32_t kSilentPhy = 3;
constexpr uint64_t kControllerAddress = 0x500605B000001230ULL;
constexpr uint64_t kExpanderAddress = 0x500605B0000ABC00ULL;

}  // namespace

SimPhy simControllerPhy(const SimPhyValues& v) {
  SimPhy phy;
  uint8_t* e = phy.entity.data();
  e[2] = v.initiatorProtocols;
  e[3] = v.targetProtocols;
  simPutBigEndian64(e + 12, v.address);
  e[20] = v.id;
  e[29] = v.negotiatedRate;
  e[30] = v.hwMinRate;
  e[31] = v.hwMaxRate;
  e[32] = v.changeCount;
  e[36] = static_cast<uint8_t>(v.attachedType << 4);  // the firmware sends device types in the upper nibble
  e[38] = v.attachedInitiatorProtocols;
  e[39] = v.attachedTargetProtocols;
  simPutBigEndian64(e + 48, v.attachedAddress);
  e[56] = v.attachedPhy;
  for (size_t i = 0; i < 4; ++i) phy.counters[i] = v.counters[i];
  return phy;
}

void simUnlinkedControllerPhys(SimControllerSpec& spec, uint64_t address) {
  SimSas& sas = spec.firmware.sas;
  sas.phys.clear();
  for (uint32_t i = 0; i < spec.identity.ports; ++i) {
    SimPhyValues v;
    v.id = static_cast<uint8_t>(i);
    v.address = address;
    // The default rate in SimPhyValues is 6 Gbit/s, so it must be zeroed here or an unlinked PHY
    // would report a running link.
    v.negotiatedRate = 0;
    sas.phys.push_back(simControllerPhy(v));
  }
}

void simWireSasDrives(SimControllerSpec& spec, uint64_t controllerAddress, uint64_t expanderAddress) {
  constexpr uint8_t kRate6G = 0x0A, kSspTarget = 0x08;
  constexpr size_t kExpanderLinks = 4;
  simUnlinkedControllerPhys(spec, controllerAddress);
  std::vector<SimPhy>& phys = spec.firmware.sas.phys;
  // Rebuilds the whole entry of PHY i, replacing the unlinked one. The index is not tested here,
  // so callers keep it below phys.size().
  auto link = [&](size_t i, uint8_t type, uint64_t peer, uint8_t peerTargets) {
    SimPhyValues v;
    v.id = static_cast<uint8_t>(i);
    v.address = controllerAddress;
    v.attachedType = type;
    v.attachedTargetProtocols = peerTargets;
    v.attachedAddress = peer;
    v.negotiatedRate = kRate6G;
    phys[i] = simControllerPhy(v);
  };
  if (expanderAddress != 0) {
    for (size_t i = 0; i < kExpanderLinks && i < phys.size(); ++i) link(i, kSimAttachedExpander, expanderAddress, 0);
  }
  // Adapter option bit 14: the second bus runs as a plain SCSI channel, its
  // drives on no PHY of the controller.
  const bool secondBusPlainScsi = (spec.identity.adapterOptions & (1u << 14)) != 0;
  size_t next = 0;
  for (SimDrive& d : spec.drives) {
    // Skipped drives do not advance next, so PHYs are filled without gaps: with a processor listed
    // first and two disks after it, the disks land on PHYs 0 and 1.
    if (d.capacity == 0) continue;  // an enclosure processor
    if (secondBusPlainScsi && d.bus == 1) continue;
    const uint64_t address = simDriveWwn(d);
    if (expanderAddress != 0) {
      d.model.sasPhys = {simDiskSasPhy(0, address, expanderAddress)};
      continue;
    }
    // Only direct wiring runs out of PHYs. Drives past the last port keep the sasPhys they had.
    if (next >= phys.size()) break;
    d.model.sasPhys = {simDiskSasPhy(0, address, controllerAddress, kSimAttachedEndDevice)};
    link(next++, kSimAttachedEndDevice, address, kSspTarget);
  }
}

std::vector<uint8_t> simConnectorMap(const std::vector<SimConnectorEntry>& connectors,
                                     const std::vector<SimConnectorDevice>& devices) {
  // The firmware's reply is as long as its counts say, with 12 trailing bytes.
  std::vector<uint8_t> map(devices.size() * 16 + connectors.size() * 12 + 20, 0);
  setRecordU32(map.data(), 0, 1);
  map[4] = static_cast<uint8_t>(devices.size());
  map[5] = static_cast<uint8_t>(connectors.size());
  size_t at = 8;
  for (const SimConnectorEntry& c : connectors) {
    map[at] = c.index;
    map[at + 1] = c.type;
    // A name of eight characters fills the field with no NUL; a shorter one is padded by the zeros
    // already in the map.
    memcpy(map.data() + at + 4, c.name.data(), std::min<size_t>(c.name.size(), 8));
    at += 12;
  }
  for (const SimConnectorDevice& d : devices) {
    // The mask keeps a large device number out of the channel's byte. Channel 1, device 9 becomes
    // 0x01000009.
    setRecordU32(map.data(), at, (static_cast<uint32_t>(d.channel) << 24) | (d.device & 0x00FFFFFFu));
    map[at + 4] = d.connector;
    map[at + 5] = d.lane;
    map[at + 6] = d.phy;
    simPutBigEndian64(map.data() + at + 8, d.address);
    at += 16;
  }
  return map;
}

void simAddSasTopology(SimControllerSpec& spec, uint32_t expanderTarget) {
  spec.identity.ports = kPhyCount;
  spec.identity.supplementFeatures |= kConnectorMapFeature;
  spec.firmware.supplementWords[kSupplementSasPorts] = kPhyCount;
  // Sizes the list from the bus count, which must therefore be set before this call.
  spec.firmware.busTypes.assign(spec.firmware.buses, kSerialScsiBusType);
  SimSas& sas = spec.firmware.sas;
  sas.phys.clear();
  for (uint32_t i = 0; i < kPhyCount; ++i) {
    SimPhyValues v;
    v.id = static_cast<uint8_t>(i);
    v.address = kControllerAddress + i;
    v.changeCount = static_cast<uint8_t>(i);
    v.counters[0] = i;
    v.counters[3] = 100 + i;
    // PHYs 0-3 reach the drives directly, 4-7 the expander.
    v.attachedType = i < 4 ? 1 : 2;
    v.attachedTargetProtocols = i < 4 ? 0x08 : 0x02;
    v.attachedAddress = i < 4 ? 0x5000C50000000100ULL + i : kExpanderAddress;
    v.attachedPhy = static_cast<uint8_t>(i < 4 ? 0 : i - 4);
    sas.phys.push_back(simControllerPhy(v));
  }
  // The silent PHY stays in the list, so the others keep their indexes; only its read fails.
  sas.phys[kSilentPhy].readErrno = ETIMEDOUT;

  spec.firmware.connectorMap = simConnectorMap(
      {{0, 0x20, "CN0"}, {1, 0x20, "CN1     "}},
      {{0, 0, 0, 0, 0, 0x5000C50000000100ULL},
       {0, 1, 0, 1, 1, 0x5000C50000000101ULL},
       {0, 2, 0, 2, 2, 0x5000C50000000102ULL},
       {0, 3, 0, 3, 3, 0x5000C50000000103ULL},
       {1, 0, 1, 0, 4, kExpanderAddress},
       {1, 9, 7, 1, 5, 0x5000C50000000199ULL}});

  SimExpander expander;
  expander.id = expanderTarget;
  simPutBigEndian64(expander.sasAddress.data(), kExpanderAddress);
  sas.expanders = {expander};
  // The same address bytes are also filed under the target, so both places agree. Expanders set
  // earlier are replaced, while addresses of other targets stay.
  sas.addresses[expanderTarget] = std::vector<uint8_t>(expander.sasAddress.begin(), expander.sasAddress.end());
}

}  // namespace rezsim
STOR_NAMESPACE_END
