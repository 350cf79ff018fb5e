#pragma once
// ModuleOwned<T>: an object of the module made on its first use and kept for
// the module's lifetime, for state that request threads and the provider's
// own threads share. It must have static storage. When the module is
// unloaded, or the process ends, the object is deleted once no provider
// teardown uses it (TeardownGate::deleteWhenIdle); a thread that a stop left
// running keeps it until the process ends. A use after that makes it again.
#include <atomic>

#include "CIM_Providers/framework/TeardownGate.h"

CIM_FWF_NAMESPACE_BEGIN

template <typename T>
class ModuleOwned {
 public:
  constexpr ModuleOwned() = default;
  ~ModuleOwned() { TeardownGate::ofModule().deleteWhenIdle(m_object); }
  ModuleOwned(const ModuleOwned&) = delete;
  ModuleOwned& operator=(const ModuleOwned&) = delete;

  T& get() {
    T* object = m_object.load(std::memory_order_acquire);
    if (object != nullptr) return *object;
    T* made = new T();
    if (m_object.compare_exchange_strong(object, made, std::memory_order_acq_rel)) return *made;
    delete made;  // another thread made it first
    return *object;
  }

 private:
  std::atomic<T*> m_object{nullptr};
};

CIM_FWF_NAMESPACE_END
