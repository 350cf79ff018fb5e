#pragma once
// The controller-level events of the poll cycle: no controller, controller
// removed, added, replaced, and copy-back switched on or off.

#include "CIM_Providers/monitor/EventRow.h"

CIM_NAMESPACE_BEGIN

inline constexpr EventRow kNoControllers{3, 201, false, "NO_CONTROLLERS", "agentEventInfNoControllers", nullptr, -1,
                                         "EVENT_GORVANTER_STATE_NOTFOUND", OBJECT_TYPE_SYSTEM, false, false, false,
                                         nullptr, false, false, false, false};
// A stored controller missing at start (information) or a controller gone
// while the monitor runs (error).
inline constexpr EventRow kStoredControllerRemoved = adapterEventRow(
    3, 202, "CONTROLLER_FAIL", "agentEventInfControllerRemoved", "EVENT_GORVANTER_STATE_FAILED");
inline constexpr EventRow kControllerRemoved = adapterEventRow(1, 202, "CONTROLLER_FAIL", "agentEventInfControllerRemoved",
                                                              "EVENT_GORVANTER_STATE_FAILED");
inline constexpr EventRow kControllerAdded =
    adapterEventRow(3, 207, "CONTROLLER_ADDED", "agentEventInfControllerAdded", "EVENT_GORVANTER_STATE_ADDED");
inline constexpr EventRow kControllerReplaced =
    adapterEventRow(3, 208, "CONTROLLER_REPLACED", "agentEventInfControllerReplace", "EVENT_GORVANTER_STATE_REPLACED");
inline constexpr EventRow kCopyBackEnabled =
    adapterEventRow(3, 753, "COPYBACK_ENABLED", "agentEventInfEnCopyBackMode", "");
inline constexpr EventRow kCopyBackDisabled =
    adapterEventRow(3, 754, "COPYBACK_DISABLED", "agentEventInfDisCopyBackMode", "");

CIM_NAMESPACE_END
