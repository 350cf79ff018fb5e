// Subscriptions, the thread context for deliveries and the indication
// callback.
#include <exception>

#include "CIM_Providers/adapter/CMPIAdapter.h"
#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/FrameworkFacade.h"

CIM_ADAPTER_NAMESPACE_BEGIN

using fwf::CIMException;
using fwf::CIMValue;
using fwf::FrameworkFacade;

void CMPIAdapter::EnableIndications(CMPIIndicationMI*, const CMPIContext*, const CMPIBroker*, CMPIStatus*) {
  KyvTrace("Entering CMPIAdapter::EnableIndications");
  const bool subscribed = m_subscriptions.enable();
  KyvLogMsg(KYV_LOG_INFO, "CMPIAdapter::EnableIndications --> m_subscription = %d", subscribed ? 1 : 0);
  KyvTrace("Exiting CMPIAdapter::EnableIndications");
}

void CMPIAdapter::DisableIndications(CMPIIndicationMI*, const CMPIContext*, const CMPIBroker*, CMPIStatus*) {
  KyvTrace("Entering CMPIAdapter::DisableIndications");
  m_subscriptions.disable();
  KyvTrace("Exiting CMPIAdapter::DisableIndications");
}

void CMPIAdapter::ActivateFilter(CMPIIndicationMI*, const CMPIContext* context, const CMPISelectExp*, const char*,
                                 const CMPIObjectPath*, CMPIBoolean, const CMPIBroker* broker, CMPIStatus* status) {
  KyvTrace("Entering CMPIAdapter::ActivateFilter");
  try {
    setContext(context);
    setBroker(broker);
    // The request's own context is prepared, not whatever another request
    // stored meanwhile.
    setThreadContext(broker, context);
    if (getThreadContext() == nullptr) resetThreadContextToContext(context);
    m_subscriptions.filterActivated();
  } catch (const CIMException& e) {
    setRequestStatus(status, broker, e);
  } catch (...) {
    setRequestStatus(status, broker, CMPI_RC_ERR_FAILED, "Failed : Unknown Error");
  }
  KyvTrace("Exiting CMPIAdapter::ActivateFilter");
}

// Deliveries stop with the last active filter, whether or not the object
// manager disables indications afterwards. lastActivation is not a count:
// object managers set it on every deactivation or on the last class of one
// filter, with other filters still active.
void CMPIAdapter::DeActivateFilter(CMPIIndicationMI*, const CMPIContext*, const CMPISelectExp*, const char*,
                                   const CMPIObjectPath*, CMPIBoolean, const CMPIBroker*, CMPIStatus*) {
  KyvTrace("Entering CMPIAdapter::DeActivateFilter");
  m_subscriptions.filterDeactivated();
  KyvTrace("Exiting CMPIAdapter::DeActivateFilter");
}

void CMPIAdapter::MustPoll(CMPIIndicationMI*, const CMPIContext*, const CMPISelectExp*, const char*,
                           const CMPIObjectPath*, const CMPIBroker*, CMPIStatus* status) {
  KyvTrace("Entering CMPIAdapter::MustPoll");
  if (status != nullptr) *status = CMPIStatus{CMPI_RC_OK, nullptr};
  KyvTrace("Exiting CMPIAdapter::MustPoll");
}

void CMPIAdapter::AuthorizeFilter(CMPIIndicationMI*, const CMPIContext*, const CMPISelectExp*, const char*,
                                  const CMPIObjectPath*, const char*, const CMPIBroker*, CMPIStatus* status) {
  KyvTrace("Entering CMPIAdapter::AuthorizeFilter");
  if (status != nullptr) *status = CMPIStatus{CMPI_RC_OK, nullptr};
  KyvTrace("Exiting CMPIAdapter::AuthorizeFilter");
}

bool CMPIAdapter::DeliverIndication(CIMInstance& indication) {
  // Runs on the provider's event threads: nothing may escape towards them.
  try {
    KyvTrace("Entering CMPIAdapter::DeliverIndication()");
    // Never creates the adapter nor waits for its creation lock: the teardown
    // waits for this delivery to end before it unpublishes the adapter.
    CMPIAdapter* adapter = published();
    if (adapter == nullptr) {
      KyvLogMsg(KYV_LOG_ERROR, "Failed to get CMPIAdapter singleton instance");
      KyvTrace("Exiting CMPIAdapter::DeliverIndication()");
      return false;
    }
    if (!m_subscriptions.delivering()) {
      KyvLogMsg(KYV_LOG_INFO, "No subscription to service indications");
      KyvTrace("Exiting CMPIAdapter::DeliverIndication()");
      return true;
    }
    const CMPIBroker* broker = nullptr;
    const CMPIContext* context = nullptr;
    const CMPIContext* threadContext = nullptr;
    bool prepared = false;
    {
      std::lock_guard<std::mutex> lock(adapter->m_fieldsLock);
      broker = adapter->m_broker;
      context = adapter->m_context;
      threadContext = adapter->m_threadContext;
      prepared = adapter->m_threadContextPrepared;
    }
    if (broker == nullptr || context == nullptr) {
      KyvLogMsg(KYV_LOG_ERROR, "NULL broker or context");
      KyvTrace("Exiting CMPIAdapter::DeliverIndication()");
      return false;
    }
    // Only a context the broker prepared for other threads may be attached;
    // a request's own context may have ended.
    if (threadContext == nullptr || threadContext == context || !prepared) {
      KyvLogMsg(KYV_LOG_INFO, "Could not deliver indication");
      KyvLogMsg(KYV_LOG_INFO, "#***#Thread Context not equal to Original Context");
      return false;
    }
    if (broker->bft == nullptr || broker->bft->attachThread == nullptr ||
        broker->bft->attachThread(broker, threadContext).rc != CMPI_RC_OK) {
      KyvLogMsg(KYV_LOG_ERROR, "Failed to attach context to new thread");
      KyvTrace("Exiting CMPIAdapter::DeliverIndication()");
      return false;
    }
    CMPIInstance* instance = CMPIHelper::FrameworkInstanceToCMPIInstance(indication, broker, nullptr);
    if (instance == nullptr || instance->hdl == nullptr) {
      KyvLogMsg(KYV_LOG_ERROR, "Failed to convert CMPI Instance to Framework Instance");
      KyvTrace("Exiting CMPIAdapter::DeliverIndication()");
      return false;
    }
    const std::string nameSpace = indication.getPath().getNameSpace();
    CMPIStatus delivered{CMPI_RC_ERR_FAILED, nullptr};
    if (broker->bft->deliverIndication != nullptr) {
      delivered = broker->bft->deliverIndication(broker, threadContext, nameSpace.c_str(), instance);
    }
    if (delivered.rc == CMPI_RC_OK) {
      CMRelease(instance);
      KyvTrace("Exiting CMPIAdapter::DeliverIndication()");
      return true;
    }
    KyvLogMsg(KYV_LOG_ERROR, "Failed to deliver indication");
    KyvTrace("Exiting CMPIAdapter::DeliverIndication()");
    return false;
  } catch (const CIMException& e) {
    KyvLogMsg(KYV_LOG_ERROR, "CMPIAdapter::DeliverIndication() caught CIMException: ErrCode = %d, ErrMessage= %s",
              static_cast<int>(e.getErrCode()), e.getErrMessage().c_str());
  } catch (...) {
    KyvLogMsg(KYV_LOG_ERROR, "CMPIAdapter::DeliverIndication() caught Anonymous Exception");
  }
  return false;
}

CIM_ADAPTER_NAMESPACE_END
