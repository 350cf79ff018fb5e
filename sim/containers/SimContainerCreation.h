#pragma once
// How the simulated firmware creates containers from free space: the
// logical-drive creation request (CT 237), the CreateContainer records
// (CT 179 and its 64-bit form 221) and the old form (CT 124, which only
// controllers without the newest commands take). A new container gets its
// member partitions cut from the slices' free space, a uid and the next
// configuration age; a redundant one starts its build job, whose progress
// reaches every receiver.

#include <stdint.h>

#include <string>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/containers/SimContainerEngine.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

class SimController;

// One stretch of a slice that becomes a member partition (in sectors).
struct SimNewMember {
  uint32_t slice = 0;
  uint64_t start = 0;
  uint64_t blocks = 0;
};

// A container as a creation command describes it. With legs above 1 the
// members form legs of members.size() / legs, each a container of innerType
// at a number of its own, and the container joins them (firmware type).
struct SimNewContainer {
  uint32_t number = 0;
  uint32_t firmwareType = 1;
  uint32_t innerType = 0;
  uint32_t legs = 1;
  std::vector<SimNewMember> members;
  uint64_t blocks = 0;
  uint32_t stripeBlocks = 0;
  uint8_t creationInfo[16] = {};
  std::string name;
  bool build = true;  // false: the controller starts no build job
};

// Registers the creation commands on the controller's engine.
void installContainerCreation(SimController& controller, SimContainerEngine& engine);

// Creates the container in the controller's model: false (nothing changed)
// when a member is not free space of its slice, the partition table has no
// room or the number is taken.
bool simCreateContainer(SimController& controller, const SimNewContainer& plan);

}  // namespace rezsim
STOR_NAMESPACE_END
