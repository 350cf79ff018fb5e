#pragma once
// What a controller keeps of the operations on a single drive: its ATA
// security password, whether it was taken down or has failed, its SAS nexus
// state and its JBOD mark; and the SSD wear-out parameters of the controller. Device
// sub-commands 48 (device tasks), 52 (ATA security), 80 (target control) and
// 96 (nexus control), and container commands 241 (identify light), 242/243
// (JBOD) and 257 (wear-out) answer from it (SimDriveOperations.cpp).

#include <stdint.h>

#include <string>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/machine/SimOutlinedMembers.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

class SimController;
struct SimDrive;

struct SimDriveOperationState {
  SIM_OUTLINED_MEMBERS(SimDriveOperationState);

  // The drive's ATA security password; empty while security is off.
  std::string ataPassword;
  // A frozen drive (security frozen since power-on) aborts every security
  // command; the controller answers it ST_IO.
  bool ataFrozen = false;
  bool down = false;
  // Failed (ControllerSimulator::failDrive): the drive no longer answers
  // for its medium, so the controller reports it unusable.
  bool failed = false;
  // 0 or 1 as the nexus query reports it; 2 or more is reported to every
  // nexus request as it is (2: the device is gone).
  uint32_t nexusState = 0;
  bool jbod = false;
  bool identifyLight = false;
};

struct SimDeviceOperations {
  SIM_OUTLINED_MEMBERS(SimDeviceOperations);

  // Controllers without SAS nexus control answer sub-command 96 with a
  // status the host does not know.
  bool nexusControl = true;
  // The three words of the last CT 257; empty before any.
  std::vector<uint32_t> wearOut;
};

// Whether the controller offers JBODs (supplement feature bit 27). Such a
// controller passes only its JBOD drives to the host: every other drive
// reports INQUIRY peripheral qualifier 1 (not connected) in its records, so
// a JBOD shows as the only drive with qualifier 0.
bool simOffersJbods(SimController& controller);
// Whether the drive on the slice is passed to the host as a JBOD: the
// host's own disk, which the controller makes no spare and no member of a
// logical drive (a simple volume of that one drive takes it back).
bool simIsJbod(SimController& controller, uint32_t slice);
// Whether the drive on the slice is there and answers: neither taken down
// (target control) nor failed. Only such a drive becomes a member, a spare
// or the target of a rebuild.
bool simDriveServes(SimController& controller, uint32_t slice);

// Device sub-commands 48, 52, 80 and 96; false for other sub-commands. fib
// is the request (its Size gives the payload length).
bool simAnswerDriveOperationIoctl(SimController& controller, uint32_t subCommand, uint32_t handle,
                                  const unsigned char* fib, unsigned char* payload, uint32_t& status);
// The INQUIRY peripheral byte the controller reports for drive d in its
// probe and device records (qualifier 1 for a drive it keeps from the host).
uint8_t simReportedPeripheral(SimController& controller, const SimDrive& d);
// Container commands 241, 242, 243 and 257.
void installDriveOperationCommands(SimController& controller);

}  // namespace rezsim
STOR_NAMESPACE_END
