// The listener thread: once a second it takes the RAID monitor's events,
// delivers an alert indication for each that is no task progress, keeps the
// newest of those no subscriber took while buffering is on, and queues one
// cache refresh.
#include <algorithm>
#include <optional>
#include <vector>

#include "CIM_Providers/access/events/EventIndication.h"
#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "CIM_Providers/access/gateway/MutexLock.h"
#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"
#include "CIM_Providers/framework/EventThreadStop.h"
#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/monitor/holder/QELRaidEventMonitor.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// The monitor's type of a task-progress event.
constexpr int32_t kTaskProgressEvent = 5;

void logEvent(const CIM_NS::NRMEvent& event) {
  KyvLogMsg(KYV_LOG_DEBUG, "[rezEventListenerThread] - NRM Event Description");
  KyvLogMsg(KYV_LOG_DEBUG, "[rezEventListenerThread] - NRM Event Code: %d", event.code);
  KyvLogMsg(KYV_LOG_DEBUG, "[rezEventListenerThread] - NRM Event Type: %d", event.type);
  KyvLogMsg(KYV_LOG_DEBUG, "[rezEventListenerThread] - NRM Event Description: %s", event.description.c_str());
  KyvLogMsg(KYV_LOG_DEBUG, "[rezEventListenerThread] - NRM Event Description END");
  KyvLogMsg(KYV_LOG_DEBUG, "[rezEventListenerThread] - NRM Event Source: %s", event.source.c_str());
  KyvLogMsg(KYV_LOG_DEBUG, "[rezEventListenerThread] - NRM Event Component: %s", event.component.c_str());
  KyvLogMsg(KYV_LOG_DEBUG, "[rezEventListenerThread] - NRM Event Recommended Action: %s",
            event.recommendedAction.c_str());
}

}  // namespace

void* rezEventListenerThread(void* argument) {
  RezIfEventManager* manager = RezIfEventManager::ofThreadArgument(argument);
  rezMethodTrace trace("rezEventListenerThread");
  KyvLogMsg(KYV_LOG_DEBUG, "[rezEventListenerThread] - Inside Event Listener Thread");
  if (manager != nullptr && CIM_NS::QELRaidEventMonitor::getInstance() != nullptr) {
    while (CIM_NS::continueThread.load()) {
      KyvLogMsg(KYV_LOG_DEBUG, "[rezEventListenerThread] - Getting the events from Rez Raid Monitor");
      std::unique_ptr<MonitorEventSource> source = manager->m_sources();
      if (source != nullptr) manager->listenerPass(*source);
      KyvSleep(1);
    }
  }
  KyvLogMsg(KYV_LOG_DEBUG, "[rezEventListenerThread] - Exiting Event Listener Thread");
  return nullptr;
}

void RezIfEventManager::listenerPass(MonitorEventSource& source) {
  if (isAccumulatedEventsReadyForDelivery()) deliverAccumulatedEvents();
  // Back from a delivery the stop gave up on: the monitor may be gone.
  if (m_listenerEnding.load()) return;
  // A monitor read that raised nothing may still leave the cache showing
  // another caller's read of an older state: it is rebuilt from the tree
  // now current.
  uPollEvent request;
  if (source.takeCacheRebuildRequest()) request.flags |= kRefreshWholeCache;
  const int waiting = source.getNumberOfEvents();
  std::vector<CIM_NS::NRMEvent> events(static_cast<size_t>(std::max(waiting, 0)));
  const int taken = waiting > 0 ? source.getEvents(events.data(), waiting) : 0;
  if (waiting > 0) KyvLogMsg(KYV_LOG_DEBUG, "[rezEventListenerThread] - Found %d Events", taken);
  if (QelREZInterface::isNotInitialized()) return;
  events.resize(static_cast<size_t>(std::max(0, std::min(taken, waiting))));

  std::string configuration;
  bool configurationRead = false;
  for (const CIM_NS::NRMEvent& event : events) {
    if (event.type == kTaskProgressEvent) {
      request.flags |= kRefreshJobs;
      continue;
    }
    request.flags |= kRefreshWholeCache;
    logEvent(event);
    if (!configurationRead) {
      configuration = source.configurationText();
      configurationRead = true;
    }
    const CIMInstance indication = buildEventIndication(event, configuration, source.smartStatistics());
    const bool delivered = FrameworkFacade::notify(indication);
    // A delivery the CIM server held may come back after the provider's
    // stop gave up on it: the monitor and its library are gone then, and
    // the thread touches nothing more but this manager (kept for it) on its
    // way out.
    if (m_listenerEnding.load()) return;
    // Only what reached no subscriber is kept for later: one that a
    // subscriber took would reach it a second time when the buffer is sent.
    if (!delivered && enableQelEventBuffer.load()) accumulateEvent(indication);
    KyvLogMsg(KYV_LOG_DEBUG, "[rezEventListenerThread] - Notify Done: %d", delivered ? 1 : 0);
  }
  if (request.flags == 0) return;
  std::optional<MutexLock> processing;
  if (m_eventProcessorMutex != nullptr) processing.emplace(m_eventProcessorMutex);
  invokeCallBack(request);
}

bool RezIfEventManager::initEventListener() { return startEventListener(runningMonitorSource); }

bool RezIfEventManager::startEventListener(SourceFactory sources) {
  if (m_listenerThread != nullptr) return true;
  m_listenerEnding.store(false);
  m_sources = std::move(sources);
  return startThread(m_listenerThread, rezEventListenerThread, "[ORUIF]Failed to create the Event listener thread!");
}

unsigned RezIfEventManager::terminateEventListener() {
  // The listener's pass uses the monitor's events and the library: it ends
  // before the monitor (and with it the library) goes away. A listener left
  // inside a held delivery touches neither when it comes back (its pass
  // ends at the stop), so they go all the same.
  const fwf::StopDeadline deadline;
  endEventListener(deadline);
  stopRaidMonitor(deadline, false);
  return 1;
}

void RezIfEventManager::endEventListener(const fwf::StopDeadline& deadline) {
  KyvLogMsg(KYV_LOG_DEBUG, "terminateEventListener - Stopping Rez Raid Monitor");
  m_listenerEnding.store(true);
  CIM_NS::continueThread.store(false);
  setCallBack(nullptr);
  if (m_listenerThread != nullptr) m_listenerLeft = !fwf::joinEventThread(m_listenerThread, "RAID event listener", deadline);
  m_listenerThread = nullptr;
}

void RezIfEventManager::stopRaidMonitor() {
  if (CIM_NS::QELRaidEventMonitor* holder = CIM_NS::QELRaidEventMonitor::getInstance()) holder->stop();
}

void RezIfEventManager::askRaidMonitorToStop() {
  if (CIM_NS::QELRaidEventMonitor* holder = CIM_NS::QELRaidEventMonitor::getInstance()) holder->askToStop();
}

void RezIfEventManager::stopRaidMonitor(const fwf::StopDeadline& deadline, bool keepObjects) {
  if (CIM_NS::QELRaidEventMonitor* holder = CIM_NS::QELRaidEventMonitor::getInstance())
    holder->stop(deadline, keepObjects);
}

ACCESS_NAMESPACE_END
