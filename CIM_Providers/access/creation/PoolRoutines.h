#pragma once
// The storage configuration service's pool methods: "CreateOrModifyStoragePool"
// (through the creation or the migration engine), "DeleteStoragePool", and
// the pool's "GetAvailableExtents". Every object an argument names must
// belong to the service's (or pool's) controller; an argument problem is 4
// and reaches no engine or library call.

#include "CIM_Providers/access/routines/RoutineTable.h"

ACCESS_NAMESPACE_BEGIN

_REZIF_Return RezifExCreateOrModifyStoragePool(const CIMObjectPath& path, const CIMMethodParam& in,
                                               CIMMethodParam& out);
_REZIF_Return RezifExDeleteStoragePool(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// Out: "AvailableExtents" (references to QEL_RemainingStorageExtent), left
// out when there are fewer free extents than the goal's level needs.
_REZIF_Return RezifExGetAvailableExtents(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);

ACCESS_NAMESPACE_END
