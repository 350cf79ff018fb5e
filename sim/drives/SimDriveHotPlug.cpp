// A drive pulled out of its bay and pushed back while the controller runs.
// The controller sees a member go: it marks the member partition dead as a
// set-dead command does (and rebuilds a redundant container onto a spare);
// it keeps the slice under the drive's last address; it keeps listing the
// spare roles of a drive that went (the drive may come back) but rebuilds
// onto none of them. A drive that comes back answers at its old address
// with what is still on it.
#include <algorithm>
#include <utility>

#include "sim/ControllerSimulator.h"
#include "sim/machine/SimEventRecord.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace hotplug {

constexpr uint32_t kSetDeadCommand = 72;
constexpr uint32_t kConfigChangeNotification = 3;
constexpr uint32_t kLivePartition = 1;

bool isLiveMemberOn(const SimPartition& p, uint32_t slice) {
  // Leg entries of a two-level container name a container at sector 0; the
  // members on drives have a start and a length.
  return p.ownerId() != 0 && p.slice() == slice && p.quad(256) != 0 && p.quad(264) != 0 &&
         (p.word(112) & kLivePartition) != 0;
}

// Marks every live member partition on the slice dead through the
// controller's own set-dead command, so that the failover that command
// starts runs as for any other dead member.
void markMembersDead(SimController& c, uint32_t slice) {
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

SimSlice* sliceOf(SimController& c, uint32_t slice) {
  for (SimSlice& s : c.spec().containers.slices) {
    if (s.slice == slice) return &s;
  }
  return nullptr;
}

}  // namespace hotplug

using namespace hotplug;

bool ControllerSimulator::removeDrive(int controllerIndex, uint32_t bus, uint32_t target) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  SimController& c = controller(controllerIndex);
  std::vector<SimDrive>& drives = c.spec().drives;
  const auto at = std::find_if(drives.begin(), drives.end(),
                               [&](const SimDrive& d) { return d.bus == bus && d.target == target; });
  if (at == drives.end()) return false;
  const uint32_t slice = at->slice;
  markMembersDead(c, slice);
  // The failover may have changed the drive list's neighbours, not this
  // drive: find it again before taking it out.
  const auto gone = std::find_if(drives.begin(), drives.end(),
                                 [&](const SimDrive& d) { return d.bus == bus && d.target == target; });
  pulled_.push_back({controllerIndex, static_cast<size_t>(gone - drives.begin()), *gone});
  drives.erase(gone);
  if (SimSlice* s = sliceOf(c, slice)) {
    s->vanished = true;
    s->lastBus = bus;
    s->lastTarget = target;
  }
  c.containers().changed();
  simNotifyEvent(c, kConfigChangeNotification, {});
  return true;
}

bool ControllerSimulator::returnDrive(int controllerIndex, uint32_t bus, uint32_t target) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  const auto out = std::find_if(pulled_.begin(), pulled_.end(), [&](const PulledDrive& p) {
    return p.controller == controllerIndex && p.drive.bus == bus && p.drive.target == target;
  });
  if (out == pulled_.end()) return false;
  SimController& c = controller(controllerIndex);
  std::vector<SimDrive>& drives = c.spec().drives;
  const size_t position = std::min(out->position, drives.size());
  drives.insert(drives.begin() + static_cast<long>(position), out->drive);
  if (SimSlice* s = sliceOf(c, out->drive.slice)) s->vanished = false;
  pulled_.erase(out);
  c.containers().changed();
  simNotifyEvent(c, kConfigChangeNotification, {});
  return true;
}

const SimDrive* ControllerSimulator::pulledDrive(int controllerIndex, uint32_t bus, uint32_t target) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  for (const PulledDrive& p : pulled_) {
    if (p.controller == controllerIndex && p.drive.bus == bus && p.drive.target == target) return &p.drive;
  }
  return nullptr;
}

}  // namespace rezsim
STOR_NAMESPACE_END
