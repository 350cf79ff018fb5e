#pragma once
// Migration commands of the simulated firmware: morph (CT 252 with a 64-bit
// size, CT 109 with a 32-bit size), run as a job of type 108 whose end gives
// the container its new level, members and size; its restart (CT 149); a
// volume set grown by an extent (CT 44); and a level added above a
// container (CT 98).

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

class SimController;

void installMorphCommands(SimController& controller);
// Whether a migration that runs (or waits suspended) lays a member on the
// slice: the drive is in use, as the destination's member, until it ends.
bool simMorphTakes(SimController& controller, uint32_t slice);

}  // namespace rezsim
STOR_NAMESPACE_END
