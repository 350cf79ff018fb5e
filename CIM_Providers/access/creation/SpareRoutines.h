#pragma once
// The spare configuration service's "AssignSpares" and "UnassignSpares":
// drives named by their storage extents become, or stop being, global spares
// or spares dedicated to one logical drive. Every extent, the redundancy
// set or pool (a global set too: it must be the service controller's own)
// and every drive's role are checked before any drive is touched: the answer
// is 0 when every named drive took or lost the role, else no role changed
// (SpareWrappers.h).

#include "CIM_Providers/access/routines/RoutineTable.h"

ACCESS_NAMESPACE_BEGIN

_REZIF_Return RezifExAssignSpare(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_REZIF_Return RezifExUnassignSpare(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);

ACCESS_NAMESPACE_END
