#pragma once
// ModifyInstance of the controller view (type 1, names with the "CS" prefix)
// and of the concrete pool view (type 4): each changed property becomes one
// storage-library call. A request is read whole before anything is sent:
// a name the object does not have, a value of another CIM type or an empty
// value list, and a group member with no value in the request nor in the
// cache refuse it with nothing sent; keys and the object's other
// properties (a whole instance handed back) are passed over. What was
// applied before a failing call stays applied.

#include <cstdint>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/gateway/ChangeReadBack.h"
#include "CIM_Providers/framework/QelObjectType.h"
#include "CIM_Providers/framework/values/CIMProperty.h"

ACCESS_NAMESPACE_BEGIN

class RezIfEventManager;

// The dispatch by object type: types 0 and 2 answer 0 at once, others but
// 1 and 4 answer 4, both with no refresh. The handlers of 1 and 4 run
// under the event-processor mutex and storlibGuard; whatever a handler sent
// is in the cache when it returns, and a whole-cache refresh is queued under
// the locks unless the changed object alone was read back and shown (a
// request that sent nothing queues one too, as it always has).
uint32_t runModification(_eQELObjectType type, RezIfEventManager* manager, const std::vector<CIMProperty>& keys,
                         const std::vector<CIMProperty>& changes);

// The controller handler: immediate properties in the request's order, then
// at most one stay-awake and one spin-up call with the members not given
// taken from the cached controller instance. 13 without a "CSName" key or
// a cached instance, 4 for a malformed key. When anything was sent, the
// controller is read back (readBack tells how).
uint32_t setAdapterProperties(const std::vector<CIMProperty>& keys, const std::vector<CIMProperty>& changes,
                              ReadBack& readBack);
// The logical-drive handler: 10 when the keys name no single cached pool
// instance; the power-management timers last, a timer of 0 taken from the
// cache. When anything was sent, the logical drive is read back.
uint32_t setLogicalDiskProperties(const std::vector<CIMProperty>& keys, const std::vector<CIMProperty>& changes,
                                  ReadBack& readBack);

ACCESS_NAMESPACE_END
