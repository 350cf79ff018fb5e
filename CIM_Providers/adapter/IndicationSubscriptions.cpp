#include "CIM_Providers/adapter/IndicationSubscriptions.h"

#include "CIM_Providers/framework/Subscription.h"

CIM_ADAPTER_NAMESPACE_BEGIN

bool IndicationSubscriptions::enable() {
  std::lock_guard<std::mutex> lock(m_lock);
  ++m_count;
  publish();
  return m_count > 0;
}

// The count never goes below 0: an unmatched disable must not make a later
// enable leave the flag clear.
void IndicationSubscriptions::disable() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_count > 0) --m_count;
  publish();
}

void IndicationSubscriptions::filterActivated() {
  std::lock_guard<std::mutex> lock(m_lock);
  ++m_activeFilters;
}

void IndicationSubscriptions::filterDeactivated(bool last) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_activeFilters > 0) --m_activeFilters;
  if (last) m_activeFilters = 0;
  if (m_activeFilters == 0) m_count = 0;
  publish();
}

int32_t IndicationSubscriptions::count() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_count;
}

void IndicationSubscriptions::publish() { fwf::m_subscription = m_count > 0; }

CIM_ADAPTER_NAMESPACE_END
