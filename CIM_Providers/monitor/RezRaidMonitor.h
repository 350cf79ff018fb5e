#pragma once
// RezRaidMonitor: the monitor of the controller family. It pairs logical
// drives by their unique identifier, names them by their own name, and adds
// the fill level of snapshot logical drives to the logical-drive comparison.
// Its poll cycle is still to come, so the class stays abstract.

#include "CIM_Providers/monitor/BaseRaidMonitor.h"

CIM_NAMESPACE_BEGIN

class RezRaidMonitor : public BaseRaidMonitor {
 public:
  explicit RezRaidMonitor(STORLIB_NS::StorLibPlugin* lib);

  LogicalDrive* findLD(LogicalDrive* drive, Adapter* adapter) override;
  std::string getLogicalName(LogicalDrive* drive) override;

  // The base's comparison, then the snapshot fill-level events.
  void compareLogicalDrives(NRMEventCollection& events, Adapter* newAdapter, Adapter* oldAdapter,
                            STORLIB_NS::AddrCollection& addresses, NRM_EVENT_REFRESH_TYPE refreshType);
};

CIM_NAMESPACE_END
