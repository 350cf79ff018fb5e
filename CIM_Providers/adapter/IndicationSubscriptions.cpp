#include "CIM_Providers/adapter/IndicationSubscriptions.h"

#include "CIM_Providers/framework/Subscription.h"

CIM_ADAPTER_NAMESPACE_BEGIN

bool IndicationSubscriptions::enable() {
  std::lock_guard<std::mutex> lock(m_lock);
  ++m_count;
  publish();
  return deliveringLocked();
}

// The counts never go below 0: an unmatched disable or deactivation must not
// make a later enable or activation leave the flag clear.
void IndicationSubscriptions::disable() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_count > 0) --m_count;
  publish();
}

void IndicationSubscriptions::filterActivated() {
  std::lock_guard<std::mutex> lock(m_lock);
  ++m_activeFilters;
  publish();
}

void IndicationSubscriptions::filterDeactivated() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_activeFilters > 0) --m_activeFilters;
  publish();
}

int32_t IndicationSubscriptions::count() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_count;
}

bool IndicationSubscriptions::delivering() {
  std::lock_guard<std::mutex> lock(m_lock);
  return deliveringLocked();
}

void IndicationSubscriptions::publish() { fwf::m_subscription = deliveringLocked(); }

CIM_ADAPTER_NAMESPACE_END
