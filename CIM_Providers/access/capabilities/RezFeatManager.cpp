/*
 * Records feature flags as name and value pairs and finds them again by name, not index.
 */
#include "CIM_Providers/access/capabilities/RezFeatManager.h"

#include "CIM_Providers/access/capabilities/CapabilityNames.h"

ACCESS_NAMESPACE_BEGIN

void rezFeatManager::setFeature(STORLIB_NS::FeatureEnum feature, int value) {
  m_names.push_back(getFeatString(feature));
  m_values.push_back(static_cast<unsigned int>(value));
}

unsigned int rezFeatManager::getFeature(STORLIB_NS::FeatureEnum feature) const {
  const std::string name = getFeatString(feature);
  for (size_t i = 0; i < m_names.size(); ++i) {
    // Flags without a name are all stored as "unknown", so they share the first such pair's value.
    if (m_names[i] == name) return m_values[i];
  }
  return 0;
}

ACCESS_NAMESPACE_END
