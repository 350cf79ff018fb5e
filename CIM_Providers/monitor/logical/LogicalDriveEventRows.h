/*
 * Holds the fixed part of each logical-drive event, so that the detection code only has to choose
 * a row and supply the argument texts and the drive. Two constexpr helpers build the rows: one for
 * ordinary rows, one that marks the code as fixed. The state checks and pair comparisons hand the
 * chosen row to raiseEvent, some of them through a pointer, which stays valid because the rows
 * have static storage. The type follows the key: 1 for Err, 2 for Wrn, 3 for Inf. A new row must
 * also be entered in the closing array, or the catalogue check will not cover it.
 */
#pragma once
// The events of the logical-drive detection as constant table rows: every
// one is about a logical drive (object type 4) of the live controller and
// carries the controller's serial, source and the drive's name as component.

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/monitor/EventRow.h"

CIM_NAMESPACE_BEGIN

namespace logicalrows {

// Fills in what the rows have in common, leaving type, code, names and action to the caller.
// Without an action key the row carries a null one, as kOffline does.
constexpr EventRow row(int32_t type, int32_t code, const char* shortName, const char* key, const char* eventName,
                       const char* actionKey = nullptr, bool actionWithArguments = true) {
  // The values are positional, so their order must follow the declaration of EventRow; several
  // neighbours are plain bools, and swapping two of them would still compile.
  return EventRow{type, code, false, shortName, key, nullptr, -1, eventName, OBJECT_TYPE_LOGICAL_DRIVE,
                  true, true, true, actionKey, actionWithArguments, false, false, false};
}

// A row whose code never comes from the catalogue.
constexpr EventRow fixedRow(int32_t type, int32_t code, const char* key, const char* eventName,
                            const char* actionKey = nullptr) {
  // Starts from an ordinary row so that the shared values stay in one place, then sets the flag on
  // the copy. There is no short name to pass, hence nullptr.
  EventRow fixed = row(type, code, nullptr, key, eventName, actionKey);
  fixed.fixedCode = true;
  return fixed;
}

// States: offline, critical, degraded, blocked, back to normal.
inline constexpr EventRow kOffline =
    row(1, 303, "LOGICAL_DRIVE_OFFLINE", "agentEventErrLogicalOffline", "EVENT_GORVANTER_LD_STATE_OFFLINE");
// Chosen for states 3, 6 and 7. A drive newly found in state 6 or 7 is skipped by the comparison
// before this row is reached, while state 3 gives kAdded and then this one.
inline constexpr EventRow kCritical = row(2, 301, "LOGICAL_DRIVE_CRITICAL", "agentEventWrnLogicalCritical",
                                          "EVENT_GORVANTER_LD_STATE_CRITICAL", "raWrnLogicalCritical");
// Chosen for states 8, 9 and 10; its code stays 363.
inline constexpr EventRow kDegraded =
    fixedRow(2, 363, "agentEventWrnLogicalDegraded", "EVENT_GORVANTER_LD_STATE_DEGRADED", "raWrnLogicalDegraded");
// The only row whose action text is marked as taking no arguments. It can accompany any state
// event, because blocked access is tested separately.
inline constexpr EventRow kBlocked = row(1, 302, "LOGICAL_DRIVE_BLOCKED", "agentEventErrLogicalBlocked",
                                         "EVENT_GORVANTER_LD_STATE_BLOCKED", "raErrErrLogicalBlocked", false);
inline constexpr EventRow kUnblocked =
    row(3, 331, "LOGICAL_DRIVE_UNBLOCKED", "agentEventInfUnblock", "EVENT_GORVANTER_CONFIGURATION_CHANGE_UNBLOCK");
inline constexpr EventRow kOk =
    row(3, 345, "LOGICAL_DRIVE_OK", "agentEventInfLogicalOk", "EVENT_GORVANTER_LD_STATE_NORMAL");
// Its argument names the controller, not a drive; the subject is the last drive counted as
// critical. With three critical drives, one reminder is raised, about the third.
inline constexpr EventRow kCriticalReminder =
    row(2, 338, "LOGICAL_DRIVE_CRITICAL_PERIODIC", "agentEventWrnCriticalLogicalDrivePeriodic",
        "EVENT_GORVANTER_LD_STATE_CRITICAL_PERIODIC", "raWrnCriticalLogicalDrivePeriodic");

// Added and removed, as logical drives and as SSD-cache containers.
inline constexpr EventRow kAdded =
    row(3, 346, "LOGICAL_DRIVE_ADDED", "agentEventInfAddLogDrive", "EVENT_GORVANTER_CONFIGURATION_CHANGE_ADD_LD");
// Raised when a drive has no counterpart in the live tree, and also when a paired drive changes to
// state 0. In both cases the event is about the previous drive.
inline constexpr EventRow kRemoved = row(3, 347, "LOGICAL_DRIVE_REMOVED", "agentEventInfDeleteLogDrive",
                                         "EVENT_GORVANTER_CONFIGURATION_CHANGE_DELETE_LD");
// Arguments are size, RAID level, quick-init text and then the controller, whereas kAdded puts the
// drive first; the catalogue texts for the two keys depend on these different orders.
inline constexpr EventRow kContainerAdded =
    row(3, 1000, "VANDRELL_CONTAINER_ADDED", "agentEventInfAddVandrell", "EVENT_GORVANTER_CONFIGURATION_CHANGE_ADD_LD");
inline constexpr EventRow kContainerRemoved = row(3, 1001, "VANDRELL_CONTAINER_REMOVED", "agentEventInfDeleteVandrell",
                                                  "EVENT_GORVANTER_CONFIGURATION_CHANGE_DELETE_LD");

// Configuration.
inline constexpr EventRow kRaidLevelChanged =
    row(3, 915, "RAID_LEVEL_CHANGE", "agentEventInfLDRaidlevelChange", "EVENT_GORVANTER_LD_RAIDLEVEL_CHANGED");
// Takes the drive, its old size and its new size, in that order. The event is held back when the
// previous drive is a stored one lacking its data space.
inline constexpr EventRow kSizeChanged =
    row(3, 916, "LD_SIZE_CHANGE", "agentEventInfLDSizeChange", "EVENT_GORVANTER_LD_SIZE_CHANGED");
// This row and the next two share code 921 and one event name, so only the key and short name tell
// them apart. The live partition state picks the row: 0 this one, 1 the next, anything else the
// third.
inline constexpr EventRow kPartitionRemoved =
    row(3, 921, "LD_HAS_PARTITION_REMOVED", "agentEventInfLDPartitionRemoved", "EVENT_GORVANTER_LD_PARTITION_CHANGED");
inline constexpr EventRow kHasPartition =
    row(3, 921, "LD_HAS_PARTITION", "agentEventInfLDHasPartition", "EVENT_GORVANTER_LD_PARTITION_CHANGED");
inline constexpr EventRow kHasUnknownPartition = row(
    3, 921, "LD_HAS_UNKNOWN_PARTITION", "agentEventInfLDHasUnknownPartition", "EVENT_GORVANTER_LD_PARTITION_CHANGED");
// Chosen when the live mount point reads "none" or "unknown".
inline constexpr EventRow kMountPointRemoved =
    row(3, 922, "LD_HAS_UNIX_MOUNT_POINT_REMOVED", "agentEventInfLDUnixMountPointRemoved",
        "EVENT_GORVANTER_LD_UNIX_MOUNT_POINT_CHANGE");
inline constexpr EventRow kMountPointCreated =
    row(3, 922, "LD_HAS_UNIX_MOUNT_POINT_CREATED", "agentEventInfLDUnixMountPointCreated",
        "EVENT_GORVANTER_LD_UNIX_MOUNT_POINT_CHANGE");
// Shares code 918 with the read-cache mode row, but the event names differ, so a consumer has to
// look beyond the code.
inline constexpr EventRow kWriteCacheModeChanged =
    row(3, 918, "LD_WRITE_CACHE_MODE_CHANGE", "agentEventInfLDWriteCacheModeChanged",
        "EVENT_GORVANTER_CONFIGURATION_CHANGE_WRITE_CACHE_MODE");
inline constexpr EventRow kWriteCacheSettingChanged =
    row(3, 920, "LD_CACHE_SETTING_CHANGE", "agentEventInfLDWriteCacheSettingChanged",
        "EVENT_GORVANTER_CONFIGURATION_CHANGE_WRITE_CACHE_SETTING");
inline constexpr EventRow kReadCacheModeChanged =
    row(3, 918, "LD_CACHE_MODE_CHANGE", "agentEventInfLDReadCacheModeChanged",
        "EVENT_GORVANTER_CONFIGURATION_CHANGE_READ_CACHE_MODE");
inline constexpr EventRow kNameChanged =
    row(3, 919, "LD_NAME_CHANGE", "agentEventInfLDNameChanged", "EVENT_GORVANTER_CONFIGURATION_CHANGE_NAME");

// Power management.
inline constexpr EventRow kPowerManagementEnabled =
    row(3, 923, "LD_PM_SETTING_ENABLED", "agentEventInfLDPowerSettingEnabled", "EVENT_GORVANTER_LD_PM_SETTING_CHANGED");
inline constexpr EventRow kPowerManagementDisabled = row(
    3, 923, "LD_PM_SETTING_DISABLED", "agentEventInfLDPowerSettingDisabled", "EVENT_GORVANTER_LD_PM_SETTING_CHANGED");
// The timer rows take the old time, the new time and then the drive, unlike the size and cache
// rows, which name the drive first. They are raised only while power management is on in the live
// drive.
inline constexpr EventRow kStandbyTimerChanged =
    row(3, 924, "LD_PM_STANDBY_TIMER_CHANGE", "agentEventInfPMStandbyTimerChanged",
        "EVENT_GORVANTER_LD_PM_STANDBY_TIMER_CHANGED");
inline constexpr EventRow kOffTimerChanged =
    row(3, 925, "LD_PM_OFF_TIMER_CHANGE", "agentEventInfPMOffTimerChanged", "EVENT_GORVANTER_LD_PM_OFF_TIMER_CHANGED");
// The verify timer carries the eventName of the power-off timer.
inline constexpr EventRow kVerifyTimerChanged =
    row(3, 926, "LD_PM_VERIFY_TIMER_CHANGE", "agentEventInfPMVerifyTimerChanged",
        "EVENT_GORVANTER_LD_PM_OFF_TIMER_CHANGED");
// Takes only the new power state and the drive; the old state is not among the arguments.
inline constexpr EventRow kPowerStateChanged =
    row(3, 927, "LD_PM_STATE_CHANGE", "agentEventInfLDPMStateChanged", "EVENT_GORVANTER_LD_PM_STATE_CHANGED");

// SSD-cache settings. Eight rows borrow the eventName of a removed logical
// drive; the last key lacks the "I" of "Inf".
inline constexpr EventRow kSsdReadCacheDisabled =
    fixedRow(3, 19501, "agentEventInfDisVandrellReadCache", "EVENT_GORVANTER_VANDRELL_READ_LD");
inline constexpr EventRow kSsdReadCacheEnabled =
    fixedRow(3, 19500, "agentEventInfEnVandrellReadCache", "EVENT_GORVANTER_VANDRELL_READ_LD");
// Used instead of the SSD-cache pair when the controller has neither SSD write caching nor the
// third cache generation. The codes match that pair, 19501 for disabled and 19500 for enabled, so
// the key shows the family.
inline constexpr EventRow kWemReadCacheDisabled =
    fixedRow(3, 19501, "agentEventInfDisWEMReadCache", "EVENT_GORVANTER_CONFIGURATION_CHANGE_DELETE_LD");
inline constexpr EventRow kWemReadCacheEnabled =
    fixedRow(3, 19500, "agentEventInfEnWEMReadCache", "EVENT_GORVANTER_CONFIGURATION_CHANGE_DELETE_LD");
// Disabled and enabled share code and short name here; the key alone carries the direction of the
// change.
inline constexpr EventRow kSsdWriteCacheDisabled =
    row(3, 369, "LOGICAL_DRIVE_VANDRELL_WRITECACHE", "agentEventInfDisVandrellWriteCache",
        "EVENT_GORVANTER_CONFIGURATION_CHANGE_DELETE_LD");
inline constexpr EventRow kSsdWriteCacheEnabled =
    row(3, 369, "LOGICAL_DRIVE_VANDRELL_WRITECACHE", "agentEventInfEnVandrellWriteCache",
        "EVENT_GORVANTER_CONFIGURATION_CHANGE_DELETE_LD");
// The four policy rows stand for live policies 1 to 4 in order. A change from 1 to 3 raises
// kPolicyWriteThrough; a change from 0 to 3 raises nothing, since leaving the default is not
// reported, and a change to 0 has no row.
inline constexpr EventRow kPolicyWriteBack =
    row(3, 369, "LOGICAL_DRIVE_VANDRELL_WRITECACHE_POLICY_WB", "agentEventInfVandrellWriteCachePolicyWB",
        "EVENT_GORVANTER_CONFIGURATION_CHANGE_DELETE_LD");
inline constexpr EventRow kPolicyInstantWriteBack =
    row(3, 369, "LOGICAL_DRIVE_VANDRELL_WRITECACHE_POLICY_INSTWB", "agentEventInfVandrellWriteCachePolicyInstWB",
        "EVENT_GORVANTER_CONFIGURATION_CHANGE_DELETE_LD");
inline constexpr EventRow kPolicyWriteThrough =
    row(3, 369, "LOGICAL_DRIVE_VANDRELL_WRITECACHE_POLICY_WT", "agentEventInfVandrellWriteCachePolicyWT",
        "EVENT_GORVANTER_CONFIGURATION_CHANGE_DELETE_LD");
inline constexpr EventRow kPolicyWriteBackWithWriteThrough =
    row(3, 369, "LOGICAL_DRIVE_VANDRELL_WRITECACHE_POLICY_WB_WT", "agentEventnfVandrellWriteCachePolicyWBWithWT",
        "EVENT_GORVANTER_CONFIGURATION_CHANGE_DELETE_LD");

// Snapshot fill level (the controller family's own check).
inline constexpr EventRow kSnapshotMostlyFull =
    row(2, 361, "SNAPSHOT_MOSTLY_FULL", "agentEventWrnSnapshotMostlyFull", "EVENT_GORVANTER_LD_SNAPSHOT_MOSTLY_FULL");
// One step more severe than the mostly-full row: type 1 instead of 2, with its own code 362.
inline constexpr EventRow kSnapshotFull =
    row(1, 362, "SNAPSHOT_FULL", "agentEventErrSnapshotFull", "EVENT_GORVANTER_LD_SNAPSHOT_FULL");

// Every row above, for the check that the shipped catalogue holds their keys.
inline constexpr EventRow kAll[] = {
    kOffline,
    kCritical,
    kDegraded,
    kBlocked,
    kUnblocked,
    kOk,
    kCriticalReminder,
    kAdded,
    kRemoved,
    kContainerAdded,
    kContainerRemoved,
    kRaidLevelChanged,
    kSizeChanged,
    kPartitionRemoved,
    kHasPartition,
    kHasUnknownPartition,
    kMountPointRemoved,
    kMountPointCreated,
    kWriteCacheModeChanged,
    kWriteCacheSettingChanged,
    kReadCacheModeChanged,
    kNameChanged,
    kPowerManagementEnabled,
    kPowerManagementDisabled,
    kStandbyTimerChanged,
    kOffTimerChanged,
    kVerifyTimerChanged,
    kPowerStateChanged,
    kSsdReadCacheDisabled,
    kSsdReadCacheEnabled,
    kWemReadCacheDisabled,
    kWemReadCacheEnabled,
    kSsdWriteCacheDisabled,
    kSsdWriteCacheEnabled,
    kPolicyWriteBack,
    kPolicyInstantWriteBack,
    kPolicyWriteThrough,
    kPolicyWriteBackWithWriteThrough,
    kSnapshotMostlyFull,
    kSnapshotFull,
};

}  // namespace logicalrows

CIM_NAMESPACE_END
