#pragma once
// The controller family's record of one container's information. The tree
// only names it as the element type of LogicalDrive::getSecondLevelVectorInfo;
// the controller family defines it.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

struct QelLogicalDriveInfo;

STOR_NAMESPACE_END
