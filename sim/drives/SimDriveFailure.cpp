// A drive failing on its controller: its state, the spare roles it loses
// and the event the controller sends about it, in one step under the
// simulator's lock.
#include "sim/ControllerSimulator.h"
#include "sim/containers/SimFailover.h"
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
  simDropSpareRoles(c, d.slice);
  const uint32_t handle = c.handleOf(d);
  simNotifyEvent(c, kDiskFailureNotification, {handle}, handle, kPhysicalDeviceGroup);
}

}  // namespace rezsim
STOR_NAMESPACE_END
