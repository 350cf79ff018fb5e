#pragma once
// The two rich controllers of the demo machine and, as controller 2, an
// older controller: it has no supplement, so it announces no connector map
// and no SAS PHYs, and its connector-map request fails. Its two drives sit
// on a single bus.

#include "RaidLib/Util/StorFlavour.h"
#include "sim/scenarios/SimScenario.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

SimScenario simTwoRichControllersAndAnOlderOne();

}  // namespace rezsim
STOR_NAMESPACE_END
