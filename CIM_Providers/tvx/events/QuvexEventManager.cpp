#include "CIM_Providers/tvx/events/QuvexEventManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "CIM_Providers/framework/EventThreadStop.h"
#include "CIM_Providers/framework/TeardownGate.h"
#include "CIM_Providers/framework/os/KyvStaticMutex.h"
#include "CIM_Providers/tvx/events/TVX_CIMIndication.h"
#include "CIM_Providers/tvx/interface/PolicyEngineState.h"
#include "CIM_Providers/tvx/interface/TVXInterface.h"
#include "RaidLib/Util/Ret.h"
#include "RaidLib/Util/StorEventCollection.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltSystem.h"

TVX_NAMESPACE_BEGIN

std::atomic<bool> QuvexEventManager::flagTermThread{false};

namespace {

std::atomic<QuvexEventManager*> pOwnInstance{nullptr};
// The event manager whose listener a held delivery keeps, until the
// process ends.
std::atomic<QuvexEventManager*> leftToHeldDelivery{nullptr};
// Made when the module is loaded and kept for its lifetime.
KyvStaticMutexStorage createMutexStorage;
KyvMutexHandle s_CreateMutex = KyvMutexInitIn(&createMutexStorage);

// Stops the thread and deletes the event manager when the module is unloaded
// or the process ends, once no provider teardown uses it (TeardownGate).
// A listener left inside a delivery the CIM server holds keeps the event
// manager: it returns into it if the server ever answers.
class QuvexEventManagerCleanUp {
 public:
  ~QuvexEventManagerCleanUp() { TeardownGate::ofModule().releaseWhenIdle(&release, nullptr); }

 private:
  static void release(void*) {
    QuvexEventManager* manager = pOwnInstance.exchange(nullptr);
    if (manager == nullptr) return;
    manager->terminateEventListener();
    if (manager->listenerLeftRunning()) {
      leftToHeldDelivery.store(manager);
      return;
    }
    delete manager;
  }
};
QuvexEventManagerCleanUp _cleanup;

// The poll period, and how often its sleep looks at the stop flag: the
// teardown waits for this thread, and need not wait out the period.
constexpr uint64_t kPollPeriodMs = 5000;
constexpr uint64_t kStopLookMs = 100;

void sleepUntilNextPoll(const std::atomic<bool>& stopping) {
  const uint64_t due = clockMonotonicMs() + kPollPeriodMs;
  for (uint64_t now = clockMonotonicMs(); now < due && !stopping.load(); now = clockMonotonicMs())
    clockSleepMs(std::min(kStopLookMs, due - now));
}

constexpr const char* kPolicyStopped = "vandrell Plus - Policy Engine Service has stopped";
constexpr const char* kPolicyStarted = "vandrell Plus - Policy Engine Service has started running";

void* QuvexEventListenerThread(void* argument) {
  QuvexEventManager* manager = static_cast<QuvexEventManager*>(argument);
  try {
    manager->pollForEvent();
  } catch (...) {
    KyvLogMsg(KYV_LOG_ERROR, "QuvexEventListenerThread could not poll for event");
  }
  return nullptr;
}

bool hasTieringSystem() {
  TvxLibraryLock lock;
  return tieringSystem() != nullptr;
}

}  // namespace

QuvexEventManager::QuvexEventManager() = default;

QuvexEventManager::~QuvexEventManager() {
  if (m_thread != nullptr) terminateEventListener();
}

QuvexEventManager* QuvexEventManager::getInstance() {
  QuvexEventManager* instance = pOwnInstance.load(std::memory_order_acquire);
  if (instance != nullptr) return instance;
  if (KyvMutexLock(s_CreateMutex) != KYV_SUCCESS) return nullptr;
  instance = pOwnInstance.load(std::memory_order_acquire);
  if (instance == nullptr) {
    try {
      // The policy engine's state is read by the listener thread when it
      // starts: the service script never holds up the provider's start.
      instance = new QuvexEventManager();
      pOwnInstance.store(instance, std::memory_order_release);
    } catch (...) {
      KyvLogMsg(KYV_LOG_ERROR, "getInstance could not get Instance for QuvexEventManager");
      instance = nullptr;
    }
  }
  KyvMutexUnlock(s_CreateMutex);
  return instance;
}

QuvexEventManager* QuvexEventManager::existingInstance() { return pOwnInstance.load(std::memory_order_acquire); }

bool QuvexEventManager::initEventListener() {
  KyvTrace("Entering QuvexEventManager::initEventListener()");
  if (m_thread == nullptr) {
    // A listener started again after a stop runs.
    flagTermThread.store(false);
    m_threadLeft = false;
    m_thread = startOwnThread(&QuvexEventListenerThread, this, "tiering event listener");
    if (m_thread == nullptr) {
      KyvLogMsg(KYV_LOG_ERROR, "[QUVEX]Failed to create the Event listener thread!");
      KyvTrace("Exiting QuvexEventManager::initEventListener()");
      return false;
    }
  }
  KyvTrace("Exiting QuvexEventManager::initEventListener()");
  return true;
}

bool QuvexEventManager::terminateEventListener() { return terminateEventListener(StopDeadline()); }

bool QuvexEventManager::terminateEventListener(const StopDeadline& deadline) {
  KyvTrace("Entering QuvexEventManager::terminateEventListener()");
  flagTermThread.store(true);
  if (KyvCancelThreadSyncIO(m_thread) == 0) {
    KyvLogMsg(KYV_LOG_ERROR, "CancelSynchronousIo Failed for listner thread");
  }
  // A thread left running before stays counted as left.
  if (m_thread != nullptr) m_threadLeft = !joinEventThread(m_thread, "tiering event listener", deadline);
  m_thread = nullptr;
  KyvTrace("Exiting QuvexEventManager::terminateEventListener()");
  return true;
}

