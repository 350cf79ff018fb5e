// A drive pulled out of its bay and pushed back while the controller runs.
// The controller sees a member go: it marks the member partition dead as a
// set-dead command does (and rebuilds a redundant container onto a spare);
// it keeps the slice under the drive's last address; it keeps listing the
// spare roles of a drive that went (the drive may come back) but rebuilds
// onto none of them. A drive that comes back answers at its old address
// with what is still on it.
#include <algorithm>

#include "sim/ControllerSimulator.h"
#include "sim/drives/SimLostDriveMembers.h"
#include "sim/machine/SimEventRecord.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace hotplug {

constexpr uint32_t kConfigChangeNotification = 3;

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
  simMarkMembersDead(c, slice);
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
