#pragma once
// The routines that act on one existing logical drive (initialise, verify,
// force into a state, locate) or list its extents. The drive is the path's
// "SPInstanceID": a path without it is refused with 13, a malformed one with
// 4, before anything reaches the storage library.

#include "CIM_Providers/access/routines/RoutineTable.h"

ACCESS_NAMESPACE_BEGIN

// "InitVD": "InitFlag" (uint16, the method) and "TaskPriority" (uint16).
_REZIF_Return RezifExInitVD(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// "VerifyVD": "bFix" (boolean: repair what the check finds).
_REZIF_Return RezifExVerifyVD(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// "forceOnline": "ForceOnlineState" (uint16), "ForceOnlineCommand" and
// "ForceOnlineOptions" (uint16 each, 0 when absent).
_REZIF_Return RezifExForceOnlineLogicalDrive(const CIMObjectPath& path, const CIMMethodParam& in,
                                             CIMMethodParam& out);
// "LocateVirtualDisk": "locateIN" (boolean: identification on or off), read
// before the key.
_REZIF_Return RezifExLocateVirtualDisk(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// "GetVDPartition": out-argument "Partition" (embedded instance array), one
// "QEL_StorageExtent" per chunk, on paths in the request's host and
// namespace. A listing that fails part-way answers its code and no list.
_REZIF_Return RezifExGetVDChunk(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// "GetPartition": the same for the disk-drive path's "DDDeviceID": one
// extent per chunk, then one per free segment.
_REZIF_Return RezifExGetPDChunk(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);

ACCESS_NAMESPACE_END
