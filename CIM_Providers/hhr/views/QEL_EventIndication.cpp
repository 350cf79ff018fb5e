/*
 * Registers the object as an observer of event indications on construction.
 */
#include "CIM_Providers/hhr/views/QEL_EventIndication.h"

#include "CIM_Providers/hhr/views/ObserverRegistration.h"

HHR_NAMESPACE_BEGIN

QEL_EventIndication::QEL_EventIndication() { registerObserver(QEL_OBJ_EVENT_INDICATION, this); }

HHR_NAMESPACE_END
