#pragma once
// Holds the provider's storage-library guard for a scope. Without an
// installed storage gateway there is no one to share the library with, and
// the scope runs unguarded.

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/framework/EventThreadStop.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidLib/Util/SystemClock.h"

CIM_NAMESPACE_BEGIN

class StorlibGuardLock {
 public:
  StorlibGuardLock() {
    KyvMutexHandle guard = installedGuard();
    if (guard != nullptr && KyvMutexLock(guard) == KYV_SUCCESS) held_ = guard;
  }
  // The stop's take: waits for the guard only until the deadline has
  // passed (a method or a re-read on a slow controller may hold it for
  // minutes). taken() tells whether the scope may use the library.
  explicit StorlibGuardLock(const fwf::StopDeadline& deadline) {
    KyvMutexHandle guard = installedGuard();
    if (guard == nullptr) {
      taken_ = true;
      return;
    }
    for (;;) {
      if (KyvMutexTryLock(guard) == KYV_SUCCESS) {
        held_ = guard;
        taken_ = true;
        return;
      }
      if (deadline.passed()) return;
      clockSleepMs(kLookMs);
    }
  }
  ~StorlibGuardLock() {
    if (held_ != nullptr) KyvMutexUnlock(held_);
  }
  StorlibGuardLock(const StorlibGuardLock&) = delete;
  StorlibGuardLock& operator=(const StorlibGuardLock&) = delete;

  bool taken() const { return taken_; }

 private:
  static constexpr uint64_t kLookMs = 10;
  static KyvMutexHandle installedGuard() {
    fwf::StorageGateway* gateway = fwf::StorageSide::gateway();
    return gateway != nullptr ? gateway->getStorlibGuard() : nullptr;
  }

  KyvMutexHandle held_ = nullptr;
  bool taken_ = false;
};

CIM_NAMESPACE_END
