#pragma once
// The spare configuration service at work, as a client uses it: the RAID
// 5's dedicated spare becomes a global spare, the drive view shows it once
// the controller's configuration is read again, and it goes back.
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimProviderHost.h"
#include "tests/support/ProviderMIs.h"

namespace demo {

// The provider's held clock runs free for the step, so that its periodic
// refresh reads the controller's configuration, and is held again after;
// false when a call failed or the drive view never showed the change.
bool showSpareService(cmpisim::SimBroker& broker, const testsupport::ProviderMIs& mis, cmpisim::SimProviderHost& host);

}  // namespace demo
