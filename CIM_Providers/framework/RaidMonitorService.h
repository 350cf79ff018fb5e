#pragma once
// What the framework needs of the RAID event monitor: starting it.

#include "CIM_Providers/framework/CimNamespace.h"

CIM_FWF_NAMESPACE_BEGIN

class RaidMonitorService {
 public:
  // Creates the storage-library object and the monitor and starts the
  // monitor thread.
  virtual void start() = 0;

 protected:
  ~RaidMonitorService() = default;
};

CIM_FWF_NAMESPACE_END
