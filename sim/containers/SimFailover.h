#pragma once
// The controller's spare commands: CT 41 assigns a slice as a spare, CT 42
// clears it, CT 43 lists a container's or the global spares; and the
// failover itself: when a member of a redundant container is marked dead
// (CT 72) while automatic failover is on, the controller rebuilds onto a
// dedicated spare of the container (or of the two-level container that
// takes it as a leg), else onto a global one, never onto a drive that is
// gone, down or failed, and only while the container still holds the dead
// member's data.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

class SimController;

// SimFailover.cpp; registered after the container model, whose CT 72 it
// extends.
void installFailoverCommands(SimController& controller);
// The dedicated spares of the container with this uid, released when the
// container is destroyed.
void simDropDedicatedSpares(SimController& controller, uint32_t uid);
// Every spare role of the slice (global, dedicated to any container) with
// its failover entries: the controller drops them when the drive fails or is
// taken down, and when a rebuild takes the spare.
void simDropSpareRoles(SimController& controller, uint32_t slice);

}  // namespace rezsim
STOR_NAMESPACE_END
