// The event manager's life and its request queue: the singleton, the
// callback, the one waiting request and the post that wakes the processor.
#include "CIM_Providers/access/events/RezIfEventManager.h"

#include <new>

#include "CIM_Providers/access/gateway/MutexLock.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"
#include "CIM_Providers/framework/PluginsManager.h"
#include "CIM_Providers/framework/TeardownGate.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// Published by getInstance and read there without the mutex, hence atomic. It is null before the
// first use, after a failed creation and once release has taken the manager out.
std::atomic<RezIfEventManager*> sOwnInstance{nullptr};
// The manager whose listener a held delivery keeps, until the process ends.
std::atomic<RezIfEventManager*> sLeftToHeldDelivery{nullptr};

// Plain data: a release that a teardown holds back past static destruction
// still finds it.
KyvMutexHandle sCreateMutex = nullptr;

// Creates the creation mutex at load and deletes the instance, then the
// mutex, at unload or the process's end, once no provider teardown uses
// them (TeardownGate).
class RezIfEventManagerCleanUp {
 public:
  RezIfEventManagerCleanUp() { sCreateMutex = KyvMutexInit(); }
  ~RezIfEventManagerCleanUp() { TeardownGate::ofModule().releaseWhenIdle(&release, nullptr); }
  RezIfEventManagerCleanUp(const RezIfEventManagerCleanUp&) = delete;
  RezIfEventManagerCleanUp& operator=(const RezIfEventManagerCleanUp&) = delete;
  KyvMutexHandle createMutex() const { return sCreateMutex; }

 private:
  // A listener left inside a delivery the CIM server holds keeps the
  // manager (and the mutex) for the process's end.
  static void release(void*) {
    // The exchange empties the pointer and takes the manager in one step, so getInstance stops
    // handing it out before it is ended. When none was ever made both tests below are skipped and
    // deleting null does nothing.
    RezIfEventManager* manager = sOwnInstance.exchange(nullptr);
    // The listener is ended here and not left to the destructor, because only after this stop is
    // it known whether the thread is still inside a delivery, and so whether the manager may be
    // deleted at all.
    if (manager != nullptr && manager->listenerRunning()) manager->terminateEventListener();
    if (manager != nullptr && manager->listenerLeftRunning()) {
      sLeftToHeldDelivery.store(manager);
      return;
    }
    delete manager;
    KyvMutexDelete(&sCreateMutex);
  }
};

RezIfEventManagerCleanUp _cleanup;

}  // namespace

void defaultEventListenerCbk(const uPollEvent& request) {
  KyvLogMsg(KYV_LOG_INFO, "[EventManager]Event AdapterID:%d-EventType:%X", request.adapterId, request.flags);
}

// Starts no thread: each one begins with its own init or start call.
RezIfEventManager::RezIfEventManager() {
  m_eventProcessorMutex = KyvMutexInit();
  if (m_eventProcessorMutex == nullptr)
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Failed to create Event processor Mutex");
  KyvCreateEvent(&m_eventObject, nullptr, nullptr);
}

// Ends whichever of the four threads still has a handle before the event and the mutex go, since
// stopThread posts to that event and the threads work on this object through the pointer they were
// started with.
RezIfEventManager::~RezIfEventManager() {
  if (m_listenerThread != nullptr) terminateEventListener();
  if (m_processThread != nullptr) terminateEventProcessThread();
  if (m_smartThread != nullptr) terminateSmartPropertiesProcessThread();
  if (m_jobRemoverThread != nullptr) terminateJobRemoverThread();
  if (m_eventObject != nullptr) KyvDestroyEvent(&m_eventObject);
  if (m_eventProcessorMutex != nullptr) KyvMutexDelete(&m_eventProcessorMutex);
}

RezIfEventManager* RezIfEventManager::getInstance() {
  RezIfEventManager* existing = sOwnInstance.load();
  if (existing != nullptr) return existing;
  MutexLock lock(_cleanup.createMutex());
  // Without the mutex nothing is created, as two threads could then each make a manager; the
  // caller gets whatever is published by now, possibly null.
  if (!lock.held()) return sOwnInstance.load();
  // Looked at again under the mutex: another thread may have made the manager between the first
  // load and the lock.
  existing = sOwnInstance.load();
  if (existing != nullptr) return existing;
  RezIfEventManager* made = new (std::nothrow) RezIfEventManager();
  // A failed allocation stores null, so the next call simply tries again.
  sOwnInstance.store(made);
  return made;
}

