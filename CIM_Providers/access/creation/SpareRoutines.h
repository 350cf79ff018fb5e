#pragma once
// The spare configuration service's "AssignSpares" and "UnassignSpares":
// drives named by their storage extents become, or stop being, global spares
// or spares dedicated to one logical drive. Every extent and the redundancy
// set or pool are checked against the service's controller (compared as
// text) before any drive is touched.

#include "CIM_Providers/access/routines/RoutineTable.h"

ACCESS_NAMESPACE_BEGIN

_REZIF_Return RezifExAssignSpare(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// A drive the library refuses does not stop the others; the answer is then 6.
_REZIF_Return RezifExUnassignSpare(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);

ACCESS_NAMESPACE_END
