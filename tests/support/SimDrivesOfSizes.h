#pragma once
// A machine to build pools on: the full controller (kes0) with empty drives
// of the given sizes (sectors) on its first channel, devices 0, 1, ..., each
// its own slice, behind an expander; the older controller beside it. Its
// firmware announces deleting several containers in one command (second
// supported-options word, bit 31), which it answers.

#include <cstdint>
#include <vector>

#include "sim/enclosures_sas/SimSasTopology.h"
#include "sim/scenarios/SimControllerReports.h"
#include "sim/scenarios/SimScenario.h"

namespace testsupport {

inline STORLIB_NS::rezsim::SimScenario drivesOfSizes(const std::vector<uint32_t>& sizes) {
  using namespace STORLIB_NS::rezsim;
  SimScenario scenario = SimScenario::arrayDrives();
  SimControllerSpec& c = scenario.controllers.at(0);
  const SimDrive model = c.drives.at(0);
  c.drives.clear();
  c.containers.slices.clear();
  for (uint32_t t = 0; t < sizes.size(); ++t) {
    SimDrive d = model;
    d.target = t;
    d.slice = t;
    d.capacity = sizes[t];
    d.identity.wwn = model.identity.wwn + t;
    c.drives.push_back(d);
    c.containers.slices.push_back(simWholeDriveSlice(d));
  }
  simWireSasDrives(c, kSimFullControllerAddress, kSimFullControllerAddress + 0x300);
  constexpr uint32_t kDeletesSeveralContainers = 1u << 31;
  simReportCapabilities(c, {kDeletesSeveralContainers, 0});
  return scenario;
}

// The array scenario with its first controller grown to `count` empty
// drives: each added one a copy of its first drive on the next target, its
// own whole-drive slice.
inline STORLIB_NS::rezsim::SimScenario arrayDrivesGrownTo(uint32_t count) {
  using namespace STORLIB_NS::rezsim;
  SimScenario scenario = SimScenario::arrayDrives();
  SimControllerSpec& c = scenario.controllers.at(0);
  for (uint32_t t = static_cast<uint32_t>(c.drives.size()); t < count; ++t) {
    SimDrive d = c.drives.at(0);
    d.target = t;
    d.slice = t;
    c.drives.push_back(d);
    c.containers.slices.push_back(simWholeDriveSlice(d));
  }
  return scenario;
}

}  // namespace testsupport
