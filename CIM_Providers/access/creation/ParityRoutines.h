#pragma once
// The spare configuration service's parity methods: "CheckParityConsistency"
// and "RepairParity" start a consistency check (without or with repair) of
// the logical drive that holds the "Target" extent, found through the
// drive's chunk listing ("GetPartition", run through the dispatch again);
// and the extent rebuild check, which no method reaches. A target without a
// controller or chunk of the service's controller is refused, never taken
// for logical drive 0.

#include "CIM_Providers/access/routines/RoutineTable.h"

ACCESS_NAMESPACE_BEGIN

_REZIF_Return RezifExCheckParityConsistency(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_REZIF_Return RezifExRepairParity(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// Checks the target and its pool's controller; starts nothing. Not in the
// method table.
_REZIF_Return RezifExRebuildStorageExtent(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);

ACCESS_NAMESPACE_END
