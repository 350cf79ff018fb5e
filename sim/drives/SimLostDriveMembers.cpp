#include "sim/drives/SimLostDriveMembers.h"

#include <utility>
#include <vector>

#include "sim/machine/SimController.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kSetDeadCommand = 72;
constexpr uint32_t kLivePartition = 1;

bool isLiveMemberOn(const SimPartition& p, uint32_t slice) {
  // Leg entries of a two-level container name a container at sector 0; the
  // members on drives have a start and a length.
  return p.ownerId() != 0 && p.slice() == slice && p.quad(256) != 0 && p.quad(264) != 0 &&
         (p.word(112) & kLivePartition) != 0;
}

}  // namespace

void simMarkMembersDead(SimController& c, uint32_t slice) {
  std::vector<std::pair<uint32_t, uint32_t>> dead;  // container, dead key
  for (const SimPartition& p : c.spec().containers.table) {
    if (isLiveMemberOn(p, slice)) dead.emplace_back(p.primaryContainer(), p.deadKey());
  }
  const SimContainerEngine::Handler setDead = c.engine().handler(kContainerConfig, kSetDeadCommand);
  if (!setDead) return;
  for (const auto& member : dead) {
    SimCtRequest request;
    request.vmClass = kContainerConfig;
    request.code = kSetDeadCommand;
    request.p[0] = member.first;
    request.p[1] = member.second;
    SimCtReply reply;
    setDead(request, reply);
  }
}

}  // namespace rezsim
STOR_NAMESPACE_END
