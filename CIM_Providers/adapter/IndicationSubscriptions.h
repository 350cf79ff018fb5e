#pragma once
// The provider's indication subscriptions: the count of enable requests not
// matched by disable requests, and the active filters. The framework's
// delivery flag is derived from the count under the same lock as every change
// of it, so concurrent enables and disables always leave the two agreeing.
// Deactivating the last active filter ends the subscriptions: object managers
// in use may deactivate a subscription's filter without disabling
// indications.
#include <cstdint>
#include <mutex>

#include "CIM_Providers/adapter/AdapterNamespace.h"

CIM_ADAPTER_NAMESPACE_BEGIN

class IndicationSubscriptions {
 public:
  // The delivery flag after the change.
  bool enable();
  void disable();
  void filterActivated();
  // `last` is the object manager's word that no filter stays active.
  void filterDeactivated(bool last);

  int32_t count();

 private:
  // Sets the framework's flag from the count; the lock is held.
  void publish();

  std::mutex m_lock;
  int32_t m_count = 0;          // guarded by m_lock; never below 0
  int32_t m_activeFilters = 0;  // guarded by m_lock; never below 0
};

CIM_ADAPTER_NAMESPACE_END