bool RezIfEventManager::invokeCallBack(uPollEvent& request) {
  bool called = false;
  {
    // The lock is held while the callback runs, so setCallBack returns only when no call of the
    // old callback is under way. The callback itself must not call setCallBack, resetCallBack or
    // isCallBackValid, which take the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(m_callbackLock);
    if (m_callback != nullptr) {
      m_callback(request);
      called = true;
    }
  }
  // Queued whether or not a callback was set, and before the post: a processor woken first could
  // find nothing waiting and sleep again with the request left behind.
  pushEvent(request);
  setEventObject();
  return called;
}

void RezIfEventManager::pushEvent(const uPollEvent& request) {
  std::lock_guard<std::mutex> lock(m_queueLock);
  if (m_waiting) {
    // Only the flags are merged; the other fields stay those of the first request. With flags 1
    // waiting for adapter 0, a request with flags 16 for adapter 2 leaves flags 17 and adapter 0.
    m_waiting->flags |= request.flags;
    return;
  }
  m_waiting = request;
}

unsigned RezIfEventManager::popEvent(uPollEvent& out) {
  std::lock_guard<std::mutex> lock(m_queueLock);
  if (!m_waiting) return ~0u;
  out = *m_waiting;
  // Emptied under the same lock as the copy, so a request arriving later starts a new entry and is
  // not merged into one already taken.
  m_waiting.reset();
  return 0;
}

// The answer is 0 in both cases, so a caller that must tell them apart has to preset `out`.
unsigned RezIfEventManager::peekEvent(uPollEvent& out) {
  std::lock_guard<std::mutex> lock(m_queueLock);
  if (m_waiting) out = *m_waiting;
  return 0;
}

bool RezIfEventManager::insertAdapterHandle(const unsigned int& adapter, void* const& handle) {
  // emplace leaves an existing entry as it is. The map keeps the bare pointer and takes no lock,
  // so callers must not insert from two threads at once.
  if (m_adapterHandles.emplace(adapter, handle).second) return true;
  KyvLogMsg(KYV_LOG_ERROR, "[ORUET]Handle already there in map for adapter%d", adapter);
  return false;
}

void RezIfEventManager::setEventObject() {
  // After a failed post the request stays in m_waiting and is served with the next post that
  // succeeds.
  if (KyvSetEvent(m_eventObject) != KYV_SUCCESS) KyvLogMsg(KYV_LOG_ERROR, "Failed to set event object");
}

// Waking does not prove that a request waits, because stopThread posts to the same event; the stop
// flag and the queue have to be looked at afterwards.
void RezIfEventManager::waitForPost() { KyvWaitOnEvent(m_eventObject); }

unsigned RezIfEventManager::setCallBack(EventCallback callback) {
  std::lock_guard<std::mutex> lock(m_callbackLock);
  m_callback = callback;
  return 1;
}

bool RezIfEventManager::isCallBackValid() {
  std::lock_guard<std::mutex> lock(m_callbackLock);
  return m_callback != nullptr;
}

void RezIfEventManager::resetCallBack() { setCallBack(defaultEventListenerCbk); }

bool RezIfEventManager::initEventProcessThread() {
  // A handle that is not null counts as running; stopThread sets it back to null, which allows a
  // new start.
  if (m_processThread != nullptr) return true;
  return startStoppableThread(m_processThread, rezEventProcessThread,
                              "[ORUIF]Failed to create the Event Process thread!");
}

bool RezIfEventManager::startStoppableThread(KyvThreadHandle& handle, KyvThreadStart entry, const char* failure) {
  // A thread started again after a stop must not end at its first look at
  // the stop flag.
  flagTermThread.store(false);
  return startThread(handle, entry, failure);
}

RezIfEventManager* RezIfEventManager::ofThreadArgument(void* argument) {
  // startThread passes the manager itself, so the fallback serves only an entry started with a
  // null argument, and getInstance may still answer null.
  return argument != nullptr ? static_cast<RezIfEventManager*>(argument) : getInstance();
}

