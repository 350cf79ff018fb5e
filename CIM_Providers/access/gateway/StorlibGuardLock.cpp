/*
 * Holds the guard for one scope, either waiting for it without limit or trying until a deadline.
 * The per-thread depth counts only successful takes; a failed one leaves m_held null, and the
 * destructor then touches neither count nor mutex.
 */
#include "CIM_Providers/access/gateway/StorlibGuardLock.h"

#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "RaidLib/Util/SystemClock.h"

ACCESS_NAMESPACE_BEGIN

namespace {
thread_local int t_depth = 0;

constexpr uint64_t kLookMs = 10;

}  // namespace

StorlibGuardLock::StorlibGuardLock() {
  KyvMutexHandle guard = QelREZInterface::storlibGuardHandle();
  if (guard == nullptr || KyvMutexLock(guard) != KYV_SUCCESS) return;
  m_held = guard;
  ++t_depth;
}

StorlibGuardLock::StorlibGuardLock(const fwf::StopDeadline& deadline) {
  KyvMutexHandle guard = QelREZInterface::storlibGuardHandle();
  if (guard == nullptr) return;
  for (;;) {
    // Trying before the deadline test lets a free guard be taken even when the deadline has
    // already passed.
    if (KyvMutexTryLock(guard) == KYV_SUCCESS) {
      m_held = guard;
      ++t_depth;
      return;
    }
    if (deadline.passed()) return;
    clockSleepMs(kLookMs);
  }
}

StorlibGuardLock::~StorlibGuardLock() {
  if (m_held == nullptr) return;
  --t_depth;
  KyvMutexUnlock(m_held);
}

bool StorlibGuardLock::heldByThisThread() { return t_depth > 0; }

ACCESS_NAMESPACE_END
