#pragma once
// Holds the provider's storage-library guard for a scope. Without an
// installed storage gateway there is no one to share the library with, and
// the scope runs unguarded.

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/os/KyvOs.h"

CIM_NAMESPACE_BEGIN

class StorlibGuardLock {
 public:
  StorlibGuardLock() {
    fwf::StorageGateway* gateway = fwf::StorageSide::gateway();
    if (gateway == nullptr) return;
    KyvMutexHandle guard = gateway->getStorlibGuard();
    if (guard != nullptr && KyvMutexLock(guard) == KYV_SUCCESS) held_ = guard;
  }
  ~StorlibGuardLock() {
    if (held_ != nullptr) KyvMutexUnlock(held_);
  }
  StorlibGuardLock(const StorlibGuardLock&) = delete;
  StorlibGuardLock& operator=(const StorlibGuardLock&) = delete;

 private:
  KyvMutexHandle held_ = nullptr;
};

CIM_NAMESPACE_END
