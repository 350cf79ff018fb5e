#pragma once
// Drives in the array device slots of an SES-2 enclosure, as the enclosure
// processor and the drives themselves report them: the processor's
// diagnostic pages (supported pages, configuration, status and additional
// element status, which names the SAS address of the drive in each slot),
// each drive's SAS phy mode page naming the same address, and the
// enclosure-management service's slot table.

#include <stdint.h>

#include <array>
#include <map>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimControllerSpec;
struct SimDrive;

// What the simulated SES-2 enclosure calls itself.
constexpr uint64_t kSimSesLogicalId = 0x500605B000C7437Eull;
constexpr uint64_t kSimSesExpanderAddress = 0x500605B000C74300ull;

// The SES-2 pages of one subenclosure with an array device slot per entry of
// `slotAddresses` (the SAS address of the drive in the slot; 0: the slot is
// empty), each bay numbered by its position, then the enclosure element.
std::map<uint8_t, std::vector<uint8_t>> simSesSlotPages(uint64_t logicalId, uint64_t expanderAddress,
                                                        const std::vector<uint64_t>& slotAddresses);

// A descriptor of the SAS phy control and discover mode page of an end
// device attached to an expander (or, with attachedType 1, straight to a
// controller's PHY) at 6 Gbit/s: its phy identifier, its own and the
// attached SAS address.
constexpr uint8_t kSimAttachedEndDevice = 1, kSimAttachedExpander = 2;
std::array<uint8_t, 48> simDiskSasPhy(uint8_t phy, uint64_t address, uint64_t attached,
                                      uint8_t attachedType = kSimAttachedExpander);

// An enclosure processor as a device on its bus (peripheral 13 SES, 3
// SAF-TE): no slice of its own.
SimDrive simEnclosureProcessor(uint32_t bus, uint32_t target, uint8_t peripheral);

// Puts the controller's drives on `bus` into the slots of one SES-2
// enclosure whose processor sits at `processorTarget` on that bus: slot s
// holds the drive with target slotTargets[s] (kEmptySlot: none). Each drive
// placed becomes a SAS drive behind the enclosure's expander that reports its
// slot and answers its phy mode page.
void simPlaceDrivesInSesSlots(SimControllerSpec& controller, uint32_t bus, uint32_t processorTarget,
                              const std::vector<uint32_t>& slotTargets);

}  // namespace rezsim
STOR_NAMESPACE_END
