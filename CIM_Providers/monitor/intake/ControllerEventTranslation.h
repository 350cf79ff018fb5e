#pragma once
// The event rows of the controller events that RezRaidMonitor translates
// (RezRaidMonitor::checkTranslateEvents), in the order the translation
// tries them, for the catalogue that must hold each of their keys.

#include <vector>

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/monitor/EventRow.h"

CIM_NAMESPACE_BEGIN

std::vector<EventRow> translationRows();

CIM_NAMESPACE_END
