#pragma once
// Container commands that prepare drives for arrays: the SSD cache pool
// (254), the controller's master record on one drive (6) and the
// physical-device operations on a set of drives (251).

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

class SimController;

// SimSsdCachePool.cpp: CT 254.
void installSsdCachePool(SimController& controller);
// SimPhysicalDeviceOperation.cpp: CT 6 and CT 251.
void installPhysicalDeviceOperations(SimController& controller);

}  // namespace rezsim
STOR_NAMESPACE_END
