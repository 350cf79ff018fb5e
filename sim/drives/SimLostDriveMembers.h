#pragma once
// A drive the controller loses (it fails, it is pulled from its bay, or the
// host takes it down) takes its members with it: the controller marks each live member
// partition on the drive dead as its own set-dead command does, so the
// automatic failover that command starts runs as for any other dead member.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

class SimController;

// SimLostDriveMembers.cpp; every live member partition on the slice.
void simMarkMembersDead(SimController& controller, uint32_t slice);

}  // namespace rezsim
STOR_NAMESPACE_END
