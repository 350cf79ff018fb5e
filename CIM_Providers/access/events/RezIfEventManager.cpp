// The event manager's life and its request queue: the singleton, the
// callback, the one waiting request and the post that wakes the processor.
#include "CIM_Providers/access/events/RezIfEventManager.h"

#include <new>

#include "CIM_Providers/access/gateway/MutexLock.h"

ACCESS_NAMESPACE_BEGIN

namespace {

std::atomic<RezIfEventManager*> sOwnInstance{nullptr};

// Creates the creation mutex at load and deletes the instance, then the
// mutex, at unload.
class RezIfEventManagerCleanUp {
 public:
  RezIfEventManagerCleanUp() : m_createMutex(KyvMutexInit()) {}
  ~RezIfEventManagerCleanUp() {
    delete sOwnInstance.exchange(nullptr);
    KyvMutexDelete(&m_createMutex);
  }
  RezIfEventManagerCleanUp(const RezIfEventManagerCleanUp&) = delete;
  RezIfEventManagerCleanUp& operator=(const RezIfEventManagerCleanUp&) = delete;
  KyvMutexHandle createMutex() const { return m_createMutex; }

 private:
  KyvMutexHandle m_createMutex;
};

RezIfEventManagerCleanUp _cleanup;

}  // namespace

void defaultEventListenerCbk(const uPollEvent& request) {
  KyvLogMsg(KYV_LOG_INFO, "[EventManager]Event AdapterID:%d-EventType:%X", request.adapterId, request.flags);
}

RezIfEventManager::RezIfEventManager() {
  m_eventProcessorMutex = KyvMutexInit();
  if (m_eventProcessorMutex == nullptr)
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Failed to create Event processor Mutex");
  KyvCreateEvent(&m_eventObject, nullptr, nullptr);
}

RezIfEventManager::~RezIfEventManager() {
  if (m_listenerThread != nullptr) terminateEventListener();
  if (m_processThread != nullptr) terminateEventProcessThread();
  if (m_eventObject != nullptr) KyvDestroyEvent(&m_eventObject);
  if (m_eventProcessorMutex != nullptr) KyvMutexDelete(&m_eventProcessorMutex);
}

RezIfEventManager* RezIfEventManager::getInstance() {
  RezIfEventManager* existing = sOwnInstance.load();
  if (existing != nullptr) return existing;
  MutexLock lock(_cleanup.createMutex());
  if (!lock.held()) return sOwnInstance.load();
  existing = sOwnInstance.load();
  if (existing != nullptr) return existing;
  RezIfEventManager* made = new (std::nothrow) RezIfEventManager();
  sOwnInstance.store(made);
  return made;
}

bool RezIfEventManager::invokeCallBack(uPollEvent& request) {
  bool called = false;
  {
    std::lock_guard<std::mutex> lock(m_callbackLock);
    if (m_callback != nullptr) {
      m_callback(request);
      called = true;
    }
  }
  pushEvent(request);
  setEventObject();
  return called;
}

void RezIfEventManager::pushEvent(const uPollEvent& request) {
  std::lock_guard<std::mutex> lock(m_queueLock);
  if (m_waiting) {
    m_waiting->flags |= request.flags;
    return;
  }
  m_waiting = request;
}

unsigned RezIfEventManager::popEvent(uPollEvent& out) {
  std::lock_guard<std::mutex> lock(m_queueLock);
  if (!m_waiting) return ~0u;
  out = *m_waiting;
  m_waiting.reset();
  return 0;
}

void RezIfEventManager::setEventObject() {
  if (KyvSetEvent(m_eventObject) != KYV_SUCCESS) KyvLogMsg(KYV_LOG_ERROR, "Failed to set event object");
}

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

bool RezIfEventManager::initEventProcessThread() {
  if (m_processThread != nullptr) return true;
  // A processor started again after a stop must not end at its first post.
  flagTermThread.store(false);
  return startThread(m_processThread, rezEventProcessThread, "[ORUIF]Failed to create the Event Process thread!");
}

bool RezIfEventManager::startThread(KyvThreadHandle& handle, KyvThreadStart entry, const char* failure) {
  handle = KyvThreadCreate(entry, this);
  if (handle != nullptr) return true;
  KyvLogMsg(KYV_LOG_ERROR, "%s", failure);
  return false;
}

unsigned RezIfEventManager::terminateEventProcessThread() {
  flagTermThread.store(true);
  setEventObject();
  KyvWaitForThreadTerminate(m_processThread);
  m_processThread = nullptr;
  return 1;
}

ACCESS_NAMESPACE_END
