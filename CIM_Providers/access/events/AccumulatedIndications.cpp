// The buffer of the indications no subscriber took, kept from load until a
// client first reads the job view, then delivered in the listener's next
// pass.
#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "CIM_Providers/framework/FrameworkFacade.h"

ACCESS_NAMESPACE_BEGIN

std::atomic<bool> RezIfEventManager::enableQelEventBuffer{true};

void RezIfEventManager::setQelEventBuffer(bool enabled) { enableQelEventBuffer.store(enabled); }

// Appends first and trims from the front after, so a full buffer loses its oldest indication and
// keeps the newest.
void RezIfEventManager::accumulateEvent(CIMInstance indication) {
  KyvTrace("Entering QelREZIfEventManager::accumulateEvent()");
  {
    std::lock_guard<std::mutex> lock(m_bufferLock);
    m_accumulated.push_back(indication);
    while (m_accumulated.size() > kAccumulatedIndications) m_accumulated.pop_front();
  }
  KyvTrace("Exiting QelREZIfEventManager::accumulateEvent()");
}

// While buffering is on, the answer is false even with indications waiting; they become ready only
// once setQelEventBuffer(false) was called.
bool RezIfEventManager::isAccumulatedEventsReadyForDelivery() {
  if (enableQelEventBuffer.load()) return false;
  std::lock_guard<std::mutex> lock(m_bufferLock);
  return !m_accumulated.empty();
}

size_t RezIfEventManager::accumulatedCount() {
  std::lock_guard<std::mutex> lock(m_bufferLock);
  return m_accumulated.size();
}

void RezIfEventManager::deliverAccumulatedEvents() {
  KyvTrace("Entering QelREZIfEventManager::deliverAccumulatedEvents()");
  std::deque<CIMInstance> kept;
  {
    std::lock_guard<std::mutex> lock(m_bufferLock);
    // The swap empties the buffer in one step and the lock ends before delivery, so
    // accumulateEvent can go on storing while notify runs. Whatever arrives meanwhile waits for
    // the next delivery.
    kept.swap(m_accumulated);
  }
  KyvLogMsg(KYV_LOG_DEBUG, "About to deliver %d accumulated events", static_cast<int>(kept.size()));
  int number = 0;
  for (CIMInstance& indication : kept) {
    ++number;
    // A failed delivery does not stop the loop and is not put back in the buffer. It is logged
    // only if the indication has an "eventCode" with a value; the number is its position, from 1.
    if (FrameworkFacade::notify(indication)) continue;
    CIMProperty* code = indication.getPropertyByName("eventCode");
    if (code != nullptr && !code->uint32Value().m_data.empty())
      KyvLogMsg(KYV_LOG_DEBUG, "Failed to deliver event# %d with EventCode: %ld from accumulated events to Agent",
                number, static_cast<long>(code->uint32Value().m_data.front()));
  }
  KyvLogMsg(KYV_LOG_DEBUG, "Completed delivery of all accumulated events to Agent");
  KyvTrace("Exiting QelREZIfEventManager::deliverAccumulatedEvents()");
}

ACCESS_NAMESPACE_END
