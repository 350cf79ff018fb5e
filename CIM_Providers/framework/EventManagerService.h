#pragma once
// What the framework needs of the event manager: starting its two threads
// and switching off the buffering of delivered indications.

#include "CIM_Providers/framework/CimNamespace.h"

CIM_FWF_NAMESPACE_BEGIN

class EventManagerService {
 public:
  // Each starts its thread unless it runs; true when it runs.
  virtual bool initEventListener() = 0;
  virtual bool initEventProcessThread() = 0;
  // While enabled the listener keeps copies of delivered indications.
  virtual void setQelEventBuffer(bool enabled) = 0;

 protected:
  ~EventManagerService() = default;
};

CIM_FWF_NAMESPACE_END