bool RezIfEventManager::startThread(KyvThreadHandle& handle, KyvThreadStart entry, const char* failure) {
  handle = fwf::startOwnThread(entry, this, "RAID event manager's");
  if (handle != nullptr) return true;
  // Passed through "%s" so that a percent sign in the text is not read as a format.
  KyvLogMsg(KYV_LOG_ERROR, "%s", failure);
  return false;
}

unsigned RezIfEventManager::terminateEventProcessThread() { return terminateEventProcessThread(fwf::StopDeadline()); }

// The 1 is no proof that the thread has ended, as the wait is bounded by the deadline.
unsigned RezIfEventManager::terminateEventProcessThread(const fwf::StopDeadline& deadline) {
  stopThread(m_processThread, "RAID event processor", deadline);
  return 1;
}

bool RezIfEventManager::initSmartPropertiesProcessThread() { return startSmartPropertiesThread(runningMonitorSmartPeriod); }

bool RezIfEventManager::startSmartPropertiesThread(SmartPeriodSource period) {
  if (m_smartThread != nullptr) return true;
  // Stored before the start because the thread receives nothing but the manager's pointer. When
  // the thread already runs, the new period source is dropped and the old one stays in use.
  m_smartPeriod = std::move(period);
  return startStoppableThread(m_smartThread, rezSmartPropertiesProcessThread,
                              "[ORUIF]Failed to create the smart properties process thread!");
}

unsigned RezIfEventManager::terminateSmartPropertiesProcessThread() {
  return terminateSmartPropertiesProcessThread(fwf::StopDeadline());
}

unsigned RezIfEventManager::terminateSmartPropertiesProcessThread(const fwf::StopDeadline& deadline) {
  stopThread(m_smartThread, "SMART properties", deadline);
  return 1;
}

bool RezIfEventManager::initCompletedJobRemoverThread() {
  // The plug-in is looked up at each call of this function and not now, so the remover can start
  // before the plug-in is registered.
  return startCompletedJobRemover([](const std::string& className) -> fwf::AbstractProviderPlugin* {
    fwf::PluginsManager* plugins = fwf::PluginsManager::getInstance();
    return plugins != nullptr ? plugins->getPlugin(className) : nullptr;
  });
}

bool RezIfEventManager::startCompletedJobRemover(PluginLookup plugins) {
  if (m_jobRemoverThread != nullptr) return true;
  m_plugins = std::move(plugins);
  return startStoppableThread(m_jobRemoverThread, rezCompletedJobRemoverThread,
                              "[ORUIF]Failed to create the Completed Job Remover thread!");
}

unsigned RezIfEventManager::terminateJobRemoverThread() { return terminateJobRemoverThread(fwf::StopDeadline()); }

unsigned RezIfEventManager::terminateJobRemoverThread(const fwf::StopDeadline& deadline) {
  // The remover ends only on the stop flag: waiting without setting it would
  // wait for ever.
  stopThread(m_jobRemoverThread, "completed-job remover", deadline);
  return 1;
}

void RezIfEventManager::stopThread(KyvThreadHandle& handle, const char* name, const fwf::StopDeadline& deadline) {
  // The flag is set before the post: a thread woken the other way round could still read false and
  // go back to waiting. The flag is shared, so the other threads that end on it see this stop too.
  flagTermThread.store(true);
  setEventObject();
  fwf::joinEventThread(handle, name, deadline);
  handle = nullptr;
}

bool RezIfEventManager::rezExpandedContainerEvent(uPollEvent&) { return expandedEventTrace("rezExpandedContainerEvent"); }
bool RezIfEventManager::rezExpandedScsiEvent(uPollEvent&) { return expandedEventTrace("rezExpandedScsiEvent"); }
bool RezIfEventManager::rezExpandedFirmwareEvent(uPollEvent&) { return expandedEventTrace("rezExpandedFirmwareEvent"); }

bool RezIfEventManager::expandedEventTrace(const char* name) {
  traceLine(kTraceEnterSmis, name);
  traceLine(kTraceExitSmis, name);
  return true;
}

ACCESS_NAMESPACE_END
