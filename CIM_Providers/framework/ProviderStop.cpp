#include "CIM_Providers/framework/ProviderStop.h"

#include <atomic>

#include "CIM_Providers/framework/EventThreadStop.h"

CIM_FWF_NAMESPACE_BEGIN

namespace {
std::atomic<bool> stopping{false};
}  // namespace

// The first raise is the moment the teardown begins: the whole stop's bound
// counts from it.
void raiseProviderStop() {
  if (stopping.load()) return;
  StopDeadline::stopBoundBegins();
  stopping.store(true);
}

void lowerProviderStop() {
  stopping.store(false);
  StopDeadline::stopBoundEnds();
}

bool providerStopping() { return stopping.load(); }

CIM_FWF_NAMESPACE_END
