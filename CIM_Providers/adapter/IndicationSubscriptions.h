#pragma once
// The provider's indication subscriptions: the enable state that
// EnableIndications and DisableIndications set (a count of enables not
// matched by disables) and the number of active filters (activations not
// matched by deactivations). Indications are delivered while both hold. The
// framework's delivery flag is derived from them under the same lock as every
// change, so concurrent requests always leave the flag agreeing with them.
//
// A filter's lastActivation flag does not count: object managers differ in
// what it means (one sets it on every deactivation, another on the last class
// of one filter), and neither means that no other filter stays active.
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
  void filterDeactivated();

  // Enables not matched by disables.
  int32_t count();
  // Enabled and at least one filter active.
  bool delivering();

 private:
  // Sets the framework's flag; the lock is held.
  void publish();
  bool deliveringLocked() const { return m_count > 0 && m_activeFilters > 0; }

  std::mutex m_lock;
  int32_t m_count = 0;          // guarded by m_lock; never below 0
  int32_t m_activeFilters = 0;  // guarded by m_lock; never below 0
};

CIM_ADAPTER_NAMESPACE_END
