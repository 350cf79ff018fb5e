#pragma once
// Container commands that build containers from containers (171 volume set,
// 172 stripe set), erase a container (59) and delete several containers by
// uid (264), applied to the controller's container model.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

class SimController;

// SimSecondaryContainers.cpp.
void installSecondaryContainerCommands(SimController& controller);
// SimContainerErasure.cpp: CT 59 and CT 264.
void installContainerErasureCommands(SimController& controller);

}  // namespace rezsim
STOR_NAMESPACE_END
