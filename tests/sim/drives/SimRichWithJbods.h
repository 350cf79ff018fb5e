#pragma once
// The rich scenario's classic controller offering JBODs (supplement feature
// bit 27): it passes to the host only the drives made JBODs.

#include "sim/scenarios/SimRichScenario.h"

namespace transporttest {

inline STORLIB_NS::rezsim::SimScenario simRichWithJbods() {
  constexpr uint32_t kJbodFeature = 1u << 27;
  STORLIB_NS::rezsim::SimScenario scenario =
      STORLIB_NS::rezsim::simRichScenario(STORLIB_NS::rezsim::SimRichProfile::Classic);
  scenario.controllers.at(0).identity.supplementFeatures |= kJbodFeature;
  return scenario;
}

}  // namespace transporttest
