#pragma once
// A member rebuilt onto a spare, as the controller rebuilds it while the
// container runs: the partition stands on the spare marked rebuilding
// (partition flag 0x1000) and a rebuild job (mirror 110, RAID 5 106, RAID 6
// 115) moves on with the clock; at its end the member is whole. A
// rebuilding member marked dead ends its job with errors. A container that
// loses more members than it can bear while a rebuild runs cannot finish
// it: its rebuilds end with errors and their members are dead.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

class SimController;
struct SimContainer;
struct SimPartition;

constexpr uint32_t kSimRebuildingFlag = 0x1000;

bool simIsRebuilding(const SimPartition& p);
// Starts the rebuild of the member the failover has just placed on a spare.
void simStartRebuild(SimController& controller, const SimContainer& container, SimPartition& member);
// Called after the set-dead command marked the container's member with
// this dead key dead: its own rebuild ends with errors, and so do the
// container's other rebuilds when the container has lost more members than
// it can bear (whose members then are dead as well). Answers whether the
// container can still be rebuilt.
bool simMemberWentDead(SimController& controller, uint32_t container, uint16_t deadKey);

}  // namespace rezsim
STOR_NAMESPACE_END
