#pragma once
// The flag that says whether a client subscription to indications is open.
// The CMPI entry layer sets it when its subscription count goes from 0 to 1
// and clears it when the count returns to 0; request, listener and teardown
// threads read it at once.

#include <atomic>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_FWF_NAMESPACE_BEGIN

extern std::atomic<bool> m_subscription;

CIM_FWF_NAMESPACE_END
