// What changed in the power management of a logical drive found in both
// trees: switched on or off, the standby, power-off and verify timers, and
// the power state. Timers and state count only while it is on.
#include "CIM_Providers/monitor/logical/LogicalDriveEventRows.h"
#include "CIM_Providers/monitor/logical/LogicalDrivePair.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

CIM_NAMESPACE_BEGIN

namespace {

std::string timeText(BaseRaidMonitor& monitor, uint64_t minutes) {
  char text[64] = {};
  monitor.getTimeString(minutes, text);
  return text;
}

}  // namespace

void comparePowerManagement(const LogicalDrivePair& pair) {
  BaseRaidMonitor& monitor = pair.monitor;
  STORLIB_NS::LogicalDrive* previous = pair.previous;
  STORLIB_NS::LogicalDrive* live = pair.live;
  const std::string livePhrase = monitor.getEventID(live);

  if (previous->pmEnabled != live->pmEnabled)
    pair.raise(live->pmEnabled ? logicalrows::kPowerManagementEnabled : logicalrows::kPowerManagementDisabled,
               {livePhrase}, previous);
  if (!live->pmEnabled) return;

  const struct {
    uint64_t STORLIB_NS::LogicalDrive::*timer;
    const EventRow& row;
  } timers[] = {
      {&STORLIB_NS::LogicalDrive::pmStandbyTimer, logicalrows::kStandbyTimerChanged},
      {&STORLIB_NS::LogicalDrive::pmOffTimer, logicalrows::kOffTimerChanged},
      {&STORLIB_NS::LogicalDrive::pmVerifyTimer, logicalrows::kVerifyTimerChanged},
  };
  for (const auto& timer : timers) {
    const uint64_t before = previous->*timer.timer;
    const uint64_t now = live->*timer.timer;
    if (before != now) pair.raise(timer.row, {timeText(monitor, before), timeText(monitor, now), livePhrase}, previous);
  }

  if (previous->pmState != live->pmState)
    pair.raise(logicalrows::kPowerStateChanged,
               {monitor.getPMStateDisplayString(live, static_cast<int>(live->pmState)), livePhrase}, previous);
}

CIM_NAMESPACE_END
