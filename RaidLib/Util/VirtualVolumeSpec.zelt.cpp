#include "RaidLib/Util/VirtualVolumeSpec.h"

STOR_NAMESPACE_BEGIN

// Only the fields a new request must start from are set; the others are the
// caller's to fill.
VirtualVolumeSpec::VirtualVolumeSpec()
    : capacity(0), numValidPools(0), featureType1(VD_TYPE_TIER), featureType2(VD_TYPE_DEDUP) {
  name[0] = '\0';
  description[0] = '\0';
}

STOR_NAMESPACE_END
