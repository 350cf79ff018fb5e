#pragma once
// The controller-log methods on the controller view: a log or the SMART
// statistics fetched as text, a log cleared, and the internal log files
// collected as Base64. Texts end at their first NUL and never run past the
// size the library reported nor the buffer.

#include "CIM_Providers/access/routines/RoutineTable.h"

ACCESS_NAMESPACE_BEGIN

// "GetAdvanceStat": "LogType" 0 to 10 as XML and CSV, 11 the SMART
// statistics; above 11 refused with 4.
_REZIF_Return RezifExGetControllerLog(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// "ClearControllerLog": every failure below the routine gives 4.
_REZIF_Return RezifExClearControllerLog(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// "GetControllerBaseCodeLog": the internal log files' names, sizes and
// contents.
_REZIF_Return RezifExGetControllerBaseCodeLog(const CIMObjectPath& path, const CIMMethodParam& in,
                                              CIMMethodParam& out);

ACCESS_NAMESPACE_END
