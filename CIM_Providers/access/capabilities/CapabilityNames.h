#pragma once
// The names under which the provider publishes a controller's feature flags
// ("CSfeatPropNames"), by flag index.

#include <cstddef>

#include "CIM_Providers/access/AccessNamespace.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"

ACCESS_NAMESPACE_BEGIN

// Indices 0 to 316 have a row; a row without a name is null.
constexpr size_t kCapabilityIndexCount = 317;
extern const char* const kCapabilityNames[kCapabilityIndexCount];

// The capability name of the flag; "unknown" for an index without a name or
// past the table. The text has static storage.
const char* getFeatString(STORLIB_NS::FeatureEnum feature);

ACCESS_NAMESPACE_END
