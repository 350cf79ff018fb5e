#pragma once
// The members of a container as the controller's partition table holds
// them, for raw simulator tests: "slice" for a live member, "slice dead" for
// a dead one, "slice rebuilding" for one a rebuild is laying down, in table
// order.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/containers/SimContainerSetup.h"
#include "sim/containers/SimRebuild.h"
#include "sim/scenarios/SimScenario.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

inline std::vector<std::string> simMemberStates(const SimControllerSpec& spec, uint32_t container) {
  std::vector<std::string> members;
  for (const SimPartition& p : spec.containers.table) {
    if (p.ownerId() == 0 || p.primaryContainer() != container || p.quad(264) == 0) continue;
    const bool live = (p.word(112) & 1u) != 0;
    members.push_back(std::to_string(p.slice()) + (simIsRebuilding(p) ? " rebuilding" : live ? "" : " dead"));
  }
  return members;
}

}  // namespace rezsim
STOR_NAMESPACE_END
