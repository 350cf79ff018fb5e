#pragma once
// Running one entry of the method table, as QelREZInterface::execute does
// once it has found the entry: the event manager's event-processor mutex
// (when the manager and the mutex exist), then storlibGuard, the routine,
// and, when it answered 0, while both locks are held: for a method that
// changes one controller's settings, that controller read back into the
// cache (SettingMethodReads.h); for a drive's write cache, that drive; for a
// job's priority or state, that job; for any other row that asks for it, the library's tree read again and one
// whole-cache refresh request handed to the manager. An exception escaping
// the routine releases both locks and answers 8.

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/routines/RoutineTable.h"

ACCESS_NAMESPACE_BEGIN

class RezIfEventManager;

_REZIF_Return runRoutine(const routineInfo& entry, RezIfEventManager* manager, const CIMObjectPath& path,
                         const CIMMethodParam& in, CIMMethodParam& out);

ACCESS_NAMESPACE_END
