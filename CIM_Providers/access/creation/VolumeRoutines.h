#pragma once
// The routines that create, change and delete logical drives from a
// client's own chunk list ("CreateVD", "ModifyVD") or by number ("DeleteVD",
// "DeleteMultipleVD"). Keys and arguments are read strictly: a missing or
// malformed one is refused before anything reaches the storage library.

#include "CIM_Providers/access/routines/RoutineTable.h"

ACCESS_NAMESPACE_BEGIN

// Controller path ("CSName"). Out: "PoolID" (uint32, not for an SSD-cache
// request) and "RetStat" (uint32, the controller status of the call).
_REZIF_Return RezifExCreateVD(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// Concrete pool path ("SPInstanceID"); every argument required.
_REZIF_Return RezifExModifyVD(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// Controller path; "PoolID" (uint32) names the logical drive.
_REZIF_Return RezifExDeleteVD(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// Controller path; "PoolIDList" (uint32[]), "bAllFlag" (boolean) and
// "forceFlag" (uint32), all optional; one given without a value or of
// another type is refused (4). Out: "PoolIDList" as the library leaves it
// and "APIReturnCode".
_REZIF_Return RezifExDeleteMultipleVD(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);

ACCESS_NAMESPACE_END
