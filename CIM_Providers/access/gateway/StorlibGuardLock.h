#pragma once
// storlibGuard held for one scope, counted per thread so that code (and its
// tests) can ask whether the calling thread holds it. The guard is
// recursive: a wrapper called under a caller's hold takes it again.

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/gateway/MutexLock.h"

ACCESS_NAMESPACE_BEGIN

class StorlibGuardLock {
 public:
  StorlibGuardLock();
  ~StorlibGuardLock();
  StorlibGuardLock(const StorlibGuardLock&) = delete;
  StorlibGuardLock& operator=(const StorlibGuardLock&) = delete;

  // Whether the calling thread holds the guard through a StorlibGuardLock.
  static bool heldByThisThread();

 private:
  MutexLock m_lock;
};

ACCESS_NAMESPACE_END
