// The smart-properties thread: after each smart refresh period of the
// running monitor the gateway reloads the drives' SMART properties into the
// cache, until a stop is asked for.
#include <thread>

#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// The monitor's period when it has none of at least a second.
constexpr int kDefaultSmartPeriod = 20;

}  // namespace

void* rezSmartPropertiesProcessThread(void* argument) {
  RezIfEventManager* manager = RezIfEventManager::ofThreadArgument(argument);
  if (manager == nullptr) return nullptr;
  rezMethodTrace trace("rezSmartPropertiesProcessThread");
  while (true) {
    std::optional<int> period = manager->m_smartPeriod();
    // Until the monitor object exists; a stop asked for meanwhile ends the
    // wait, which would otherwise never end without a monitor.
    while (!period && !manager->terminating()) {
      std::this_thread::yield();
      period = manager->m_smartPeriod();
    }
    if (period) KyvSleep(static_cast<uint32_t>(*period < 1 ? kDefaultSmartPeriod : *period));
    if (manager->terminating()) {
      traceLine(kTraceEnterSmis, "rezSmartPropertiesProcessThread");
      break;
    }
    QelREZInterface* gateway = QelREZInterface::getInstance();
    if (gateway == nullptr) continue;
    try {
      gateway->refreshSmartProperties();
    } catch (...) {
      // No library (21): the next period tries again.
      KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Failed to refresh the smart properties");
    }
  }
  return nullptr;
}

ACCESS_NAMESPACE_END
