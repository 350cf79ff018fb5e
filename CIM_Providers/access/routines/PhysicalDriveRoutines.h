#pragma once
// The routines that act on physical drives and enclosures. A drive routine
// needs the path's first "DDDeviceID" (13 without it, 4 when malformed);
// its arguments are read first.

#include "CIM_Providers/access/routines/RoutineTable.h"

ACCESS_NAMESPACE_BEGIN

_REZIF_Return RezifExProtectHardDriveSet(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// The password is optional, never logged, and its copy is wiped before it
// is released.
_REZIF_Return RezifExSecureErase(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_REZIF_Return RezifExInitPD(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_REZIF_Return RezifExStartPDTask(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_REZIF_Return RezifExForceOffline(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_REZIF_Return RezifExCreateJBOD(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_REZIF_Return RezifExDeleteJBOD(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_REZIF_Return RezifExAddDrivetoVandrellPool(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// Every "DDDeviceID" of the path in one call.
_REZIF_Return RezifExRemoveDrivetoVandrellPool(const CIMObjectPath& path, const CIMMethodParam& in,
                                               CIMMethodParam& out);
_REZIF_Return RezifExUninitializePD(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// Every drive the cache shows on the controller of "CSName" (13 without it).
_REZIF_Return RezifExUninitializeHardDriveSet(const CIMObjectPath& path, const CIMMethodParam& in,
                                              CIMMethodParam& out);
_REZIF_Return RezifExSetPDWriteCacheMode(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_REZIF_Return RezifExLocatePhysicalDisk(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// The enclosure of "Tag" = "<controller>_<channel>_<device>", addressed as
// (channel << 32) | device.
_REZIF_Return RezifExLocateEnclosure(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);

ACCESS_NAMESPACE_END
