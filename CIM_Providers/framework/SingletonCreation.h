#pragma once
// createSingleton: the double-checked creation of the framework's singletons.
// A published instance is answered without the lock; otherwise it is made
// under the mutex, published, and its creation logged.

#include <atomic>

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/framework/os/KyvOs.h"

CIM_FWF_NAMESPACE_BEGIN

// make answers a new instance, or null when there is no memory for it. When
// another thread published the instance while this one waited for the mutex,
// that instance is answered, logged like a creation only with logFound.
template <typename T, typename Make>
T* createSingleton(std::atomic<T*>& slot, KyvMutexHandle mutex, const char* className, bool logFound, Make make) {
  T* instance = slot.load(std::memory_order_acquire);
  if (instance != nullptr) return instance;
  if (KyvMutexLock(mutex) != KYV_SUCCESS) return nullptr;
  instance = slot.load(std::memory_order_relaxed);
  if (instance != nullptr && !logFound) {
    KyvMutexUnlock(mutex);
    return instance;
  }
  if (instance == nullptr) {
    instance = make();
    if (instance == nullptr) {
      KyvMutexUnlock(mutex);
      KyvLogMsg(KYV_LOG_INFO, "Unlocked the mutex object");
      KyvLogMsg(KYV_LOG_INFO, "ERROR : Insufficient Memory : %s::getInstance", className);
      return nullptr;
    }
    slot.store(instance, std::memory_order_release);
  }
  KyvMutexUnlock(mutex);
  KyvLogMsg(KYV_LOG_INFO, "Unlocked the mutex object");
  KyvLogMsg(KYV_LOG_INFO, "Returning successfully formed %s singleton object", className);
  return instance;
}

CIM_FWF_NAMESPACE_END