bool QuvexEventManager::listenerLeftRunning() const { return m_threadLeft; }

void QuvexEventManager::pollForEvent() {
  // The state at the start, which is not reported: read here, by the thread
  // that keeps it, so that no start waits for the service script.
  m_policyEngineRunning = hasTieringSystem() && policyEngineRunning([] { return flagTermThread.load(); });
  for (;;) {
    KyvTrace("Entering QuvexEventManager::pollForEvent()");
    sleepUntilNextPoll(flagTermThread);
    if (flagTermThread.load()) return;
    std::vector<zelt::StorEvent> toSend;
    if (collectEvents(toSend)) reportPolicyEngineEvent(toSend);
    // Sent after the library lock is released: a delivery may wait for the
    // object manager, which must not hold up requests.
    for (zelt::StorEvent& event : toSend) SendEventIndication(&event);
    KyvTrace("Exiting QuvexEventManager::pollForEvent()");
  }
}

bool QuvexEventManager::collectEvents(std::vector<zelt::StorEvent>& toSend) {
  TvxLibraryLock lock;
  zelt::ZeltAdapter* adapter = tieringAdapter();
  if (adapter == nullptr) return false;
  zelt::StorEventCollection events(0, 8, 0);
  adapter->getEvent(events);
  for (unsigned long i = 0; i < events.events.NumEntries(); ++i) {
    zelt::StorEvent* event = &events.events[static_cast<long>(i)];
    bool internal = false;
    if (!getEventdescription(event, internal)) {
      KyvLogMsg(KYV_LOG_DEBUG, "Going with event description from driver");
    }
    KyvLogMsg(KYV_LOG_DEBUG, "QuvexEventManager::pollForEvent() - EventDesc after processing: %.*s",
              static_cast<int>(sizeof event->description), event->description);
    if (internal) {
      KyvLogMsg(KYV_LOG_DEBUG, "QuvexEventManager::pollForEvent() - Ignoring internal pool related event ");
      continue;
    }
    toSend.push_back(*event);
  }
  return true;
}

void QuvexEventManager::reportPolicyEngineEvent(std::vector<zelt::StorEvent>& toSend) {
  // The teardown joins this thread: a script still running when it asks is
  // given up (a hung one would hold the teardown for ever), and its answer
  // says nothing of the engine.
  const auto ending = [] { return flagTermThread.load(); };
  const bool running = policyEngineRunning(ending);
  if (ending()) return;
  if (running == m_policyEngineRunning) return;
  const bool wasRunning = m_policyEngineRunning;
  m_policyEngineRunning = running;
  zelt::StorEvent event;
  event.eventTime = static_cast<uint32_t>(clockNow());
  event.eventCode = wasRunning ? kPolicyEngineStoppedCode : kPolicyEngineStartedCode;
  event.eventType = wasRunning ? 1 : 3;
  snprintf(event.description, sizeof event.description, "%s", wasRunning ? kPolicyStopped : kPolicyStarted);
  toSend.push_back(event);
  KyvLogMsg(KYV_LOG_DEBUG, "Delivered Policy Engine status Event with Code = %d", static_cast<int>(event.eventCode));
}

void QuvexEventManager::formatTimeStamp(unsigned char* buffer, long time) {
  if (buffer == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, " Buffer is empty");
    return;
  }
  time_t seconds = static_cast<time_t>(time);
  struct tm local {};
  if (localtime_r(&seconds, &local) == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to proces supplied timestamp");
    seconds = clockNow();
    localtime_r(&seconds, &local);
  }
  snprintf(reinterpret_cast<char*>(buffer), kTimeStampSize, "%.2d/%.2d/%d %.2d:%.2d:%.2d", local.tm_mon + 1,
           local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
}

void QuvexEventManager::SendEventIndication(zelt::StorEvent* event) {
  if (event == nullptr) return;
  unsigned char stamp[kTimeStampSize] = {0};
  formatTimeStamp(stamp, static_cast<long>(event->eventTime));
  // The code's hexadecimal text read as a decimal number (0x701 gives 701).
  char hex[16];
  snprintf(hex, sizeof hex, "%X", event->eventCode);
  const unsigned int code = static_cast<unsigned int>(strtoul(hex, nullptr, 10));
  const std::string description(event->description, strnlen(event->description, sizeof event->description));

  std::vector<CIMProperty> properties;
  properties.emplace_back("eventTime", CIMValue<std::string>(reinterpret_cast<char*>(stamp), false, false), true,
                          PDT_STRING, true);
  properties.emplace_back("eventCode", CIMValue<unsigned int>(code, false, false), false, PDT_UINT32, false);
  properties.emplace_back("eventType", CIMValue<unsigned int>(event->eventType, false, false), false, PDT_UINT32,
                          false);
  properties.emplace_back("eventDesc", CIMValue<std::string>(description, false, false), true, PDT_STRING, true);
  properties.emplace_back("Id", CIMValue<unsigned int>(event->eventID, false, false), false, PDT_UINT32, false);
  properties.emplace_back("ActionId", CIMValue<unsigned int>(event->actionID, false, false), false, PDT_UINT32,
                          false);
  char localTime[64] = {0};
  KyvGetLocalTime(localTime, 0);
  TVX_CIMIndication indication;
  indication.EventNotify(localTime, properties);
}

TVX_NAMESPACE_END
