#pragma once
// The controller's flash and NVRAM as the simulator keeps them: the PCI ids
// it reports, one flash area per kind of image (the main firmware areas,
// prepared with 0x1205A or 0x12 and read back with 0x12078, and the boot
// area, prepared with 0x1206D and read back with 0x120C8), the image being
// written between prepare and finish, and the revisions a finished flash
// stages (reported by later FIB 706 replies at data offsets 104 and 116).

#include <stdint.h>

#include <map>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/machine/SimOutlinedMembers.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimFlash {
  SIM_OUTLINED_MEMBERS(SimFlash);

  uint16_t vendorId = 0x9005;
  uint16_t deviceId = 0x028C;
  uint16_t subVendorId = 0x9005;
  uint16_t subDeviceId = 0x0500;
  // Flash content by read-back command (0x12078, 0x120C8).
  std::map<uint32_t, std::vector<uint8_t>> areas;
  // Revision and build words that a finished write of the main (boot) area
  // stages.
  uint64_t imageRevision = 0x0000521D07050000ull;
  uint64_t bootRevision = 0x0000521D07050001ull;
  // The next prepare is answered ST_IO with first word 9 (image not for this board).
  bool refuseImage = false;
  // Every FlashNewCode command code received, in order.
  std::vector<uint32_t> commands;
  // Between prepare and finish: the area (read-back command) and its bytes.
  uint32_t pendingArea = 0;
  std::vector<uint8_t> pending;

  // NVRAM (FIB 300): error and busy flags, NVRAM and battery states, the
  // sub-operations received, the last new-battery value (0xF0000).
  uint32_t nvramError = 0;
  uint32_t nvramBusy = 0;
  uint32_t nvramState = 1;
  uint32_t batteryState = 3;
  std::vector<uint32_t> nvramOperations;
  int32_t newBattery = -1;
};

}  // namespace rezsim
STOR_NAMESPACE_END
