// A drive failing on its controller: its state, the spare roles it loses,
// the event the controller sends about it, and its members, which the
// controller marks dead at once (with automatic failover on, a redundant
// container then rebuilds onto a spare as for any dead member), in one step
// under the simulator's lock.
#include "sim/ControllerSimulator.h"
#include "sim/containers/SimFailover.h"
#include "sim/drives/SimLostDriveMembers.h"
#include "sim/machine/SimEventRecord.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {
constexpr uint32_t kDiskFailureNotification = 5;
constexpr uint32_t kPhysicalDeviceGroup = 2;
}  // namespace

void ControllerSimulator::failDrive(int controllerIndex, int drive) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  SimController& c = controller(controllerIndex);
  SimDrive& d = c.spec().drives.at(static_cast<size_t>(drive));
  d.operations.failed = true;
  const uint32_t slice = d.slice;
  simDropSpareRoles(c, slice);
  const uint32_t handle = c.handleOf(d);
  simNotifyEvent(c, kDiskFailureNotification, {handle}, handle, kPhysicalDeviceGroup);
  simMarkMembersDead(c, slice);
}

}  // namespace rezsim
STOR_NAMESPACE_END
