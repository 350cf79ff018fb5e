#pragma once
// Controllers that report every value the provider's controller instance
// shows, built from the full controller kind with the reports of
// SimControllerReports.h.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/scenarios/SimScenario.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

// The full kind with its capability bits, FRU part number, power management,
// heat sensor, host bus, CPLD and SEEPROM versions, run-time settings and
// extended limits that each differ from the others, a nested-level member
// limit of 24, copy-back on, a supercapacitor, four PHYs, a connector map of
// two connectors with their lanes, and one drive: a SAS drive whose two PHYs
// are linked to the controller's PHYs 0 and 2, lane 0 of each connector.
SimControllerSpec simFeaturedController();

// The full kind with a charging BLBU, no connector map and no PHYs (its
// drives' PHYs attached to nothing), whose RAID-6 options announce
// `raid6Entries` drive counts (the tables hold 32).
SimControllerSpec simBlbuController(uint32_t raid6Entries);

}  // namespace rezsim
STOR_NAMESPACE_END
