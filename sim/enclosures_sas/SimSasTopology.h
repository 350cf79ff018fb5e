#pragma once
// A controller's SAS topology as its firmware reports it: PHY entities
// (FIB 612) and the connector map (FIB 708), built from plain values, and a
// ready-made topology of eight PHYs (one that never answers), two connectors
// with five device entries plus one entry on a connector the map does not
// list, and one expander.

#include <stdint.h>

#include <string>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/enclosures_sas/SimSas.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimControllerSpec;

// One controller PHY. Addresses are written most significant byte first.
struct SimPhyValues {
  uint8_t id = 0;
  uint64_t address = 0;
  uint8_t initiatorProtocols = 0x0E;  // SSP, STP, SMP initiator
  uint8_t targetProtocols = 0;
  uint8_t negotiatedRate = 0x0A;  // 6 Gbit/s
  uint8_t hwMinRate = 0x08;
  uint8_t hwMaxRate = 0x0A;
  uint8_t changeCount = 0;
  uint8_t attachedType = 0;  // 0 none, 1 end device, 2 edge expander
  uint8_t attachedInitiatorProtocols = 0;
  uint8_t attachedTargetProtocols = 0;
  uint64_t attachedAddress = 0;
  uint8_t attachedPhy = 0;
  uint32_t counters[4] = {0, 0, 0, 0};
};
SimPhy simControllerPhy(const SimPhyValues& values);
// One PHY per port of the controller (its identity's port count), all with
// the controller's SAS address, able to run at 1.5 to 6 Gbit/s, none linked.
void simUnlinkedControllerPhys(SimControllerSpec& spec, uint64_t address);
// The controller's PHYs as above, and its drives (all but enclosure
// processors) wired to them as the firmware then reports both ends: with
// `expanderAddress` 0, drive i straight on PHY i; otherwise every drive
// behind that expander, to which the first four PHYs are linked. A drive's
// SAS address is its world-wide name (simDriveWwn). Drives on a bus that
// runs as a plain SCSI channel stay unwired.
void simWireSasDrives(SimControllerSpec& spec, uint64_t controllerAddress, uint64_t expanderAddress);

struct SimConnectorEntry {
  uint8_t index = 0;
  uint8_t type = 0;
  std::string name;  // up to 8 characters, NUL padded
};
struct SimConnectorDevice {
  uint8_t channel = 0;
  uint32_t device = 0;  // 24 bits
  uint8_t connector = 0;
  uint8_t lane = 0;
  uint8_t phy = 0;
  uint64_t address = 0;
};
// The FIB 708 reply data: status word 1, the device and connector counts,
// the connector entries, then the device entries.
std::vector<uint8_t> simConnectorMap(const std::vector<SimConnectorEntry>& connectors,
                                     const std::vector<SimConnectorDevice>& devices);

// The topology above on a controller whose buses are all SAS: eight SAS PHYs (PHY 3's requests time
// out in the driver), the connector map and its announcement, one expander
// behind the enclosure target expanderTarget, with its SAS address.
void simAddSasTopology(SimControllerSpec& spec, uint32_t expanderTarget);

}  // namespace rezsim
STOR_NAMESPACE_END
