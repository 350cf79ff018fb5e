/*
 * Looks up a flag's published name by index, answering "unknown" for negative, too large and
 * unnamed indices alike.
 */
#include "CIM_Providers/access/capabilities/CapabilityNames.h"

ACCESS_NAMESPACE_BEGIN

const char* getFeatString(STORLIB_NS::FeatureEnum feature) {
  const int index = feature;
  if (index < 0 || static_cast<size_t>(index) >= kCapabilityIndexCount) return "unknown";
  const char* name = kCapabilityNames[index];
  return name != nullptr ? name : "unknown";
}

ACCESS_NAMESPACE_END
