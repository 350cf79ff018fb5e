#pragma once
// The routines that change one setting of a whole controller: link rate,
// drive write-cache policy, rescan, alarm, default task priority,
// functional modes, the configuration clear and the statistics. Each needs
// the controller's "CSName" key: 13 without it, 4 when it is malformed.

#include "CIM_Providers/access/routines/RoutineTable.h"

ACCESS_NAMESPACE_BEGIN

_REZIF_Return RezifExSetGlobalMaxSASPhyLinkRate(const CIMObjectPath& path, const CIMMethodParam& in,
                                                CIMMethodParam& out);
_REZIF_Return RezifExSetGlobalPhysicalDevicesWriteCachePolicy(const CIMObjectPath& path, const CIMMethodParam& in,
                                                              CIMMethodParam& out);
_REZIF_Return RezifExRescan(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_REZIF_Return RezifExSetAlarmState(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// "priority" 0 to 2.
_REZIF_Return RezifExSetDefTaskPrio(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_REZIF_Return RezifExSetFunctionalMode(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_REZIF_Return RezifExSetConnectorFunctionalMode(const CIMObjectPath& path, const CIMMethodParam& in,
                                                CIMMethodParam& out);
_REZIF_Return RezifExClearConfig(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
// Both answer the controller status of the call in "RezStat" once the
// library was asked; "bEnable" is 0 (off) or 1 (on).
_REZIF_Return RezifExResetAdvancedStats(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);
_REZIF_Return RezifExSetAdvancedStats(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out);

ACCESS_NAMESPACE_END
