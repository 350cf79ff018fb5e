#pragma once
// storlibGuard held for one scope, counted per thread so that code (and its
// tests) can ask whether the calling thread holds it. The guard is
// recursive: a wrapper called under a caller's hold takes it again.

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/framework/EventThreadStop.h"
#include "CIM_Providers/framework/os/KyvOs.h"

ACCESS_NAMESPACE_BEGIN

class StorlibGuardLock {
 public:
  StorlibGuardLock();
  // Waits for the guard only until the deadline has passed (the provider's
  // stop); held() tells whether it was taken.
  explicit StorlibGuardLock(const fwf::StopDeadline& deadline);
  ~StorlibGuardLock();
  StorlibGuardLock(const StorlibGuardLock&) = delete;
  StorlibGuardLock& operator=(const StorlibGuardLock&) = delete;

  // Whether the calling thread holds the guard through a StorlibGuardLock.
  static bool heldByThisThread();
  bool held() const { return m_held != nullptr; }

 private:
  KyvMutexHandle m_held = nullptr;
};

ACCESS_NAMESPACE_END
