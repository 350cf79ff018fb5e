#pragma once
// The spare configuration service at work, as a client uses it: the RAID
// 5's dedicated spare becomes a global spare, the drive view shows it after
// the cache refresh that the call queues, and it goes back.
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimProviderMIs.h"

namespace demo {

// The provider's clock stays as the demo holds it: each change reaches the
// drive view through the refresh its own call queued. False when a call
// failed or the drive view never showed the change.
bool showSpareService(cmpisim::SimBroker& broker, const cmpisim::ProviderMIs& mis);

}  // namespace demo
