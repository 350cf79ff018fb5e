#pragma once
// What the framework needs of the RAID event monitor: starting it, and (in
// the RAID provider's build) the storage-library object it made, which the
// storage gateway takes over.

#include "CIM_Providers/framework/CimNamespace.h"

#if defined(CIM_RAID_RULES)
#include "RaidLib/Util/StorFlavour.h"
STOR_NAMESPACE_BEGIN
class StorLibPlugin;
STOR_NAMESPACE_END
#endif

CIM_FWF_NAMESPACE_BEGIN

class RaidMonitorService {
 public:
  // Creates the storage-library object and the monitor and starts the
  // monitor thread.
  virtual void start() = 0;
#if defined(CIM_RAID_RULES)
  // The library object of the running monitor; null before start.
  virtual STORLIB_NS::StorLibPlugin* getQelLib() { return nullptr; }
#endif

 protected:
  ~RaidMonitorService() = default;
};

CIM_FWF_NAMESPACE_END
