#pragma once
// The controller events that need no comparison: SSD-cache events on every
// comparing poll (with the backup-unit manager's request for a refresh),
// and backup-unit, hot-spare, drive temperature and connector events after
// a refresh. The controller-family monitor delegates its two operations of
// these names here.

#include <vector>

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/monitor/intake/RezEventNRM.h"
#include "RaidLib/Util/StorFlavour.h"

namespace STORLIB_NS {
class Adapter;
}

CIM_NAMESPACE_BEGIN

class BaseRaidMonitor;
class NRMEventCollection;
class RunningTaskTables;

class PassThroughEventRaiser {
 public:
  PassThroughEventRaiser(BaseRaidMonitor& monitor, RunningTaskTables& tasks);

  // True when a record asks for a configuration refresh (a backup-unit
  // manager event).
  bool PassThroughEvents(NRMEventCollection& events, STORLIB_NS::Adapter* adapter, std::vector<RezEventNRM>& rezEvents);
  void PassThroughEventsNeedRefresh(NRMEventCollection& events, STORLIB_NS::Adapter* adapter,
                                    std::vector<RezEventNRM>& rezEvents);

 private:
  void raiseHotSpareChange(NRMEventCollection& events, STORLIB_NS::Adapter* adapter, const RezEventNRM& record);
  void raiseDriveTemperature(NRMEventCollection& events, STORLIB_NS::Adapter* adapter, const RezEventNRM& record);

  BaseRaidMonitor& monitor;
  RunningTaskTables& tasks;
};

CIM_NAMESPACE_END
