#pragma once
// The events of the drive detection as constant table rows: every one is
// about a hard drive (object type 5) of a controller, carries the drive's
// serial number, the controller's serial and source, and the drive's
// location as component.

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/monitor/EventRow.h"

CIM_NAMESPACE_BEGIN

namespace driverows {

constexpr EventRow row(int32_t type, int32_t code, const char* shortName, const char* key, const char* eventName,
                       bool setsFruNumber, const char* actionKey = nullptr) {
  return EventRow{type, code, false, shortName, key, nullptr, -1, eventName, OBJECT_TYPE_PHYSICAL_DRIVE,
                  true, true, true, actionKey, true, setsFruNumber, true, false};
}

// A failed drive: the key by pool membership and by whether the drive has a
// replacement phrase (the recommended action only for a drive outside the
// pool without one), the short name and code by whether it has a FRU number.
constexpr EventRow defunctRow(bool inPool, bool hasReplacement, bool hasFru) {
  const char* key =
      inPool ? (hasReplacement ? "agentEventErrDefunctDriveVandrellPoolRepl" : "agentEventErrDefunctDriveVandrellPool")
             : (hasReplacement ? "agentEventErrDefunctDriveRepl" : "agentEventErrDefunctDrive");
  return row(1, hasFru ? 404 : 401, hasFru ? "DEFUNCT_DRIVE_FRU" : "DEFUNCT_DRIVE", key,
             "EVENT_GORVANTER_PD_STATE_FAILED", true, !inPool && !hasReplacement ? "raErrDefunctDrive" : nullptr);
}

// A predictive failure, chosen the same way.
constexpr EventRow pfaRow(bool hasReplacement, bool hasFru) {
  return row(2, hasFru ? 405 : 402, hasFru ? "PFA_DRIVE_FRU" : "PFA_DRIVE",
             hasReplacement ? "agentEventWrnPFADriveRepl" : "agentEventWrnPFADrive", "EVENT_GORVANTER_PD_PFA_ERROR_YES",
             true, hasReplacement ? nullptr : "raWrnPFADrive");
}

// Drives gone, and drives leaving the SSD-cache pool.
inline constexpr EventRow kRemovedWithChunks = row(2, 408, "DRIVE_REMOVED", "agentEventWrnDeleteDiskDrive",
                                                   "EVENT_GORVANTER_CONFIGURATION_CHANGE_REMOVE_PD", true);
inline constexpr EventRow kRemoved =
    row(2, 408, "DRIVE_REMOVED", "agentEventInfDeleteDiskDrive", "EVENT_GORVANTER_CONFIGURATION_CHANGE_REMOVE_PD", true,
        "raInfDeleteDiskDrive");
inline constexpr EventRow kRemovedFromQV3Pool =
    row(3, 525, "SSD_REMOVED", "agentEventInfAllRemoveFromQV", "EVENT_GORVANTER_CONFIGURATION_CHANGE_REMOVE_PD", true);
inline constexpr EventRow kLastRemovedFromPool = row(3, 526, "SSD_ALL_REMOVED", "agentEventInfAllRemoveFromWEMPool",
                                                     "EVENT_GORVANTER_CONFIGURATION_CHANGE_REMOVE_PD", true);
inline constexpr EventRow kRemovedFromPool = row(3, 525, "SSD_REMOVED", "agentEventInfRemoveFromWEMPool",
                                                 "EVENT_GORVANTER_CONFIGURATION_CHANGE_REMOVE_PD", true);

// Drives added, and drives joining the pool.
inline constexpr EventRow kAdded =
    row(3, 407, "DRIVE_ADDED", "agentEventInfAddDiskDrive", "EVENT_GORVANTER_CONFIGURATION_CHANGE_ADD_PD", true);
inline constexpr EventRow kAddedToPool =
    row(3, 407, "DRIVE_ADDED", "agentEventInfAddToWEMPool", "EVENT_GORVANTER_CONFIGURATION_CHANGE_ADD_PD", true);

// State transitions.
inline constexpr EventRow kDefunctReplaced =
    row(3, 403, "DEFUNCT_REPLACED", "agentEventInfDefunctReplace", "EVENT_GORVANTER_PD_STATE_READY", true);
inline constexpr EventRow kInitialized =
    row(3, 433, "DRIVE_INITIALIZE", "agentEventInfDriveInitialized", "EVENT_GORVANTER_PD_STATE_READY", false);
inline constexpr EventRow kUninitialized =
    row(3, 434, "DRIVE_UNINITIALIZE", "agentEventInfDriveUnInitialized", "EVENT_GORVANTER_PD_STATE_RAW", false);

// Hot spares and drive settings.
inline constexpr EventRow kHotSpareCreated =
    row(3, 428, "DRIVE_HOTSPARE_CREATE", "guiEventInfSetToHotSpare", "EVENT_GORVANTER_PD_STATE_SPARE", false);
inline constexpr EventRow kHotSpareDeleted =
    row(3, 429, "DRIVE_HOTSPARE_DELETE", "guiEventInfRemoveHSP", "EVENT_GORVANTER_PD_STATE_READY", false);
inline constexpr EventRow kHotSpareModified =
    row(3, 435, "DRIVE_HOTSPARE_MODIFY", "guiEventInfModifyToHotSpare", "EVENT_GORVANTER_PD_STATE_SPARE", false);
inline constexpr EventRow kPowerStateChanged =
    row(3, 426, "DRIVE_PM_STATE_CHANGE", "agentEventInfPMStateChanged", "", true);
inline constexpr EventRow kCacheModeChanged =
    row(3, 917, "DRIVE_CACHE_MODE_CHANGE", "agentEventInfPDCacheModeChanged", "", true);
inline constexpr EventRow kJbodCreated = row(3, 424, "JBOD_DISK_CREATED", "agentEventInfJbodCreated", "", true);
inline constexpr EventRow kJbodDeleted = row(3, 425, "JBOD_DISK_DELETED", "agentEventInfJbodDeleted", "", true);

// Every row, for the check that the shipped catalogue holds their keys.
inline constexpr EventRow kAll[] = {
    defunctRow(false, false, false),
    defunctRow(false, true, false),
    defunctRow(true, false, false),
    defunctRow(true, true, true),
    pfaRow(false, false),
    pfaRow(true, true),
    kRemovedWithChunks,
    kRemoved,
    kRemovedFromQV3Pool,
    kLastRemovedFromPool,
    kRemovedFromPool,
    kAdded,
    kAddedToPool,
    kDefunctReplaced,
    kInitialized,
    kUninitialized,
    kHotSpareCreated,
    kHotSpareDeleted,
    kHotSpareModified,
    kPowerStateChanged,
    kCacheModeChanged,
    kJbodCreated,
    kJbodDeleted,
};

}  // namespace driverows

CIM_NAMESPACE_END
