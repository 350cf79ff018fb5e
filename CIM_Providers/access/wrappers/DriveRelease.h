#pragma once
// What clearing a controller's configuration does to one of its hard drives.

#include "CIM_Providers/access/AccessNamespace.h"
#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
class HardDrive;
STOR_NAMESPACE_END

ACCESS_NAMESPACE_BEGIN

enum class DriveRelease {
  LeftAlone,         // ready, raw or in HBA mode
  HotSpareDeleted,   // a spare, even a JBOD or SSD-cache one
  LeftSsdCachePool,  // an SSD of the cache pool, even a JBOD
  JbodDeleted,
  MadeReady,         // any other state
};

DriveRelease driveReleaseFor(const STORLIB_NS::HardDrive& drive);

ACCESS_NAMESPACE_END
