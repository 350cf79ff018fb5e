#pragma once
// The event manager's event-processor mutex for one scope, when the manager
// and its mutex exist; a manager that cannot be made leaves storlibGuard as
// the only lock and no queue. Taken before storlibGuard, as every change of
// the controllers does.

#include <optional>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "CIM_Providers/access/gateway/MutexLock.h"

ACCESS_NAMESPACE_BEGIN

class EventProcessorLock {
 public:
  explicit EventProcessorLock(RezIfEventManager* manager) {
    if (manager != nullptr && manager->eventProcessorMutex() != nullptr) m_lock.emplace(manager->eventProcessorMutex());
  }

 private:
  std::optional<MutexLock> m_lock;
};

ACCESS_NAMESPACE_END
