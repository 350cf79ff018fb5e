#pragma once
// The product identity instance, from the tiering adapter and the library's
// system.
#include "CIM_Providers/tvx/builders/tvxCIMInstanceWrapper.h"

TVX_NAMESPACE_BEGIN

// 3 when the library holds no system or no adapter, else 0. Call under a
// TvxLibraryLock, with the policy engine's state asked before the lock was
// taken (policyEngineRunning runs the service script, which must not hold
// the lock).
unsigned int InsertFeatureIdentityInfo(tvxCIMInstanceWrapper& out, bool policyEngineRunning);

TVX_NAMESPACE_END
