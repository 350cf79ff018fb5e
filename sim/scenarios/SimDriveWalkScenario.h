#pragma once
// Two controllers that show every kind of drive a client can meet: the rich
// controller (kes0) with a serial ATA drive that its serial SCSI channel
// reports as such, a drive with two SAS ports, a tape drive, a global spare
// whose drive has gone and an SES-2 enclosure; and the older controller
// (kes1): one channel, no PHYs, two drives mirrored in one logical drive.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/scenarios/SimRichScenario.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimDriveWalkLayout {
  // On kes0, by the rich layout's drive numbers (SimRichLayout): the serial
  // ATA drive and the drive whose second port has its own address.
  static constexpr uint32_t kSataDrive = SimRichLayout::kSleepingDrive;
  static constexpr uint32_t kTwoPortDrive = 0;
  static constexpr uint64_t kSecondPortAddress = 0x5000C50000A10000ull;
  // The tape drive on kes0's second channel.
  static constexpr uint32_t kTapeBus = 1, kTapeTarget = 4;
  // kes1's mirror: container 0 over both of its drives.
  static constexpr uint32_t kOlderMirror = 0;
};

SimScenario simDriveWalkScenario();

}  // namespace rezsim
STOR_NAMESPACE_END
