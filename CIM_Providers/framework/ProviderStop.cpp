#include "CIM_Providers/framework/ProviderStop.h"

#include <atomic>

CIM_FWF_NAMESPACE_BEGIN

namespace {
std::atomic<bool> stopping{false};
}  // namespace

void raiseProviderStop() { stopping.store(true); }

void lowerProviderStop() { stopping.store(false); }

bool providerStopping() { return stopping.load(); }

CIM_FWF_NAMESPACE_END
