#pragma once
// The routines of a controller's SSD cache. Each needs the controller's key
// ("CSName", or "SPInstanceID" for the background check, whose logical
// drive plays no part): 13 without it, 4 when it is malformed.

#include "CIM_Providers/access/routines/RoutineTable.h"

ACCESS_NAMESPACE_BEGIN

_REZIF_Return RezifExSetVandrellDirtyPageThreshold(const CIMObjectPath& path, const CIMMethodParam& in,
                                                   CIMMethodParam& out);
_REZIF_Return RezifExSetVandrellWrite(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// "DirtyDataStatus" (uint32) holds the controller's answer on success.
_REZIF_Return RezifExHasVandrellDirtyData(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_REZIF_Return RezifExStartVandrellCoherencyCheck(const CIMObjectPath& path, const CIMMethodParam& in,
                                                 CIMMethodParam& out);
_REZIF_Return RezifExClearVandrellPool(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_REZIF_Return RezifExSetVandrellWriteDisableAll(const CIMObjectPath& path, const CIMMethodParam& in,
                                                CIMMethodParam& out);
_REZIF_Return RezifExSetVandrellFetchRate(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_REZIF_Return RezifExSetVandrellBgCheck(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_REZIF_Return RezifExSetVandrellRWFactor(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// "numDrives" / "maxNumDrives" (uint64) on success.
_REZIF_Return RezifExGetNumVandrellAssignedDrives(const CIMObjectPath& path, const CIMMethodParam& in,
                                                  CIMMethodParam& out);
_REZIF_Return RezifExGetMaxNumVandrellAssignedDrives(const CIMObjectPath& path, const CIMMethodParam& in,
                                                     CIMMethodParam& out);

ACCESS_NAMESPACE_END
