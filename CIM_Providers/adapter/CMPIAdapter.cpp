// The adapter object: creation and destruction, its shared fields, and the
// framework start.
#include "CIM_Providers/adapter/CMPIAdapter.h"

#include <new>

#include "CIM_Providers/framework/FrameworkFacade.h"

CIM_ADAPTER_NAMESPACE_BEGIN

using fwf::FrameworkFacade;

std::atomic<CMPIAdapter*> CMPIAdapter::m_adapins{nullptr};
// Made when the module is loaded and kept for its lifetime, so it is never
// destroyed while held.
KyvMutexHandle CMPIAdapter::m_mutexObject = KyvMutexInit();
std::atomic<int32_t> CMPIAdapter::m_numOfSubscriptions{0};

void setRequestStatus(CMPIStatus* status, const CMPIBroker* broker, CMPIrc rc, const std::string& text) {
  if (status == nullptr) return;
  status->rc = rc;
  status->msg = nullptr;
  if (broker != nullptr && broker->eft != nullptr && broker->eft->newString != nullptr) {
    status->msg = broker->eft->newString(broker, text.c_str(), nullptr);
  }
}

CMPIAdapter::CMPIAdapter() {
  KyvTrace("Entering CMPIAdapter::CMPIAdapter()");
  KyvTrace("Exiting CMPIAdapter::CMPIAdapter()");
}

CMPIAdapter::~CMPIAdapter() {
  KyvTrace("Entering CMPIAdapter::~CMPIAdapter()");
  FrameworkFacade* facade = FrameworkFacade::getInstance();
  if (facade != nullptr) {
    FrameworkFacade::deRegisterForEvent();
    delete facade;
  }
  KyvTrace("Exiting CMPIAdapter::~CMPIAdapter()");
}

CMPIAdapter* CMPIAdapter::getInstance() {
  CMPIAdapter* adapter = m_adapins.load(std::memory_order_acquire);
  if (adapter != nullptr) return adapter;
  if (KyvMutexLock(m_mutexObject) != KYV_SUCCESS) return nullptr;
  adapter = m_adapins.load(std::memory_order_relaxed);
  if (adapter == nullptr) {
    adapter = new (std::nothrow) CMPIAdapter();
    m_adapins.store(adapter, std::memory_order_release);
  }
  KyvMutexUnlock(m_mutexObject);
  return adapter;
}

void CMPIAdapter::deleteInstance() {
  if (KyvMutexLock(m_mutexObject) != KYV_SUCCESS) return;
  CMPIAdapter* adapter = m_adapins.exchange(nullptr);
  delete adapter;
  KyvMutexUnlock(m_mutexObject);
}

void CMPIAdapter::setContext(const CMPIContext* context) {
  std::lock_guard<std::mutex> lock(m_fieldsLock);
  m_context = context;
}

const CMPIContext* CMPIAdapter::getContext() {
  std::lock_guard<std::mutex> lock(m_fieldsLock);
  return m_context;
}

void CMPIAdapter::setBroker(const CMPIBroker* broker) {
  std::lock_guard<std::mutex> lock(m_fieldsLock);
  m_broker = broker;
}

const CMPIBroker* CMPIAdapter::getBroker() {
  std::lock_guard<std::mutex> lock(m_fieldsLock);
  return m_broker;
}

const CMPIContext* CMPIAdapter::getThreadContext() {
  std::lock_guard<std::mutex> lock(m_fieldsLock);
  return m_threadContext;
}

void CMPIAdapter::resetThreadContextToContext(const CMPIContext* context) {
  std::lock_guard<std::mutex> lock(m_fieldsLock);
  m_threadContext = context;
  m_threadContextPrepared = false;
}

void CMPIAdapter::setThreadContext(const CMPIBroker* broker, const CMPIContext* context) {
  CMPIContext* prepared = nullptr;
  if (broker != nullptr && broker->bft != nullptr && broker->bft->prepareAttachThread != nullptr &&
      context != nullptr) {
    prepared = broker->bft->prepareAttachThread(broker, context);
  }
  std::lock_guard<std::mutex> lock(m_fieldsLock);
  m_threadContext = prepared;
  m_threadContextPrepared = prepared != nullptr;
}

bool CMPIAdapter::initialize() {
  KyvTrace("Entering CMPIAdapter initialize()");
  bool result = false;
  FrameworkFacade* facade = FrameworkFacade::getInstance();
  if (facade == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to create FrameworkFacade instance");
  } else if (!FrameworkFacade::registerForEvent(&CMPIAdapter::DeliverIndication)) {
    KyvLogMsg(KYV_LOG_DEBUG, "CALLBACK REGISTRATION UnSuccessful.");
  } else {
    KyvLogMsg(KYV_LOG_DEBUG, "CALLBACK REGISTRATION Successful.");
    result = facade->initialize();
    if (result) {
      KyvLogMsg(KYV_LOG_INFO, "Successfully initialized FrameworkFacade");
    } else {
      KyvLogMsg(KYV_LOG_ERROR, "Failed to initialize FrameworkFacade");
    }
  }
  if (!initializeSMISProfileRegObjPaths()) return false;
  KyvTrace("Exiting CMPIAdapter initialize()");
  return result;
}

std::string CMPIAdapter::ReturnEmptyStringIfNotNull(const char* text) {
  return text == nullptr ? std::string() : std::string(text);
}

CIM_ADAPTER_NAMESPACE_END
