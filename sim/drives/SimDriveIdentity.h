#pragma once
// What the firmware reports of a device behind the controller beyond its
// address: its inquiry data (texts and serial from the drive's target model),
// kind, speed, world-wide name and probe reply, given alike by the device
// probe (device sub-commands 5 and 11), the capacity question (6), the
// fingerprint (88), the device walk (1) and the cached physical-device record.

#include <stddef.h>
#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/machine/SimFirmwareCodes.h"
#include "sim/machine/SimOutlinedMembers.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

class SimController;
struct SimDrive;

struct SimDriveIdentity {
  SIM_OUTLINED_MEMBERS(SimDriveIdentity);

  uint8_t peripheral = 0;          // INQUIRY byte 0: type bits 0-4, qualifier bits 5-7
  bool removable = false;
  std::string vendorArea;          // INQUIRY bytes 36-55; empty: the serial, blank-padded
  uint32_t firmwareDeviceType = 1; // 3: a SAS device, identified by its world-wide name
  uint32_t busType = kSerialScsiBusType;  // firmware bus type (channel kind)
  uint32_t speed = 300;            // MB/s
  uint64_t wwn = 0;                // 0: made from the address
  uint32_t fingerprint = 0;        // 0: made from the address
  bool mediumReady = true;
  bool smart = true;
  uint32_t probeVersion = 5;       // version word of the enhanced probe
  bool enhancedProbe = true;       // false: only the old 108-byte probe answers
  uint8_t slot = 0;
  uint32_t attributes = 0;
  uint32_t extendedAttributes = 0;
  uint32_t blockSize = 512;
  // Transfer flags (bit 5 synchronous), wide bus, narrow rate, sync offset.
  uint8_t transferFlags = 0x20;
  uint8_t wideBus = 1;
  uint8_t narrowRate = 40;
  uint8_t syncOffset = 16;
  // Words of the cached record that the firmware fills beyond the identity
  // (states, options, flags, values passed on), by byte position; written
  // over what the record has there.
  std::map<size_t, uint32_t> recordWords;
};

uint64_t simDriveWwn(const SimDrive& drive);
uint32_t simDriveFingerprint(const SimDrive& drive);
// The probe reply of the drive: 204 bytes (sub-command 11) or 108 (5).
std::vector<uint8_t> simProbeReply(const SimDrive& drive, size_t size);
// The drive's identity in a 440-byte cached physical-device record.
void simFillPhyDevIdentity(SimController& controller, const SimDrive& drive, unsigned char* record);
// Device sub-commands 1, 5, 6, 11 and 88; false for the others.
bool simAnswerDeviceProbe(SimController& controller, uint32_t subCommand, uint32_t handle, unsigned char* payload,
                          uint32_t& status);

}  // namespace rezsim
STOR_NAMESPACE_END
