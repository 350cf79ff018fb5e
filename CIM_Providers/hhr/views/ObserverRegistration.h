#pragma once
// A cached view registers with the storage gateway's observer registry for
// the changes of its object type when it is made.

#include "CIM_Providers/framework/EventObserver.h"
#include "CIM_Providers/framework/QelObjectType.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

void registerObserver(_eQELObjectType type, EventObserver* observer);

HHR_NAMESPACE_END
