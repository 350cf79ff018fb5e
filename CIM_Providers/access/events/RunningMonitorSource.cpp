/*
 * Adapts the running RAID monitor to the MonitorEventSource interface, passing event reads and the
 * cache-rebuild request straight to it. SMART statistics and the configuration text are read under
 * the storage library guard. The two free functions look the monitor up through its holder on each
 * call and answer with an empty result while there is none, so a caller can simply ask again.
 */
#include "CIM_Providers/access/events/MonitorEventSource.h"

#include "CIM_Providers/access/gateway/StorlibGuardLock.h"
#include "CIM_Providers/monitor/RezRaidMonitor.h"
#include "CIM_Providers/monitor/holder/QELRaidEventMonitor.h"

ACCESS_NAMESPACE_BEGIN

namespace {

class RunningMonitorSource : public MonitorEventSource {
 public:
  explicit RunningMonitorSource(CIM_NS::RezRaidMonitor& monitor) : m_monitor(monitor) {}
  int getNumberOfEvents() override { return m_monitor.getNumberOfEvents(); }
  int getEvents(CIM_NS::NRMEvent* out, int n) override { return m_monitor.getEvents(out, n); }
  // Copied under storlibGuard.
  std::string configurationText() override { return CIM_NS::copyXmlBuffer(); }
  std::string smartStatistics() override {
    StorlibGuardLock guard;
    return m_monitor.getSmartStats();
  }
  bool takeCacheRebuildRequest() override { return m_monitor.takeCacheRebuildRequest(); }

 private:
  // Borrowed, not owned: the monitor has to outlive this source.
  CIM_NS::RezRaidMonitor& m_monitor;
};

}  // namespace

std::unique_ptr<MonitorEventSource> runningMonitorSource() {
  CIM_NS::QELRaidEventMonitor* holder = CIM_NS::QELRaidEventMonitor::getInstance();
  CIM_NS::RezRaidMonitor* monitor = holder != nullptr ? holder->getMonitor() : nullptr;
  if (monitor == nullptr) return nullptr;
  return std::make_unique<RunningMonitorSource>(*monitor);
}

std::optional<int> runningMonitorSmartPeriod() {
  CIM_NS::QELRaidEventMonitor* holder = CIM_NS::QELRaidEventMonitor::getInstance();
  if (holder == nullptr) return std::nullopt;
  StorlibGuardLock guard;
  CIM_NS::RezRaidMonitor* monitor = holder->getMonitor();
  // No value means no monitor, which a caller can tell from a period of 0.
  if (monitor == nullptr) return std::nullopt;
  return monitor->smartRefreshTime;
}

ACCESS_NAMESPACE_END
