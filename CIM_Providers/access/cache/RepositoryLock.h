#pragma once
// A repository's reader-writer lock taken for one scope: released by the
// destructor on every way out, or earlier by release(), which reports whether
// the unlock succeeded.

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/framework/os/KyvOs.h"

ACCESS_NAMESPACE_BEGIN

class RepositoryLock {
 public:
  enum class Mode { Read, Write };

  RepositoryLock(KyvReadWriteLockHandle lock, Mode mode) : m_lock(lock), m_mode(mode) {
    const KyvReturnCode taken =
        mode == Mode::Read ? KyvReadWriteLock_ReadLock(lock) : KyvReadWriteLock_WriteLock(lock);
    m_held = taken == KYV_SUCCESS;
  }
  ~RepositoryLock() { release(); }
  RepositoryLock(const RepositoryLock&) = delete;
  RepositoryLock& operator=(const RepositoryLock&) = delete;

  bool held() const { return m_held; }

  // False only when a held lock could not be released.
  bool release() {
    if (!m_held) return true;
    m_held = false;
    const KyvReturnCode freed =
        m_mode == Mode::Read ? KyvReadWriteLock_ReadUnLock(m_lock) : KyvReadWriteLock_WriteUnLock(m_lock);
    return freed == KYV_SUCCESS;
  }

 private:
  KyvReadWriteLockHandle m_lock;
  Mode m_mode;
  bool m_held = false;
};

ACCESS_NAMESPACE_END
