#pragma once
// A SCSI command answered by a modelled device: its target model answers,
// and a standard INQUIRY names the device's own kind (peripheral type and
// qualifier in byte 0, removable medium in byte 1 bit 7), so a tape drive or
// an enclosure processor does not pass for a disk.

#include <stddef.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/drives/SimTargetModel.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimDrive;

SimTargetReply simAnswerDeviceScsi(SimDrive& drive, const uint8_t* cdb, size_t cdbLength);

}  // namespace rezsim
STOR_NAMESPACE_END
