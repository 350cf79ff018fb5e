#pragma once
// An OS-layer mutex held for one scope: released by the destructor on every
// way out (exceptions included), or earlier by release().

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/framework/os/KyvOs.h"

ACCESS_NAMESPACE_BEGIN

class MutexLock {
 public:
  explicit MutexLock(KyvMutexHandle mutex) : m_mutex(mutex), m_held(KyvMutexLock(mutex) == KYV_SUCCESS) {}
  ~MutexLock() { release(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

  bool held() const { return m_held; }
  void release() {
    if (!m_held) return;
    m_held = false;
    KyvMutexUnlock(m_mutex);
  }

 private:
  KyvMutexHandle m_mutex;
  bool m_held;
};

ACCESS_NAMESPACE_END
