#pragma once
// A drive's failure-prediction settings as its firmware reports them: the
// Informational Exceptions Control mode page (current and changeable values,
// device sub-command 17), the device status word (sub-command 67), and the
// copy of them the controller keeps in its cached physical-device record.

#include <stdint.h>

#include <array>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/machine/SimOutlinedMembers.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimDrive;

// Page bytes from the page code on: 0 page code, 1 page length, 2 flags
// (PERF 7, DEXCPT 3, TEST 2, LOGERR 0), 3 MRIE (bits 0-3), 4-7 interval timer
// and 8-11 report count, most significant byte first.
using SimModePage = std::array<uint8_t, 12>;

// Whether the drive reports informational exceptions at all is part of its
// identity (SimDriveIdentity::smart).
struct SimDriveSmart {
  SIM_OUTLINED_MEMBERS(SimDriveSmart);

  SimModePage current = {0x1C, 0x0A, 0x08, 0x04, 0x00, 0x00, 0x17, 0x70, 0x00, 0x00, 0x00, 0x01};
  SimModePage changeable = {0x1C, 0x0A, 0x8D, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  bool statusReadable = true;  // false: sub-command 67 fails
  uint32_t deviceStatus = 0;
  bool cached = true;  // the cached record carries the settings
};

// The cached physical-device record's SMART bytes (272-287) and SAS PHY
// descriptors (176-271) of a drive; record holds 440 bytes.
void simWriteCachedSmartAndPhys(const SimDrive& drive, uint8_t* record);

}  // namespace rezsim
STOR_NAMESPACE_END
