/*
 * Appends the older controller to the scenario with the rich ones, so their positions in the list
 * stay unchanged.
 */
#include "sim/scenarios/SimThreeControllersScenario.h"

#include "sim/scenarios/SimDemoScenario.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

SimScenario simTwoRichControllersAndAnOlderOne() {
  SimScenario scenario = simTwoRichControllers();
  scenario.controllers.push_back(SimScenario::olderController());
  return scenario;
}

}  // namespace rezsim
STOR_NAMESPACE_END
