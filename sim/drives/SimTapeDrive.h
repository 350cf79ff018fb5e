#pragma once
// A tape drive behind a controller: a sequential-access device (INQUIRY
// peripheral type 1) with removable media, which the firmware lists beside
// the disks but lays no slice over, so it holds no capacity of its own.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/scenarios/SimScenario.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

constexpr uint8_t kSimTapePeripheral = 1;

SimDrive simTapeDrive(uint32_t bus, uint32_t target);

}  // namespace rezsim
STOR_NAMESPACE_END
