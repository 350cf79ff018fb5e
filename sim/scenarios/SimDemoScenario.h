#pragma once
// Two fully populated controllers side by side, for whole-machine tree
// reads: each the rich controller (channels, drives, an SES-2 and a SAF-TE
// enclosure, logical drives), the second with a serial number and SCSI
// generic nodes of its own.

#include "RaidLib/Util/StorFlavour.h"
#include "sim/scenarios/SimScenario.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

SimScenario simTwoRichControllers();

}  // namespace rezsim
STOR_NAMESPACE_END
