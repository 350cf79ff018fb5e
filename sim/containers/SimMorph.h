#pragma once
// Migration commands of the simulated firmware: morph (CT 252 with a 64-bit
// size, CT 109 with a 32-bit size), run as a job of type 108 whose end gives
// the container its new level, members and size; its restart (CT 149); a
// volume set grown by an extent (CT 44); and a level added above a
// container (CT 98).

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

class SimController;

void installMorphCommands(SimController& controller);

}  // namespace rezsim
STOR_NAMESPACE_END
