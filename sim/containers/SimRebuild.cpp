// The controller's rebuild of a member onto a spare, as a job that runs
// with the clock (SimRebuild.h).
#include "sim/containers/SimRebuild.h"

#include <algorithm>
#include <vector>

#include "sim/containers/SimContainerSetup.h"
#include "sim/containers/SimJobs.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimEventRecord.h"
#include "sim/machine/SimFirmwareCodes.h"

// Runs a member's rebuild as a timed job and keeps partition flags and job list in step.
// simStartRebuild sets the rebuilding flag and queues a job whose end calls finishRebuild, which
// clears the flag again. When a member is marked dead, simMemberWentDead ends that member's own
// job, counts the losses and, if there are too many, ends the container's other rebuilds too. Job
// and member are tied together by container number and dead key rather than by pointer.
STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace rebuildjob {

constexpr uint32_t kPartitionLive = 1;
constexpr uint32_t kMirrorType = 2, kRaid6Type = 18;
constexpr uint32_t kMirrorRebuildJob = 110, kRaid5RebuildJob = 106, kRaid6RebuildJob = 115;
constexpr uint32_t kRebuildSteps = 4, kRebuildStepMs = 100;
constexpr uint32_t kContainerChanged = 4;  // notification: a container's configuration changed

bool isRebuildJob(uint32_t type) {
  return type == kMirrorRebuildJob || type == kRaid5RebuildJob || type == kRaid6RebuildJob;
}

uint32_t rebuildJobOf(uint32_t containerType) {
  if (containerType == kMirrorType) return kMirrorRebuildJob;
  return containerType == kRaid6Type ? kRaid6RebuildJob : kRaid5RebuildJob;
}

// Entries with owner 0 are free and are skipped. The result points into the table, so it must not
// be kept across anything that can grow the table.
SimPartition* memberOf(SimController& controller, uint32_t container, uint16_t deadKey) {
  for (SimPartition& p : controller.spec().containers.table) {
    if (p.ownerId() != 0 && p.primaryContainer() == container && p.deadKey() == deadKey) return &p;
  }
  return nullptr;
}

// Ends the running rebuild job of the member with errors.
void endJobWithErrors(SimController& controller, uint32_t container, uint16_t deadKey) {
  std::vector<uint32_t> ended;
  for (SimJob& job : controller.jobs().all()) {
    if (!isRebuildJob(job.type) || job.target != container || job.word1 != deadKey || job.status != kRunning) continue;
    job.status = kDoneWithErrors;
    // Without its callback the job can no longer reach finishRebuild, which would declare the
    // member whole.
    job.onDone = nullptr;
    ended.push_back(job.id);
  }
  if (!ended.empty()) controller.jobs().reportProgress(controller.aif(), ended);
}

// The member is whole: it leaves the rebuilding state, unless it was
// marked dead or moved meanwhile.
void finishRebuild(SimController& controller, uint32_t container, uint16_t deadKey, uint32_t slice) {
  SimPartition* member = memberOf(controller, container, deadKey);
  // The slice is compared because the same dead key may by now stand on another drive, whose
  // rebuild this job did not do.
  if (member == nullptr || member->slice() != slice || !simIsRebuilding(*member)) return;
  member->flags(member->word(112) & ~kSimRebuildingFlag);
  controller.containers().changed();
  simNotifyEvent(controller, kContainerChanged, {container});
}

}  // namespace rebuildjob

using namespace rebuildjob;

bool simIsRebuilding(const SimPartition& p) { return (p.word(112) & kSimRebuildingFlag) != 0; }

void simStartRebuild(SimController& controller, const SimContainer& container, SimPartition& member) {
  member.flags(member.word(112) | kSimRebuildingFlag);
  SimJob job;
  job.type = rebuildJobOf(container.type);
  job.target = container.number;
  // The minimum of 4 keeps stepDone above zero: a size of 1000 moves on by 250 a step, and a size
  // of 2 counts as 4 and moves on by 1.
  job.total = std::max<uint64_t>(member.quad(264), kRebuildSteps);
  job.stepMs = kRebuildStepMs;
  job.stepDone = job.total / kRebuildSteps;
  job.word1 = member.deadKey();
  job.word2 = member.slice();
  // The callback keeps numbers and looks the member up again, since the table entry may have moved
  // or changed before the job ends.
  SimController* c = &controller;
  const uint32_t number = container.number;
  const uint16_t key = member.deadKey();
  const uint32_t slice = member.slice();
  job.onDone = [c, number, key, slice] { finishRebuild(*c, number, key, slice); };
  const uint32_t id = controller.jobs().add(job);
  controller.jobs().reportProgress(controller.aif(), {id});
}

// The caller must have cleared the member's live bit already, since the count below takes a member
// that is live and not rebuilding as intact.
bool simMemberWentDead(SimController& controller, uint32_t container, uint16_t deadKey) {
  SimPartition* dead = memberOf(controller, container, deadKey);
  if (dead != nullptr && simIsRebuilding(*dead)) {
    dead->flags(dead->word(112) & ~kSimRebuildingFlag);
    endJobWithErrors(controller, container, deadKey);
  }
  const SimContainer* c = controller.containers().container(container);
  const size_t bearable = c != nullptr && c->type == kRaid6Type ? 2 : 1;
  std::vector<SimPartition*> rebuilding;
  size_t lost = 0;
  for (SimPartition& p : controller.spec().containers.table) {
    if (p.ownerId() == 0 || p.primaryContainer() != container || p.quad(264) == 0) continue;
    if (simIsRebuilding(p)) rebuilding.push_back(&p);
    // A rebuilding member counts as lost because its data is incomplete. In a RAID 6 container one
    // dead and one rebuilding member make 2, which is bearable; a further death makes 3 and stops
    // the rebuild.
    if (simIsRebuilding(p) || (p.word(112) & kPartitionLive) == 0) ++lost;
  }
  if (lost <= bearable) return true;
  // The data the rebuilds read from is gone with the last member lost.
  for (SimPartition* p : rebuilding) {
    const uint16_t key = p->deadKey();
    p->flags(p->word(112) & ~(kSimRebuildingFlag | kPartitionLive));
    if (p->memberIndex() < 32) controller.containers().setDeadMember(container, p->memberIndex(), true);
    endJobWithErrors(controller, container, key);
  }
  if (!rebuilding.empty()) controller.containers().changed();
  return false;
}

}  // namespace rezsim
STOR_NAMESPACE_END
