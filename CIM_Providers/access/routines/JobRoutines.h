#pragma once
// The job methods: stop a controller's background task or change its
// priority. The job's "InstanceID" ("<controller>_<task>") is required (13
// without it, 4 when malformed); a "TimeoutPeriod" (datetime) is refused
// with 4.

#include "CIM_Providers/access/routines/RoutineTable.h"

ACCESS_NAMESPACE_BEGIN

// "RequestedState" 3 to 5 stop the task; 32768 to 32770 set priority 0 to 2.
_REZIF_Return RezifExJobRequestedStateChange(const CIMObjectPath& path, const CIMMethodParam& in,
                                             CIMMethodParam& out);
// "PriorityLevel" 0 to 2.
_REZIF_Return RezifExJobTaskPriorityChange(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);

ACCESS_NAMESPACE_END
