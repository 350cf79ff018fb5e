/*
 * Defines the shared subscription flag; it starts false, meaning none open.
 */
#include "CIM_Providers/framework/Subscription.h"

CIM_FWF_NAMESPACE_BEGIN

std::atomic<bool> m_subscription{false};

CIM_FWF_NAMESPACE_END
