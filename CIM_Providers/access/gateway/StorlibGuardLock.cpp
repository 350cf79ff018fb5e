#include "CIM_Providers/access/gateway/StorlibGuardLock.h"

#include "CIM_Providers/access/gateway/QelREZInterface.h"

ACCESS_NAMESPACE_BEGIN

namespace {
thread_local int t_depth = 0;
}  // namespace

StorlibGuardLock::StorlibGuardLock() : m_lock(QelREZInterface::storlibGuardHandle()) {
  if (m_lock.held()) ++t_depth;
}

StorlibGuardLock::~StorlibGuardLock() {
  if (m_lock.held()) --t_depth;
}

bool StorlibGuardLock::heldByThisThread() { return t_depth > 0; }

ACCESS_NAMESPACE_END
