/*
 * Hands an observer to the storage gateway for one object type, and does nothing when there is no
 * gateway.
 */
#include "CIM_Providers/hhr/views/ObserverRegistration.h"

#include "CIM_Providers/access/gateway/QelREZInterface.h"

HHR_NAMESPACE_BEGIN

void registerObserver(_eQELObjectType type, EventObserver* observer) {
  access::QelREZInterface* gateway = access::QelREZInterface::getInstance();
  if (gateway != nullptr) gateway->registerForNotification(type, observer);
}

HHR_NAMESPACE_END
