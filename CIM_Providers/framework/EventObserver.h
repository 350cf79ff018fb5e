#pragma once
// Receiver of the instance cache's change notifications. Observers are
// registered and called through this interface but never destroyed through
// it, so it has no virtual destructor.

#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMProperty.h"
#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/framework/QelObjectType.h"

CIM_FWF_NAMESPACE_BEGIN

class EventObserver {
 public:
  // The changed object's type, the kind of change, the local time of the
  // change, the object's keys as the cache holds them and the properties of
  // the change.
  virtual void EventNotify(_eQELObjectType type, _eQELEventType event, std::string timeStamp,
                           std::vector<CIMProperty>& keys, std::vector<CIMProperty>& properties) = 0;

 protected:
  ~EventObserver() = default;
};

CIM_FWF_NAMESPACE_END
