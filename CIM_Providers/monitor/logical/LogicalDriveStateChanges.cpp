// The state transition of a logical drive found in both trees, and a change
// of its blocked host access.
#include "CIM_Providers/monitor/logical/LogicalDriveEventRows.h"
#include "CIM_Providers/monitor/logical/LogicalDrivePair.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

CIM_NAMESPACE_BEGIN

namespace {

// A drive coming from this state to OK is not reported.
constexpr int kStateNotReportedBackToOk = 4;
// Sub-states of the previous and of the live drive that keep a drive coming
// back to OK from being reported.
constexpr int kPreviousSubStateNotReportedOk = 6;
constexpr int kLiveSubStateNotReportedOk = 7;

}  // namespace

bool compareStates(const LogicalDrivePair& pair) {
  BaseRaidMonitor& monitor = pair.monitor;
  STORLIB_NS::LogicalDrive* live = pair.live;
  const int oldState = static_cast<int>(pair.previous->getState());
  const int newState = static_cast<int>(live->getState());
  const int newSubState = live->getSubState();
  const int oldSubState = pair.previous->getSubState();

  if (oldState != newState) {
    const std::vector<std::string> arguments{monitor.getEventID(live)};
    if (newState == kStateOffline && newSubState != kSubStateNotReportedOffline) {
      pair.raise(logicalrows::kOffline, arguments, live);
    } else if (isCriticalState(newState) && !isCriticalState(oldState)) {
      pair.raise(logicalrows::kCritical, arguments, live);
    } else if (isDegradedState(newState) && !isDegradedState(oldState)) {
      pair.raise(logicalrows::kDegraded, arguments, live);
    } else if (oldState == kStateNotInBeing) {
      // Out of state 0 counts as added: the drive's own checks follow and
      // nothing else of the pair is looked at.
      pair.raise(logicalrows::kAdded,
                 {arguments[0], monitor.getSize(live), monitor.getRaidLevel(live), monitor.getQuickInit(live)}, live);
      monitor.checkLogicalDrive(pair.events, pair.adapter, live);
      return false;
    } else if (newState == kStateOk && oldState != kStateNotReportedBackToOk &&
               oldSubState != kPreviousSubStateNotReportedOk && newSubState != kLiveSubStateNotReportedOk) {
      pair.raise(logicalrows::kOk, arguments, live);
    }
  }

  if (live->getBlockedAccess() != pair.previous->getBlockedAccess())
    pair.raise(live->getBlockedAccess() ? logicalrows::kBlocked : logicalrows::kUnblocked, {monitor.getEventID(live)},
               live);

  const bool critical = isCriticalState(newState);
  monitor.compareRelativeChanges(live, pair.previous);
  return critical;
}

CIM_NAMESPACE_END
