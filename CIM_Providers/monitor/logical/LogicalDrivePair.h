#pragma once
// A logical drive of the previous tree and its counterpart in the live tree
// of one controller, with the monitor and the queue their events go to; the
// comparisons that the logical-drive comparison runs on each such pair.

#include <string>
#include <vector>

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/monitor/BaseRaidMonitor.h"
#include "CIM_Providers/monitor/StoredValues.h"

CIM_NAMESPACE_BEGIN

struct LogicalDrivePair {
  BaseRaidMonitor& monitor;
  NRMEventCollection& events;
  STORLIB_NS::Adapter* adapter;  // the live controller
  STORLIB_NS::LogicalDrive* previous;
  STORLIB_NS::LogicalDrive* live;

  // Raises a row about one drive of the pair (or another drive of the live
  // controller) with the live controller's serial and source.
  void raise(const EventRow& row, const std::vector<std::string>& arguments, STORLIB_NS::LogicalDrive* about) const {
    EventSubject subject;
    subject.adapter = adapter;
    subject.logicalDrive = about;
    monitor.raiseEvent(events, row, arguments, subject);
  }
};

// Logical-drive states and a sub-state as the detection reads them.
constexpr int kStateNotInBeing = 0;
constexpr int kStateOffline = 1;
constexpr int kStateOk = 2;
// An offline drive in this sub-state raises no state event.
constexpr int kSubStateNotReportedOffline = 6;
inline bool isCriticalState(int state) { return state == 3 || state == 6 || state == 7; }
inline bool isDegradedState(int state) { return state == 8 || state == 9 || state == 10; }

// RAID level, size, partition state and mount point.
void compareLayout(const LogicalDrivePair& pair);
// Power management on or off, its three timers and the power state.
void comparePowerManagement(const LogicalDrivePair& pair);
// SSD read-cache preference, SSD write-cache preference and policy.
void compareSsdCacheSettings(const LogicalDrivePair& pair);
// Write-cache mode and setting, read-cache mode and name.
void compareCachesAndName(const LogicalDrivePair& pair);
// The state transition and blocked access of the pair; true when the live
// drive counts as critical for the reminder.
bool compareStates(const LogicalDrivePair& pair);

// The start of a logical-drive comparison: false, with its error line,
// when a controller is missing; else its entry line.
bool startsLogicalDriveComparison(BaseRaidMonitor& monitor, STORLIB_NS::Adapter* newAdapter,
                                  STORLIB_NS::Adapter* oldAdapter);

CIM_NAMESPACE_END
