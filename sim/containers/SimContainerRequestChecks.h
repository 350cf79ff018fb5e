#pragma once
// What the simulated firmware refuses in a container creation or migration
// request before it changes anything, as a controller does: a logical-drive
// creation request (CT 237) whose segment count does not suit its RAID
// level, whose payload is shorter than its header says, whose chunk size or
// member count the controller does not support, or that would put a drive
// the host is to see above the top-level limit the controller advertises;
// any new container beyond the controller's container count or with a
// member on a hot spare, on a drive that is gone, down or failed, or on a
// JBOD (but for a simple volume of that one drive over its whole data area,
// which takes the JBOD over with the host's data); a migration request
// (CT 109, CT 252) of another length than its fixed one. Each refusal answers the command's failure status and leaves a
// line in the controller's refusal log.

#include <stdint.h>

#include <string>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/containers/SimContainerCreation.h"
#include "sim/containers/SimContainerEngine.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

class SimController;

// Why the firmware refuses the creation request (CT 237); empty when it
// takes it.
std::string simCreationRequestFault(SimController& controller, const SimCtRequest& request);
// Why the firmware refuses to lay out this container, whichever command
// asked for it; empty when it may.
std::string simNewContainerFault(SimController& controller, const SimNewContainer& plan);
// Whether the container is a simple volume of one drive over the whole of
// its data area: made on a JBOD, it takes the drive back from the host.
bool simTakesOverJbod(SimController& controller, const SimNewContainer& plan);
// The same check, logged in the controller's refusals when it refuses.
bool simRefusesNewContainer(SimController& controller, const SimNewContainer& plan);
// Puts the request checks in front of the creation and migration handlers
// already registered on the controller's engine.
void installContainerRequestChecks(SimController& controller);

// The payload bytes a container command's FIB carries: its whole data area,
// or the length its Size word gives in the payload form.
uint32_t simCarriedPayload(const SimCtRequest& request);

}  // namespace rezsim
STOR_NAMESPACE_END
