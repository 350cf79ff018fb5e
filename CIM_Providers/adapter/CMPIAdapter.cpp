// The adapter object: creation, the teardown's order, and its shared fields.
// Each provider's own units give its start (initialize) and its destructor.
#include "CIM_Providers/adapter/CMPIAdapter.h"

#include <cctype>
#include <new>

#include "CIM_Providers/framework/EventThreadStop.h"
#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/ProviderStop.h"
#include "CIM_Providers/framework/TeardownGate.h"
#include "CIM_Providers/framework/os/KyvStaticMutex.h"

CIM_ADAPTER_NAMESPACE_BEGIN

using fwf::FrameworkFacade;

std::atomic<CMPIAdapter*> CMPIAdapter::m_adapins{nullptr};
std::atomic<CMPIAdapter*> CMPIAdapter::m_leftToHeldDelivery{nullptr};
std::atomic<bool> CMPIAdapter::m_tornDown{false};
std::atomic<bool> CMPIAdapter::m_threadsStopped{false};
// Made when the module is loaded and kept for its lifetime, so it is never
// destroyed while held.
namespace {
KyvStaticMutexStorage adapterMutexStorage;
}  // namespace
KyvMutexHandle CMPIAdapter::m_mutexObject = KyvMutexInitIn(&adapterMutexStorage);
IndicationSubscriptions CMPIAdapter::m_subscriptions;

namespace {

// Constant-initialised, with no destructor: requests may pass it while the
// process ends.
fwf::TeardownGate requestGate{fwf::TeardownGate::Holders::Requests};

}  // namespace

fwf::TeardownGate& CMPIAdapter::requests() { return requestGate; }

// The whole stop's bound is the sum of its steps' own bounds, in the order
// deleteInstance runs them.
static_assert(fwf::kProviderStopWaitMs ==
                  FrameworkFacade::kDeliveryDrainSeconds * 1000u + fwf::TeardownGate::kExitWaitMs + fwf::kStopWaitMs,
              "the provider stop's bound is its drain, its gate and its storage side in turn");

void CMPIAdapter::deleteAdapter(void* adapter) {
  fwf::TeardownGate::Pass pass(fwf::TeardownGate::ofModule(), "the adapter's release");
  if (!pass.admitted()) return;
  delete static_cast<CMPIAdapter*>(adapter);
}

void setRequestStatus(CMPIStatus* status, const CMPIBroker* broker, CMPIrc rc, const std::string& text) {
  if (status == nullptr) return;
  status->rc = rc;
  status->msg = nullptr;
  if (broker != nullptr && broker->eft != nullptr && broker->eft->newString != nullptr) {
    status->msg = broker->eft->newString(broker, text.c_str(), nullptr);
  }
}

void setRequestStatus(CMPIStatus* status, const CMPIBroker* broker, const fwf::CIMException& error) {
  setRequestStatus(status, broker,
                   static_cast<CMPIrc>(CMPIHelper::ConvertFrameWorkErrorCodeToCmpiErrorCode(error.getErrCode())),
                   error.getErrMessage());
}

CMPIAdapter::CMPIAdapter() {
  KyvTrace("Entering CMPIAdapter::CMPIAdapter()");
  KyvTrace("Exiting CMPIAdapter::CMPIAdapter()");
}

bool CMPIAdapter::startFacade(FrameworkFacade& facade) {
  if (!FrameworkFacade::registerForEvent(&CMPIAdapter::DeliverIndication)) {
    KyvLogMsg(KYV_LOG_DEBUG, "CALLBACK REGISTRATION UnSuccessful.");
    return false;
  }
  KyvLogMsg(KYV_LOG_DEBUG, "CALLBACK REGISTRATION Successful.");
  if (!facade.initialize()) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to initialize FrameworkFacade");
    return false;
  }
  KyvLogMsg(KYV_LOG_INFO, "Successfully initialized FrameworkFacade");
  return true;
}

bool CMPIAdapter::startOverTakenByTheEnd() {
  if (!fwf::TeardownGate::processEnding()) return false;
  KyvLogMsg(KYV_LOG_ERROR, "The provider's start is given up: the process is ending");
  return true;
}

void CMPIAdapter::tearDownFacade() {
  // Only a facade that exists is torn down; none is made for it.
  FrameworkFacade* facade = FrameworkFacade::existingInstance();
  if (facade == nullptr) return;
  FrameworkFacade::deRegisterForEvent();
  delete facade;
}

CMPIAdapter* CMPIAdapter::getInstance() {
  CMPIAdapter* adapter = published();
  if (adapter != nullptr || m_tornDown.load()) return adapter;
  if (KyvMutexLock(m_mutexObject) != KYV_SUCCESS) return nullptr;
  adapter = m_adapins.load(std::memory_order_relaxed);
  if (adapter == nullptr && !m_tornDown.load()) {
    adapter = new (std::nothrow) CMPIAdapter();
    m_adapins.store(adapter, std::memory_order_release);
  }
  KyvMutexUnlock(m_mutexObject);
  return adapter;
}

void CMPIAdapter::deleteInstance() {
  // Before any wait: slow work of a request inside (a service script) gives
  // up, and the request leaves. The stop's bound starts here: the drain and
  // the gate end within their own bounds, and the storage side gets what is
  // left of the whole, however late the steps before it ended.
  fwf::raiseProviderStop();
  // First no delivery may be inside the callback: one that runs holds the
  // published adapter.
  const bool drained = FrameworkFacade::deRegisterForEvent();
  if (!drained) fwf::noteOwnThreadLeft("a thread held in an indication delivery");
  if (KyvMutexLock(m_mutexObject) != KYV_SUCCESS) return;
  m_tornDown.store(true);
  CMPIAdapter* adapter = m_adapins.exchange(nullptr);
  KyvMutexUnlock(m_mutexObject);
  // Every step runs, whatever the drain gave: the request gate closes
  // (bounded), then the provider's own threads stop (bounded), whether
  // requests stay inside (held in the object manager's up-calls, or at work
  // past the bound) or a delivery is still held. Left running they would
  // reach the module's objects while the process's end destroys them.
  requests().close();
  // A request the object manager still holds in an up-call comes back
  // through the module's code: an unload after this stop must not unmap it.
  if (requests().leftInside()) fwf::keepModuleLoaded();
  stopThreads();
  if (fwf::ownThreadsLeft()) {
    // A thread the stop left (the listener inside the held delivery, an
    // operation on a slow controller) returns into the adapter, the facade
    // and its plug-ins: they stay, reachable from here, until the process
    // ends.
    m_leftToHeldDelivery.store(adapter);
    KyvLogMsg(KYV_LOG_ERROR,
              "CMPIAdapter::deleteInstance - A thread of the provider is still held (an indication delivery in the "
              "CIM server, or a controller operation); the provider's objects stay until the process ends");
    return;
  }
  // The destructor frees the provider classes that a request inside still
  // uses: the last request out releases the adapter.
  requests().releaseWhenIdle(&deleteAdapter, adapter);
}

void CMPIAdapter::stopThreads() {
  if (m_threadsStopped.exchange(true)) return;
  stopOwnThreads();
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

std::string CMPIAdapter::ToLower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string CMPIAdapter::ReturnEmptyStringIfNotNull(const char* text) {
  return text == nullptr ? std::string() : std::string(text);
}

CIM_ADAPTER_NAMESPACE_END
