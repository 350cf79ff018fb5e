#pragma once
// The two read-only reports of a controller: its limits and capabilities
// from the cached controller instance, and the parameters of one
// performance mode from the controller.

#include <cstdint>
#include <string>

#include "CIM_Providers/access/routines/RoutineTable.h"
#include "rezapi/exports/settings/RezDynamicProperties.h"

ACCESS_NAMESPACE_BEGIN

// "GetFeatutreList": the 30 limits, then "FeatNames" and "FeatValues", in a
// fixed order. 4 without keys or at the first cached property missing (the
// rows before stay), 10 when the keys name no single cached controller.
_REZIF_Return RezifExGetFeatureList(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);

// "GetPerformanceModeParams" on the key "PerfMode" = "<controller>_<mode>",
// the mode MIN (30), MAX (31) or a decimal number up to 255: 13 without the
// key, 4 when it is malformed. Out-arguments only when the controller
// answered.
_REZIF_Return RezifExGetPerfModeParams(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);

// The key's controller and mode; false when malformed.
bool parsePerfModeKey(const std::string& text, uint16_t& controller, uint8_t& mode);
// "PerfMode" (key) from the mode byte, then every switch and parameter
// whose presence bit the block sets.
void appendPerfModeArguments(const PERF_MODE_PARAMS& params, CIMMethodParam& out);

ACCESS_NAMESPACE_END
