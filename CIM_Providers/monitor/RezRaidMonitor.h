#pragma once
// RezRaidMonitor: the monitor of the controller family. It pairs logical
// drives by their unique identifier, names them by their own name, and adds
// the fill level of snapshot logical drives to the logical-drive comparison,
// and translates the controller events that no other check handles (defined
// beside the event intake, intake/ControllerEventTranslation.cpp). Its poll cycle is still to come, so the class stays abstract.

#include <vector>

#include "CIM_Providers/monitor/BaseRaidMonitor.h"

CIM_NAMESPACE_BEGIN

struct RezEventNRM;

class RezRaidMonitor : public BaseRaidMonitor {
 public:
  explicit RezRaidMonitor(STORLIB_NS::StorLibPlugin* lib);

  LogicalDrive* findLD(LogicalDrive* drive, Adapter* adapter) override;
  std::string getLogicalName(LogicalDrive* drive) override;

  // The base's comparison, then the snapshot fill-level events.
  void compareLogicalDrives(NRMEventCollection& events, Adapter* newAdapter, Adapter* oldAdapter,
                            STORLIB_NS::AddrCollection& addresses, NRM_EVENT_REFRESH_TYPE refreshType);

  // Turns the controller events no other check handles (temperature, bad
  // blocks, SSD-cache coherency, firmware update, write-cache and protection
  // changes, rescan, statistics reset, unsupported pool) into monitor
  // events, at most one each, queued in the list's order.
  void checkTranslateEvents(NRMEventCollection& ecIN, Adapter* adapter, std::vector<RezEventNRM>& events);
};

CIM_NAMESPACE_END
