// A machine to build arrays on: the full controller's drives are four empty
// drives on its first channel, each a slice carrying the controller's MBR,
// each linked straight to one of the controller's PHYs.

#include "sim/enclosures_sas/SimSasTopology.h"
#include "sim/scenarios/SimScenario.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {
constexpr uint32_t kArrayDrives = 4;
}  // namespace

SimScenario SimScenario::arrayDrives() {
  SimScenario scenario = bothProfiles();
  SimControllerSpec& c = scenario.controllers.at(0);
  const SimDrive model = c.drives.at(0);
  c.drives.clear();
  c.containers.slices.clear();
  c.containers.table.clear();
  c.containers.containers.clear();
  for (uint32_t t = 0; t < kArrayDrives; ++t) {
    SimDrive d = model;
    d.bus = 0;
    d.target = t;
    d.slice = t;
    d.sgIndex = -1;
    c.drives.push_back(d);
    c.containers.slices.push_back(simWholeDriveSlice(d));
  }
  simWireSasDrives(c, kSimFullControllerAddress, 0);
  return scenario;
}

}  // namespace rezsim
STOR_NAMESPACE_END
