#pragma once
// Where the event listener takes monitor events from: the running RAID
// monitor in the provider, a scripted source in tests.

#include <memory>
#include <optional>
#include <string>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/monitor/NRMEvent.h"

ACCESS_NAMESPACE_BEGIN

class MonitorEventSource {
 public:
  virtual ~MonitorEventSource() = default;
  virtual int getNumberOfEvents() = 0;
  // Moves up to n of the oldest queued events into out; how many.
  virtual int getEvents(CIM_NS::NRMEvent* out, int n) = 0;
  // The configuration text the monitor read last.
  virtual std::string configurationText() = 0;
  // The SMART statistics of every controller.
  virtual std::string smartStatistics() = 0;
  // True once after the monitor read the configuration while the cache may
  // show another caller's read of it (RezRaidMonitor::takeCacheRebuildRequest).
  virtual bool takeCacheRebuildRequest() { return false; }
};

// The RAID monitor that runs now, or null when none does. Its configuration
// text and statistics are read under storlibGuard, beside which the monitor
// replaces the text and rebuilds the library's tree.
std::unique_ptr<MonitorEventSource> runningMonitorSource();

// The running monitor's smart refresh period in seconds ("nrm.smartRefreshTime",
// 20 when set below 1); nullopt while no monitor object exists. Read under
// storlibGuard, under which the monitor object is deleted.
std::optional<int> runningMonitorSmartPeriod();

ACCESS_NAMESPACE_END
