#pragma once
// The event rows of the controller and enclosure checks and of the events
// passed through from the controllers, for the catalogue that must hold
// each of their keys.

#include <vector>

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/monitor/EventRow.h"

CIM_NAMESPACE_BEGIN

// A controller over its temperature limit: found by the single-state check
// and reported by the controller itself.
inline constexpr EventRow kControllerOvertempRow =
    adapterEventRow(2, 213, "CONTROLLER_OVERTEMP", "agentEventWrnControllerOvertemp",
                    "EVENT_GORVANTER_CONTROLLER_OVERTEMP", "raWrnControllerOvertemp", true);

std::vector<EventRow> adapterStateRows();
std::vector<EventRow> adapterComparisonRows();
std::vector<EventRow> enclosureStateRows();
std::vector<EventRow> passThroughRows();

inline std::vector<EventRow> adapterEventRows() {
  std::vector<EventRow> rows = adapterStateRows();
  for (const EventRow& row : adapterComparisonRows()) rows.push_back(row);
  for (const EventRow& row : enclosureStateRows()) rows.push_back(row);
  for (const EventRow& row : passThroughRows()) rows.push_back(row);
  return rows;
}

CIM_NAMESPACE_END
