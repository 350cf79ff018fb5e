#pragma once
// rezFeatManager: one controller's feature flags as two parallel lists,
// capability names and values, one pair appended per setFeature call; the
// controller builder turns them into "CSfeatPropNames" and "CSfeatPropValues".

#include <string>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"

ACCESS_NAMESPACE_BEGIN

class rezFeatManager {
 public:
  void setFeature(STORLIB_NS::FeatureEnum feature, int value);
  // The value of the first pair named as the feature; 0 when none is.
  unsigned int getFeature(STORLIB_NS::FeatureEnum feature) const;

  const std::vector<std::string>& names() const { return m_names; }
  const std::vector<unsigned int>& values() const { return m_values; }

 private:
  std::vector<std::string> m_names;
  std::vector<unsigned int> m_values;
};

ACCESS_NAMESPACE_END
